/*
 * Creates the concrete tweens and drives them from one runner per runtime. A factory fills in a
 * core and launches it into the runner, which is made on first use and ticks in the Tweening
 * phase. A tick measures the clock time since a tween's last tick and advances it, and only then
 * does the core read its start values, so settings chained onto the returned handle still count.
 * Tweens that were killed or taken over by a sequence are dropped after the pass. Kill, KillAll
 * and ActiveCount work on the same list.
 */
#include "engine/tweening/Tweens.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tweening/internal/TweenCore.h"

namespace engine::tweening {

std::shared_ptr<detail::TweenCore> MakeSequenceCore();  // Sequence.cpp

namespace {

// One generator for all shakes. The fixed seed makes a run repeat the same shakes as long as they
// start in the same order.
std::mt19937& Rng() {
    static std::mt19937 rng(20240611u);
    return rng;
}

// ---- the driver, one per runtime, on a hidden node that dies with the runtime -------------

class TweenRunner : public Component {
    TC_COMPONENT(TweenRunner)
public:
    Runtime* runtime = nullptr;
    Runtime::HookId hook = 0;
    // Shared ownership keeps a tween running when the caller throws its handle away.
    std::vector<std::shared_ptr<detail::TweenCore>> tweens;

    double Now(bool unscaled) const {
        return unscaled ? runtime->clock().unscaledTime() : runtime->clock().time();
    }

    void Add(const std::shared_ptr<detail::TweenCore>& t) {
        // Time counts from here, so the first tick sees only what has passed since the tween was
        // made.
        t->lastClock = Now(t->unscaled);
        t->managed = true;
        tweens.push_back(t);
    }

    void Tick() {
        // Tweens made by callbacks during this pass join it with no time elapsed.
        for (size_t i = 0; i < tweens.size(); ++i) {
            // A copy, not a reference: a callback may push to `tweens` and reallocate it, and the
            // core has to outlive its own callbacks.
            std::shared_ptr<detail::TweenCore> t = tweens[i];
            if (t->killed || t->parent)
                continue;
            double now = Now(t->unscaled);
            double dt = now - t->lastClock;
            // Updated for paused and completed tweens too, so that resuming or restarting one does
            // not add the time it stood still.
            t->lastClock = now;
            if (!t->playing || t->completed)
                continue;
            t->Advance(t->position + dt);
        }
        // Removal waits until the pass is over so the indices above stay valid. Completed tweens
        // without auto kill remain, ready for Restart.
        std::erase_if(tweens, [](const std::shared_ptr<detail::TweenCore>& t) {
            if (!t->killed && !t->parent)
                return false;
            t->managed = false;
            return true;
        });
    }

protected:
    void OnDestroy() override {
        // The hook's lambda holds a raw pointer to this runner, so it has to go before the runner
        // does.
        if (runtime && hook)
            runtime->RemoveHook(hook);
        hook = 0;
        // Moved out first, so the member is already empty while the tweens die. They die quietly,
        // without onKill.
        auto list = std::move(tweens);
        for (auto& t : list) t->KillNow(true);
    }
};

std::map<Runtime*, Ref<TweenRunner>>& Runners() {
    static std::map<Runtime*, Ref<TweenRunner>> runners;
    return runners;
}

// Looks up without creating, so querying or killing tweens never makes a runner. A null from the
// stored Ref counts as no runner, and GetRunner then replaces the entry.
TweenRunner* FindRunner() {
    Runtime* rt = Runtime::Current();
    if (!rt)
        return nullptr;
    auto it = Runners().find(rt);
    return it == Runners().end() ? nullptr : it->second.Get();
}

TweenRunner& GetRunner() {
    if (TweenRunner* r = FindRunner())
        return *r;
    Runtime& rt = Runtime::Get();
    GameObject* go = GameObject::Create("TweenRunner");
    go->SetHidden(true);
    // Keeps the node through scene loads, so running tweens are not cut off by one.
    DontDestroyOnLoad(go);
    auto* runner = go->AddComponent<TweenRunner>();
    runner->runtime = &rt;
    runner->hook = rt.AddHook(FramePhase::Tweening, [runner] { runner->Tick(); });
    Runners()[&rt] = Ref<TweenRunner>(runner);
    return *runner;
}

// Hands a filled core to the runner and wraps it in a handle. The target given here is what lets
// Advance stop a tween whose object is gone, and what Kill(target) searches for.
template <class C>
Tween Launch(std::shared_ptr<C> core, const Object* target = nullptr) {
    std::shared_ptr<detail::TweenCore> base = std::move(core);
    if (target) {
        base->hasTarget = true;
        base->target = target->GetHandle();
    }
    GetRunner().Add(base);
    return Tween(base);
}

// ---- tween kinds ---------------------------------------------------------------------------

template <class T>
class ValueCore : public detail::TweenCore {
public:
    std::function<T()> get;
    std::function<void(T)> set;
    T end{}, start{}, change{};

