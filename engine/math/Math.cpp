#include "engine/math/Math.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

Vec3 EulerAngles(const Quat& qIn) {
    // q = qy * qx * qz. Read the rotation matrix of that product: m[2][1] (row 1, column 2 in
    // glm's column-major storage) is -sin(x).
    Quat q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x, y, z;
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(sx);
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        x = sx > 0 ? 1.5707963f : -1.5707963f;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    auto wrap = [](float rad) {
        float d = rad * kRad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0)
            d += 360.0f;
        if (d >= 359.9999f)
            d = 0;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

}  // namespace engine::math
