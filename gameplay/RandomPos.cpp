/*
 * Computes positions around a centre point: one at a given angle on a flat circle, the others
 * drawn at random from GameSceneManager's generator.
 */
#include "gameplay/RandomPos.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <random>

#include "gameplay/GameSceneManager.h"

namespace game {

using namespace engine;

namespace {
float U(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(GameSceneManager::Random());
}
// Points of the square that fall outside the circle are drawn again, which keeps the spread even
// over the disc; about 79% of the draws are kept.
Vec2 InsideUnitCircle() {
    for (;;) {
        Vec2 p(U(-1, 1), U(-1, 1));
        if (glm::dot(p, p) <= 1)
            return p;
    }
}
Vec3 InsideUnitSphere() {
    for (;;) {
        Vec3 p(U(-1, 1), U(-1, 1), U(-1, 1));
        if (glm::dot(p, p) <= 1)
            return p;
    }
}
}  // namespace

Vec3 RandomPos::CirclePos(float radius, float angle, Vec3 centerPos) {
    float a = angle * 3.14f / 180.0f;
    return Vec3(std::cos(a) * radius, 0, std::sin(a) * radius) + centerPos;
}

Vec3 RandomPos::RectanglePos(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax,
                             Vec3 centerPos) {
    return Vec3(U(xMin, xMax), U(yMin, yMax), U(zMin, zMax)) + centerPos;
}

Vec3 RandomPos::CircleAnnularPos(float innerRadius, float toOutderadd, Vec3 centerPos) {
    // toOutderadd is the width of the ring, not its outer radius: with an inner radius of 2 and a
    // width of 3, a drawn length of 1.5 ends 3.5 from the centre.
    Vec2 p = InsideUnitCircle() * toOutderadd;
    float len = glm::length(p);
    // A zero length has no direction, so a fixed axis replaces the division by zero.
    Vec2 dir = len > 0 ? p / len : Vec2(1, 0);
    Vec2 q = dir * (len + innerRadius);
    return Vec3(q.x, 0, q.y) + centerPos;
}

Vec3 RandomPos::SpherePos(float innerRadius, float toOutderadd, Vec3 centerPos) {
    Vec3 p = InsideUnitSphere() * toOutderadd;
    float len = glm::length(p);
    Vec3 dir = len > 0 ? p / len : Vec3(1, 0, 0);
    return dir * (len + innerRadius) + centerPos;
}

}  // namespace game