    void Startup() override {
        start = get();
        // From a start of 5, an end of 3 gives a change of -2, or of 3 when relative, which ends
        // at 8.
        change = relative ? end : end - start;
    }
    void Apply(float e, int loop) override {
        T v = start + change * e;
        // Each loop is shifted by the whole change: with start 0, change 3, loop 2 and e = 0.5 the
        // value is 1.5 + 6 = 7.5.
        if (loopType == LoopType::Incremental)
            v = v + change * static_cast<float>(loop);
        set(v);
    }
};

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T to, float duration,
                const Object* target = nullptr) {
    auto c = std::make_shared<ValueCore<T>>();
    c->get = std::move(get);
    c->set = std::move(set);
    c->end = to;
    c->duration = std::max(0.0f, duration);
    return Launch(c, target);
}

// Moves a transform along a polyline at even speed. Startup builds the line from the current
// position and the given points, with curves sampled into short pieces, and Apply then looks up
// points by distance.
class PathCore : public detail::TweenCore {
public:
    Transform* tf = nullptr;
    bool local = false;
    std::vector<Vec3> points;
    PathType type = PathType::Linear;
    int resolution = 10;
    std::vector<Vec3> line;
    std::vector<float> lengths;  // cumulative, lengths[0] = 0

    Vec3 Read() const { return local ? tf->localPosition() : tf->position(); }
    void Write(Vec3 p) const {
        if (local)
            tf->SetLocalPosition(p);
        else
            tf->SetPosition(p);
    }

