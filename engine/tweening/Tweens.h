#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/tweening/Ease.h"
#include "engine/tweening/Sequence.h"
#include "engine/tweening/Tween.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

// The tweening library: tweens of transforms and of values behind a getter and a setter,
// sequences and easing. Tweens are driven in the Tweening phase of the running runtime's
// frames, by game time unless set to real time. A tween reads its start value when it starts,
// not when it is made. Tweens of a transform die quietly when the transform is destroyed.
namespace engine::tweening {

enum class PathType { Linear, CatmullRom };
// How a path orients its target; the library moves positions only, so every mode moves alike.
enum class PathMode { Ignore, Full3D, TopDown2D, Sidescroller2D };
enum class RotateMode {
    Fast,           // the shortest way to the end rotation
    FastBeyond360,  // each Euler angle runs from its start value to the given one (720 spins twice)
    WorldAxisAdd,   // adds the given Euler angles about the world axes
    LocalAxisAdd,   // adds the given Euler angles about the object's own axes
};

// ---- transforms
Tween Move(Transform* t, Vec3 to, float duration);
Tween MoveLocal(Transform* t, Vec3 to, float duration);
// Through the points in turn, starting where the transform is, at constant speed along the
// path. CatmullRom paths are sampled with `resolution` points per segment. Paths are linear
// unless given an ease.
Tween Path(Transform* t, std::vector<Vec3> points, float duration, PathType type = PathType::Linear,
           PathMode mode = PathMode::Full3D, int resolution = 10);
Tween PathLocal(Transform* t, std::vector<Vec3> points, float duration,
                PathType type = PathType::Linear, PathMode mode = PathMode::Full3D,
                int resolution = 10);
// Shakes the local position about where it starts and ends there. About vibrato × duration
// random offsets (at least 2), each turned from the previous by up to `randomness` degrees,
// of size `strength` per axis, fading to zero when fadeOut. Random numbers come from the
// library's generator (SetRandomSeed). Linear unless given an ease.
Tween ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
// Rotations to Euler angles in degrees.
Tween Rotate(Transform* t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateLocal(Transform* t, Vec3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateLocal(Transform* t, Quat to, float duration);
Tween ScaleLocal(Transform* t, Vec3 to, float duration);
Tween ScaleLocal(Transform* t, float to, float duration);

// ---- values behind a getter and a setter (SetTarget ties them to an object's life)
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration);
Tween ToVec2(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
             float duration);
Tween ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
             float duration);
Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
              float duration);
// Only the alpha of the colour changes.
Tween FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             float duration);
// A value running from `from` to `to`, handed to `setter` at every update.
Tween FromTo(float from, float to, float duration, std::function<void(float)> setter);

// ---- sequences and timers
Sequence NewSequence();
// Calls `fn` once `delay` seconds have passed.
Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

// ---- management
// Kills the playing tweens whose target is `target` (or a component of the node `target`);
// returns how many. With complete they first jump to their end.
int Kill(const Object* target, bool complete = false);
int KillAll(bool complete = false);
// Tweens being driven by the library now (sequences count once, their contents not).
int ActiveCount();
void SetRandomSeed(uint32_t seed);

}  // namespace engine::tweening
