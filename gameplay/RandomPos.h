#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

// Random-position helpers for scene templates.
class RandomPos : public engine::Component {
    TC_COMPONENT(RandomPos)
public:
    // Angle in degrees, converted with pi taken as 3.14.
    static engine::Vec3 CirclePos(float radius, float angle, engine::Vec3 centerPos);
    static engine::Vec3 RectanglePos(float xMin, float xMax, float yMin, float yMax, float zMin,
                                     float zMax, engine::Vec3 centerPos);
    static engine::Vec3 CircleAnnularPos(float innerRadius, float toOutderadd,
                                         engine::Vec3 centerPos);
    static engine::Vec3 SpherePos(float innerRadius, float toOutderadd, engine::Vec3 centerPos);
};

// An empty singleton kept for templates and callers that expect it.
class GameModel {
public:
    static GameModel& getInstance() {
        static GameModel instance;
        return instance;
    }
};

}  // namespace game
