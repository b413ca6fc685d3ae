#pragma once

#include <string>

#include "engine/core/Reflect.h"
#include "engine/math/Math.h"

namespace async::serialization {

// A 2D vector for the engine's serializer; prints as "[x, y]".
struct SerializableVector2 {
    float x = 0;
    float y = 0;

    SerializableVector2() = default;
    SerializableVector2(float x_, float y_) : x(x_), y(y_) {}
    SerializableVector2(const engine::Vec2& v) : x(v.x), y(v.y) {}
    operator engine::Vec2() const { return {x, y}; }

    std::string ToString() const;
    void Reflect(engine::FieldVisitor& v) {
        v.Visit("x", x);
        v.Visit("y", y);
    }
    bool operator==(const SerializableVector2&) const = default;
};

}  // namespace async::serialization