    void Startup() override {
        std::vector<Vec3> ctrl;
        ctrl.push_back(Read());
        for (Vec3 p : points) ctrl.push_back(p);
        line.clear();
        line.push_back(ctrl[0]);
        // Two control points only make a straight line, so the curve needs at least three. Three
        // points at resolution 10 give two spans of 10 samples plus the first point, 21 in all.
        if (type == PathType::CatmullRom && ctrl.size() > 2) {
            int steps = std::max(1, resolution);
            for (size_t i = 0; i + 1 < ctrl.size(); ++i) {
                Vec3 p1 = ctrl[i], p2 = ctrl[i + 1];
                // The first and last spans lack an outer neighbour, so one is made by mirroring
                // the far end of the span through the near one.
                Vec3 p0 = i > 0 ? ctrl[i - 1] : p1 * 2.0f - p2;
                Vec3 p3 = i + 2 < ctrl.size() ? ctrl[i + 2] : p2 * 2.0f - p1;
                for (int k = 1; k <= steps; ++k) {
                    float t = static_cast<float>(k) / steps, t2 = t * t, t3 = t2 * t;
                    line.push_back(0.5f * ((2.0f * p1) + (-p0 + p2) * t +
                                           (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                           (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3));
                }
            }
        } else {
            for (size_t i = 1; i < ctrl.size(); ++i) line.push_back(ctrl[i]);
        }
        lengths.assign(1, 0.0f);
        for (size_t i = 1; i < line.size(); ++i)
            lengths.push_back(lengths.back() + glm::length(line[i] - line[i - 1]));
    }

    // Finds the point at a fraction of the total length. With lengths 0, 2, 6 and e = 0.5 the
    // distance is 3, upper_bound gives i = 2, and f = (3 - 2) / 4 = 0.25 of the second piece.
    Vec3 At(float e) const {
        float total = lengths.back();
        // Covers an empty point list and points that all coincide, where there is no length to
        // divide.
        if (line.size() < 2 || total <= 0)
            return line.back();
        // Easing curves that overshoot are held at the ends, since the line does not go on past
        // them.
        float d = std::clamp(e, 0.0f, 1.0f) * total;
        size_t i = static_cast<size_t>(std::upper_bound(lengths.begin(), lengths.end(), d) -
                                       lengths.begin());
        // Reached at the very end: no length is greater than the total, so upper_bound returns the
        // end.
        if (i >= lengths.size())
            return line.back();
        if (i == 0)
            return line.front();
        float seg = lengths[i] - lengths[i - 1];
        float f = seg > 0 ? (d - lengths[i - 1]) / seg : 1.0f;
        return line[i - 1] + (line[i] - line[i - 1]) * f;
    }

    void Apply(float e, int loop) override {
        Vec3 p = At(e);
        // The next loop starts where the last one ended. A closed path has no net movement and so
        // repeats in place.
        if (loopType == LoopType::Incremental)
            p += (line.back() - line.front()) * static_cast<float>(loop);
        Write(p);
    }
};

Tween MakePath(Transform* t, std::vector<Vec3> points, float duration, PathType type,
               int resolution, bool local) {
    if (!t)
        return {};
    auto c = std::make_shared<PathCore>();
    c->tf = t;
    c->local = local;
    c->points = std::move(points);
    c->type = type;
    c->resolution = resolution;
    c->duration = std::max(0.0f, duration);
    c->ease = Ease::Linear;
    return Launch(c, t);
}

// Shakes a local position through a list of offsets chosen once at startup. The list begins and
// ends at zero, so the transform leaves from its origin and returns to it, and further loops
// replay the same offsets.
class ShakeCore : public detail::TweenCore {
public:
    Transform* tf = nullptr;
    Vec3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    Vec3 origin{0, 0, 0};
    std::vector<Vec3> offsets;  // offsets[0] = 0 (the start), last = 0 (the end)

    void Startup() override {
        origin = tf->localPosition();
        // Vibrato counts swings per second: 10 over 0.5 s gives n = 5, which makes 4 offsets
        // between the two zeros. The minimum of 2 leaves at least one.
        int n = std::max(
            2, static_cast<int>(static_cast<float>(vibrato) * static_cast<float>(duration)));
        auto& rng = Rng();
        std::uniform_real_distribution<float> unit(-1, 1), turn(-randomness, randomness);
        Vec3 dir;
        // Draws from the cube until the point lies within the unit sphere, which favours no
        // direction. Points near zero are refused because they cannot be normalized reliably.
        do {
            dir = Vec3(unit(rng), unit(rng), unit(rng));
        } while (glm::length(dir) < 1e-3f || glm::length(dir) > 1);
        dir = glm::normalize(dir);
        offsets.assign(1, Vec3(0));
        for (int k = 1; k < n; ++k) {
            // With n = 5 the sizes fall as 0.8, 0.6, 0.4, 0.2.
            float size = fadeOut ? static_cast<float>(n - k) / n : 1.0f;
            offsets.push_back(dir * strength * size);
            // Next: roughly back the other way, turned by up to `randomness` degrees.
            Vec3 axis = glm::cross(dir, Vec3(unit(rng), unit(rng), unit(rng)));
            // The random vector was nearly parallel to `dir`, so the cross product gives no usable
            // axis and a fixed vector is used instead.
            if (glm::length(axis) < 1e-4f)
                axis = glm::cross(dir, Vec3(0, 1, 0.3f));
            dir = glm::normalize(math::AngleAxis(180.0f + turn(rng), axis) * dir);
        }
        offsets.push_back(Vec3(0));
    }

    void Apply(float e, int) override {
        float s = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(offsets.size() - 1);
        // Capped at the last piece so that i + 1 stays in range. With 6 offsets, e = 1 gives s =
        // 5, i = 4 and f = 1, the final zero.
        size_t i = std::min(static_cast<size_t>(s), offsets.size() - 2);
        float f = s - static_cast<float>(i);
        // Written from the stored origin, so movement by others during the shake is overwritten.
        tf->SetLocalPosition(origin + offsets[i] + (offsets[i + 1] - offsets[i]) * f);
    }
};

// Turns a transform from the rotation it has at startup. The mode decides whether quaternions or
// angles are interpolated, which matters for turns beyond half a circle. A quaternion target
// ignores the mode.
class RotateCore : public detail::TweenCore {
public:
    Transform* tf = nullptr;
    bool local = true;
    RotateMode mode = RotateMode::Fast;
    bool byQuat = false;
    Vec3 euler{0, 0, 0};
    Quat endQ{1, 0, 0, 0};
    Quat startQ{1, 0, 0, 0}, targetQ{1, 0, 0, 0};
    Vec3 startE{0, 0, 0};

    void Startup() override {
        startQ = local ? tf->localRotation() : tf->rotation();
        startE = math::EulerAngles(startQ);
        // The relative offset is multiplied on the right, so it turns about the object's own axes.
        if (byQuat)
            targetQ = relative ? startQ * endQ : endQ;
        else
            targetQ = relative ? startQ * math::Euler(euler) : math::Euler(euler);
    }

    void Apply(float e, int loop) override {
        Quat q;
        if (byQuat || mode == RotateMode::Fast) {
            // Slerp takes the short way round: from zero, a target of 350 degrees turns back by
            // 10.
            q = glm::slerp(startQ, targetQ, e);
        } else if (mode == RotateMode::FastBeyond360) {
            // Interpolating the angles keeps full turns: from 0 to 720 degrees, e = 0.25 gives
            // 180.
            Vec3 to = relative ? startE + euler : euler;
            q = math::Euler(startE + (to - startE) * e);
        } else if (mode == RotateMode::LocalAxisAdd) {
            // Multiplied on the right, the growing turn is about the object's own axes. The last
            // case puts it on the left, about the axes of the parent or, when not local, of the
            // world.
            q = startQ * math::Euler(euler * e);
        } else {
            q = math::Euler(euler * e) * startQ;
        }
        if (local)
            tf->SetLocalRotation(q);
        else
            tf->SetRotation(q);
    }
};

Tween MakeRotate(Transform* t, bool local, Vec3 euler, float duration, RotateMode mode) {
    if (!t)
        return {};
    auto c = std::make_shared<RotateCore>();
    c->tf = t;
    c->local = local;
    c->mode = mode;
    c->euler = euler;
    c->duration = std::max(0.0f, duration);
    return Launch(c, t);
}

// Colours travel through ValueCore as Vec4, which has the arithmetic it needs.
Vec4 ToV(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color FromV(Vec4 v) {
    return {v.x, v.y, v.z, v.w};
}

}  // namespace

// ---- public factories ----------------------------------------------------------------------

Tween Move(Transform* t, Vec3 to, float duration) {
    if (!t)
        return {};
    // The lambdas hold a bare pointer, so the transform is also passed as target and Advance can
    // end the tween once it is destroyed.
    return MakeValue<Vec3>([t] { return t->position(); }, [t](Vec3 p) { t->SetPosition(p); }, to,
                           duration, t);
}

Tween MoveLocal(Transform* t, Vec3 to, float duration) {
    if (!t)
        return {};
    return MakeValue<Vec3>([t] { return t->localPosition(); },
                           [t](Vec3 p) { t->SetLocalPosition(p); }, to, duration, t);
}

Tween Path(Transform* t, std::vector<Vec3> points, float duration, PathType type, PathMode,
           int resolution) {
    return MakePath(t, std::move(points), duration, type, resolution, false);
}

Tween PathLocal(Transform* t, std::vector<Vec3> points, float duration, PathType type, PathMode,
                int resolution) {
    return MakePath(t, std::move(points), duration, type, resolution, true);
}

Tween ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
    if (!t)
        return {};
    auto c = std::make_shared<ShakeCore>();
    c->tf = t;
    c->strength = strength;
    c->vibrato = vibrato;
    // The range also keeps the bounds of the turn distribution in order, which a negative value
    // would swap.
    c->randomness = std::clamp(randomness, 0.0f, 180.0f);
    c->fadeOut = fadeOut;
    c->duration = std::max(0.0f, duration);
    c->ease = Ease::Linear;
    return Launch(c, t);
}

Tween ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
    return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

Tween Rotate(Transform* t, Vec3 euler, float duration, RotateMode mode) {
    return MakeRotate(t, false, euler, duration, mode);
}

Tween RotateLocal(Transform* t, Vec3 euler, float duration, RotateMode mode) {
    return MakeRotate(t, true, euler, duration, mode);
}

Tween RotateLocal(Transform* t, Quat to, float duration) {
    if (!t)
        return {};
    auto c = std::make_shared<RotateCore>();
    c->tf = t;
    c->local = true;
    c->byQuat = true;
    c->endQ = to;
    c->duration = std::max(0.0f, duration);
    return Launch(c, t);
}

Tween ScaleLocal(Transform* t, Vec3 to, float duration) {
    if (!t)
        return {};
    return MakeValue<Vec3>([t] { return t->localScale(); }, [t](Vec3 s) { t->SetLocalScale(s); },
                           to, duration, t);
}

Tween ScaleLocal(Transform* t, float to, float duration) {
    return ScaleLocal(t, Vec3(to), duration);
}

// Has no target, so it does not end with an object and Kill(target) cannot find it unless
// SetTarget is called. Whatever the functions capture must live as long as the tween.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
         float duration) {
    return MakeValue<float>(std::move(getter), std::move(setter), to, duration);
}

Tween ToVec2(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to,
             float duration) {
    return MakeValue<Vec2>(std::move(getter), std::move(setter), to, duration);
}

Tween ToVec3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to,
             float duration) {
    return MakeValue<Vec3>(std::move(getter), std::move(setter), to, duration);
}

