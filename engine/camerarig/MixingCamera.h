#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Camera;
class VirtualCamera;

// Blends the virtual cameras on its direct children by weight (child order) into the output
// camera (the main camera unless set): position and field of view by weighted mean, rotation by
// a weighted blend. A child without a stored weight weighs 1 if it is the first, else 0.
// Nothing is written while all weights are 0.
class MixingCamera : public Component {
    TC_COMPONENT(MixingCamera)
public:
    std::vector<VirtualCamera*> ChildCameras() const;
    float GetWeight(const VirtualCamera* cam) const;
    void SetWeight(const VirtualCamera* cam, float weight);
    float GetWeight(int index) const;
    void SetWeight(int index, float weight);

    Camera* outputCamera() const;
    void SetOutputCamera(Camera* c);

    // The blend of the children's current states; false when no weight is above 0.
    bool Blend(Vec3& position, Quat& rotation, float& fieldOfView) const;
    // Updates the children and writes the blend to the output camera (the rig does this every
    // frame after the late updates).
    void Apply();

    void Reflect(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    int IndexOf(const VirtualCamera* cam) const;

    std::vector<float> m_lWeights;
    Ref<Camera> m_oOutputCamera;
};

}  // namespace engine
