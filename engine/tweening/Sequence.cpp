/*
 * Plays tweens, intervals and callbacks along one timeline. The builder calls become items sorted
 * by start time, and a pass hands the due ones their share of the sequence's position. A child
 * gets its parent pointer here, which makes the tween runner leave it alone, so its time then
 * comes from the sequence. A loop restart rewinds the children, and killing the sequence kills
 * them.
 */
#include "engine/tweening/Sequence.h"

#include <algorithm>

#include "engine/core/Check.h"
#include "engine/log/Log.h"
#include "engine/tweening/internal/TweenCore.h"

namespace engine::tweening {
namespace detail {

class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // null for a callback
        std::function<void()> callback;
        int firedLoop = -1;
    };
    std::vector<Item> items;  // kept ordered by start time (stable)
    double lastStart = 0;

    SequenceCore() { ease = Ease::Linear; }

    void Add(double at, std::shared_ptr<TweenCore> t, std::function<void()> cb) {
        if (t) {
            if (t->killed || t.get() == this)
                return;
            TC_CHECK(!t->parent, "a tween already belongs to a sequence; not added again");
            // The sequence's duration is built from its children's lengths, so an endless one is
            // cut to a single loop.
            if (t->loops < 0) {
                log::Warn("An endless tween inside a sequence plays one loop");
                t->loops = 1;
            }
            t->parent = this;
        }
        Item it;
        it.start = std::max(0.0, at);
        it.tween = std::move(t);
        it.callback = std::move(cb);
        // Read once, here: a delay or loop count set on the tween later does not lengthen the
        // sequence.
        double end = it.start + (it.tween ? it.tween->FullDuration() : 0.0);
        duration = std::max(duration, end);
        // Equal starts keep the order of adding: with starts 0, 1, 1, 2 a new item at 1 goes to
        // index 3.
        auto pos = std::upper_bound(items.begin(), items.end(), it.start,
                                    [](double s, const Item& i) { return s < i.start; });
        items.insert(pos, std::move(it));
        lastStart = at;
    }

    void ApplyTime(double local, int loop) override {
        double x = local;
        if (ease != Ease::Linear && duration > 0)
            x = Evaluate(ease, static_cast<float>(local / duration)) * duration;
        // Index loop: a callback may add items or kill the sequence.
        for (size_t i = 0; i < items.size() && !killed; ++i) {
            Item& it = items[i];
            if (x + kTimeEpsilon < it.start)
                continue;
            if (!it.tween) {
                if (it.firedLoop == loop)
                    continue;
                // Marked before the call: if the callback inserts an item ahead of itself, it is
                // met again one index later and must not run twice.
                it.firedLoop = loop;
                // A copy, because the call may grow `items` and leave `it` dangling.
                auto cb = it.callback;
                if (cb)
                    cb();
                continue;
            }
            auto t = it.tween;
            if (t->killed || t->completed)
                continue;
            t->Advance(x - it.start);
        }
    }

    void OnLoopRestart() override {
        // Backwards, so that when several children drive the same property the earliest one writes
        // its start value last.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->tween && !it->tween->killed)
                it->tween->Rewind();
    }

    void OnKilled() override {
        for (auto& it : items)
            if (it.tween)
                it.tween->KillNow(true);
    }
};

}  // namespace detail

namespace {
// The cast is unchecked: a Sequence must hold a core from MakeSequenceCore or none. Null stays
// null.
detail::SequenceCore* Core(const std::shared_ptr<detail::TweenCore>& p) {
    return static_cast<detail::SequenceCore*>(p.get());
}
}  // namespace

std::shared_ptr<detail::TweenCore> MakeSequenceCore() {
    return std::make_shared<detail::SequenceCore>();
}

Sequence& Sequence::Append(Tween tween) {
    if (auto* s = Core(m_pCore))
        s->Add(s->duration, tween.core(), nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Only the end moves: after a 1 s tween and a 0.5 s interval, the next Append starts at 1.5.
    if (auto* s = Core(m_pCore))
        s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (auto* s = Core(m_pCore))
        s->Add(s->duration, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (auto* s = Core(m_pCore))
        s->Add(s->lastStart, tween.core(), nullptr);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (auto* s = Core(m_pCore))
        s->Add(atSeconds, tween.core(), nullptr);
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
    if (auto* s = Core(m_pCore))
        s->Add(atSeconds, nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* s = Core(m_pCore)) {
        double d = std::max(0.0f, seconds);
        for (auto& it : s->items) it.start += d;
        s->duration += d;
        s->lastStart += d;
    }
    return *this;
}

}  // namespace engine::tweening