Tween ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to,
              float duration) {
    return MakeValue<Vec4>([g = std::move(getter)] { return ToV(g()); },
                           [s = std::move(setter)](Vec4 v) { s(FromV(v)); }, ToV(to), duration);
}

Tween FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float alpha,
             float duration) {
    // Shared because both lambdas call it: one reads the starting alpha, the other reads the
    // current colour on every write, so changes made to the other channels meanwhile are kept.
    auto g = std::make_shared<std::function<Color()>>(std::move(getter));
    return MakeValue<float>([g] { return (*g)().a; },
                            [g, s = std::move(setter)](float a) {
                                Color c = (*g)();
                                c.a = a;
                                s(c);
                            },
                            alpha, duration);
}

Tween FromTo(float from, float to, float duration, std::function<void(float)> setter) {
    auto c = std::make_shared<ValueCore<float>>();
    // A constant getter makes `from` the start value. The setter first runs when the tween starts,
    // not here.
    c->get = [from] { return from; };
    c->set = std::move(setter);
    c->end = to;
    c->duration = std::max(0.0f, duration);
    return Launch(c);
}

Sequence NewSequence() {
    auto core = MakeSequenceCore();
    // The sequence runs from now on, so it should be filled before the next tweening pass: while
    // empty its duration is zero and, without a delay, that pass completes it.
    GetRunner().Add(core);
    return Sequence(core);
}

Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
    Sequence s = NewSequence();
    // The callback sits at the very end of the interval. Completing the returned handle early runs
    // it at once, and a plain kill before then drops it.
    s.AppendInterval(delay).AppendCallback(std::move(fn)).SetUnscaledTime(unscaled);
    return s;
}

