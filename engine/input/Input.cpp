/*
 * Turns queued input events into per-frame state that game code polls. The Push functions only
 * append to the queue; BeginFrame, hooked into the runtime's Input phase, clears the one-frame
 * flags and feeds the events to Apply. An event that would hide a press or release within the same
 * frame is held back to a later one. Everything shares one static State without a lock, so
 * pushing, polling and BeginFrame belong on the same thread.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <variant>

#include "engine/core/Runtime.h"

namespace engine {
namespace {

struct PointerEvent {
    enum Kind { Down, Move, Up } kind;
    int id;
    Vec2 position;
    bool isMouse;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
};
struct CompositionEvent {
    std::string text;
    int cursor;
};
struct HoverEvent {
    Vec2 position;
};
struct ScrollEvent {
    Vec2 delta;
};
using Event =
    std::variant<PointerEvent, KeyEvent, TextEvent, CompositionEvent, HoverEvent, ScrollEvent>;

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

// The wentDown and wentUp arrays, anyDown, scroll and text last one frame. The held keys, mouse
// position and composition persist until an event or a reset changes them.
struct State {
    std::deque<Event> queue;
    std::vector<Finger> fingers;
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> wentDown{};
    std::array<bool, kKeys> wentUp{};
    bool anyDown = false;
    Vec2 mouse{0, 0};
    Vec2 scroll{0, 0};
    std::string text;
    std::string composition;
    int compositionCursor = 0;
    bool textInput = false;
    std::function<void()> source;
    std::function<void(bool)> textHandler;
};

State& S() {
    static State s;
    return s;
}

// Matches only fingers that are still down. A lifted one stays in the list until the next
// BeginFrame, and later events with its id must not touch it.
Finger* FindFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id && f.down)
            return &f;
    return nullptr;
}

double Now() {
    auto* rt = Runtime::Current();
    return rt ? rt->clock().unscaledTime() : 0.0;
}

// Applies one event; false when it has to wait for the next frame.
bool Apply(const Event& e) {
    State& s = S();
    if (auto* p = std::get_if<PointerEvent>(&e)) {
        Finger* f = FindFinger(p->id);
        switch (p->kind) {
            case PointerEvent::Down:
                if (f)
                    return true;  // already down: a duplicate press
                s.fingers.push_back(Finger{.id = p->id,
                                           .isMouse = p->isMouse,
                                           .screenPosition = p->position,
                                           .lastScreenPosition = p->position,
                                           .startScreenPosition = p->position,
                                           .down = true,
                                           .wentDown = true,
                                           .downTime = Now()});
                if (p->isMouse)
                    s.mouse = p->position;
                return true;
            case PointerEvent::Move:
                if (f) {
                    // Only the current position moves; lastScreenPosition keeps the value from the
                    // start of the frame, so their difference covers all moves of the frame.
                    f->screenPosition = p->position;
                    if (f->isMouse)
                        s.mouse = p->position;
                }
                return true;
            case PointerEvent::Up:
                if (!f)
                    return true;
                // A press and release in one frame would never be seen as held, so the release
                // waits until BeginFrame has cleared wentDown.
                if (f->wentDown)
                    return false;
                f->screenPosition = p->position;
                f->down = false;
                f->wentUp = true;
                if (f->isMouse)
                    s.mouse = p->position;
                return true;
        }
    } else if (auto* k = std::get_if<KeyEvent>(&e)) {
        size_t i = static_cast<size_t>(k->key);
        // Index 0 and values from Count upward are consumed without effect, which keeps the array
        // accesses below in range.
        if (i == 0 || i >= kKeys)
            return true;
        if (k->down) {
            // A new press after a release in the same frame waits, so GetKeyUp and GetKeyDown
            // report them in separate frames.
            if (s.wentUp[i])
                return false;
            // Repeated down events for a held key don't raise wentDown again, so key repeat looks
            // like one press.
            if (!s.held[i]) {
                s.wentDown[i] = true;
                s.anyDown = true;
            }
            s.held[i] = true;
        } else {
            if (!s.held[i])
                return true;
            if (s.wentDown[i])
                return false;
            s.held[i] = false;
            s.wentUp[i] = true;
        }
    } else if (auto* t = std::get_if<TextEvent>(&e)) {
        // Text pieces arriving in one frame are joined, while a composition event replaces the
        // whole previous composition.
        s.text += t->text;
    } else if (auto* c = std::get_if<CompositionEvent>(&e)) {
        s.composition = c->text;
        s.compositionCursor = c->cursor;
    } else if (auto* h = std::get_if<HoverEvent>(&e)) {
        s.mouse = h->position;
    } else if (auto* sc = std::get_if<ScrollEvent>(&e)) {
        // Summed over the frame: two events of (0,1) read as (0,2).
        s.scroll += sc->delta;
    }
    return true;
}

bool Valid(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    return i > 0 && i < kKeys;
}

}  // namespace

// Does nothing when called again for the runtime it was last installed on. A runtime with another
// serial starts from reset state and gets its own hook.
void Input::Install(Runtime& runtime) {
    // Once per runtime: a second frame hook would apply a tap's release before anything saw it.
    static uint64_t installedOn = 0;
    if (installedOn == runtime.serial())
        return;
    Reset();
    installedOn = runtime.serial();
    runtime.AddHook(FramePhase::Input, [] { BeginFrame(); });
}

void Input::SetEventSource(std::function<void()> source) {
    S().source = std::move(source);
}

// Clears events and state but carries the two callbacks over, since they belong to whoever feeds
// the input rather than to a single run.
void Input::Reset() {
    State& s = S();
    auto source = std::move(s.source);
    auto handler = std::move(s.textHandler);
    s = State{};
    s.source = std::move(source);
    s.textHandler = std::move(handler);
}

// The order matters: first drop last frame's one-frame state, then let the source push, then apply
// the queue.
void Input::BeginFrame() {
    State& s = S();
    // Fingers lifted last frame were kept for one frame so wentUp could be read. Removing them
    // here is why the loop below has no wentUp to clear.
    std::erase_if(s.fingers, [](const Finger& f) { return !f.down; });
    for (auto& f : s.fingers) {
        f.wentDown = false;
        f.lastScreenPosition = f.screenPosition;
    }
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.anyDown = false;
    s.text.clear();
    s.scroll = {0, 0};
    // Called before the queue is drained, so events it pushes can take effect in this same frame.
    if (s.source)
        s.source();
    // Events that must wait (an up right after its down) keep their order behind them.
    std::deque<Event> later;
    while (!s.queue.empty()) {
        Event e = std::move(s.queue.front());
        s.queue.pop_front();
        // Once one event waits, everything behind it waits too, even unrelated events. Two quick
        // taps take three frames: down; up and second down; second up.
        if (!later.empty() || !Apply(e))
            later.push_back(std::move(e));
    }
    // The loop has emptied the queue, so this assignment overwrites nothing.
    s.queue = std::move(later);
}

void Input::PushPointerDown(int id, Vec2 position, bool isMouse) {
    S().queue.push_back(PointerEvent{PointerEvent::Down, id, position, isMouse});
}
void Input::PushPointerMove(int id, Vec2 position) {
    // The false is not used for moves or releases: Apply goes by the isMouse flag stored when the
    // finger went down.
    S().queue.push_back(PointerEvent{PointerEvent::Move, id, position, false});
}
void Input::PushPointerUp(int id, Vec2 position) {
    S().queue.push_back(PointerEvent{PointerEvent::Up, id, position, false});
}
void Input::PushMouseMove(Vec2 position) {
    S().queue.push_back(HoverEvent{position});
}
void Input::PushScroll(Vec2 delta) {
    S().queue.push_back(ScrollEvent{delta});
}
void Input::PushKey(KeyCode key, bool down) {
    S().queue.push_back(KeyEvent{key, down});
}
void Input::PushText(std::string utf8) {
    S().queue.push_back(TextEvent{std::move(utf8)});
}
void Input::PushComposition(std::string utf8, int cursor) {
    S().queue.push_back(CompositionEvent{std::move(utf8), cursor});
}
// Uses id 0, the one the mouse button getters look up. Both events go in together, and the release
// is applied a frame after the press.
void Input::PushTap(Vec2 position) {
    PushPointerDown(0, position, true);
    PushPointerUp(0, position);
}

const std::vector<Finger>& Input::fingers() {
    return S().fingers;
}
void Input::MarkStartedOverInterface(int id) {
    for (auto& f : S().fingers)
        if (f.id == id)
            f.startedOverInterface = true;
}
// Also finds a finger lifted this frame, which GetMouseButtonUp depends on. The pointer refers
// into the finger list, so don't keep it past the frame.
const Finger* Input::GetFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id)
            return &f;
    return nullptr;
}
int Input::touchCount() {
    return static_cast<int>(std::count_if(S().fingers.begin(), S().fingers.end(),
                                          [](const Finger& f) { return f.down; }));
}

bool Input::GetKey(KeyCode key) {
    return Valid(key) && S().held[static_cast<size_t>(key)];
}
bool Input::GetKeyDown(KeyCode key) {
    return Valid(key) && S().wentDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(KeyCode key) {
    return Valid(key) && S().wentUp[static_cast<size_t>(key)];
}
bool Input::anyKeyDown() {
    return S().anyDown;
}

Vec2 Input::mousePosition() {
    return S().mouse;
}
Vec2 Input::mouseScrollDelta() {
    return S().scroll;
}
bool Input::GetMouseButton() {
    const Finger* f = GetFinger(0);
    return f && f->down;
}
bool Input::GetMouseButtonDown() {
    const Finger* f = GetFinger(0);
    return f && f->wentDown;
}
bool Input::GetMouseButtonUp() {
    const Finger* f = GetFinger(0);
    return f && f->wentUp;
}

const std::string& Input::inputString() {
    return S().text;
}
const std::string& Input::compositionString() {
    return S().composition;
}
int Input::compositionCursor() {
    return S().compositionCursor;
}

// The handler hears only real changes, so a second start does nothing. The flag is set first, so a
// handler that calls back in here returns at once.
void Input::StartTextInput() {
    if (S().textInput)
        return;
    S().textInput = true;
    if (S().textHandler)
        S().textHandler(true);
}
void Input::StopTextInput() {
    if (!S().textInput)
        return;
    S().textInput = false;
    // Unfinished composition text is dropped before the handler runs, so it doesn't linger once
    // input has ended.
    S().composition.clear();
    if (S().textHandler)
        S().textHandler(false);
}
bool Input::textInputActive() {
    return S().textInput;
}
// A new handler isn't told the current state; it is called at the next start or stop.
void Input::SetTextInputHandler(std::function<void(bool)> handler) {
    S().textHandler = std::move(handler);
}

}  // namespace engine