int Kill(const Object* target, bool complete) {
    TweenRunner* r = FindRunner();
    if (!r || !target)
        return 0;
    Handle h = target->GetHandle();
    std::vector<std::shared_ptr<detail::TweenCore>> hits;
    // Hits are collected first because killing runs callbacks that may change the runner's list.
    // Tweens inside a sequence are passed over.
    for (auto& t : r->tweens) {
        if (t->killed || t->parent || !t->hasTarget)
            continue;
        // Either the target itself matches, or it is a component and the caller named its game
        // object.
        bool match = t->target == h;
        if (!match)
            if (auto* c = dynamic_cast<Component*>(Object::Resolve(t->target)))
                match = c->gameObject() && c->gameObject()->GetHandle() == h;
        if (match)
            hits.push_back(t);
    }
    for (auto& t : hits) Tween(t).Kill(complete);
    return static_cast<int>(hits.size());
}

int KillAll(bool complete) {
    TweenRunner* r = FindRunner();
    if (!r)
        return 0;
    // Works on a copy, so tweens made by callbacks meanwhile survive. Those that an earlier
    // callback killed are not counted.
    auto list = r->tweens;
    int n = 0;
    for (auto& t : list) {
        if (t->killed || t->parent)
            continue;
        Tween(t).Kill(complete);
        ++n;
    }
    return n;
}

int ActiveCount() {
    TweenRunner* r = FindRunner();
    if (!r)
        return 0;
    int n = 0;
    // Paused tweens count, as do completed ones kept without auto kill. A sequence counts as one,
    // without its children.
    for (auto& t : r->tweens)
        if (!t->killed && !t->parent)
            ++n;
    return n;
}

void SetRandomSeed(uint32_t seed) {
    // Affects shakes that have not started yet, since a shake draws its numbers at startup.
    Rng().seed(seed);
}

}  // namespace engine::tweening
