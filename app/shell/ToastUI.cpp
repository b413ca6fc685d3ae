/*
 * Shows short messages by fading one shared widget in and out. The static Toast facade fills in
 * default arguments, finds or creates the widget and passes the request on; the widget cuts the
 * text, sets its look and starts a routine that drives the alpha of its canvas group. Each new
 * message stops the routine of the one before, so a single fade writes the alpha at a time.
 */
#include "app/shell/ToastUI.h"

#include <algorithm>

#include "app/shell/ApplicationContext.h"
#include "app/shell/ResourcesViewLocator.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace game {

engine::Ref<ToastUI> Toast::Instance;
std::mutex Toast::_instanceLock;

namespace {

// Byte length of the first `chars` UTF-8 characters of `s` (or all of it).
size_t Utf8Prefix(const std::string& s, size_t chars, size_t& count) {
    size_t i = 0;
    count = 0;
    while (i < s.size() && count < chars) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes; 0xE4 >> 4 is 14, so three;
        // 0xF0 >> 3 is 30, so four. Any other byte counts as a character of one byte, which keeps
        // the loop moving on malformed text.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off at the end of the string must not carry the index past its size.
        i = std::min(s.size(), i + len);
        ++count;
    }
    return i;
}

}  // namespace

void ToastUI::Reflect(engine::FieldVisitor& v) {
    v.Visit("canvasGroup", canvasGroup);
    v.Visit("rectTransform", rectTransform);
    v.Visit("content", content);
    v.Visit("background", background);
    v.Visit("message", message);
    v.Visit("colors", colors);
    v.Visit("fadeDuration", fadeDuration);
    v.Visit("maxTextLength", maxTextLength);
}

void ToastUI::Awake() {
    // A group set by the template wins, then one already on the object; only then is a new one
    // added.
    if (!canvasGroup) {
        auto* g = GetComponent<engine::CanvasGroup>();
        if (!g)
            g = gameObject()->AddComponent<engine::CanvasGroup>();
        canvasGroup = engine::Ref<engine::CanvasGroup>(g);
    }
    // The widget stays invisible until a message fades it in.
    SetAlpha(0);
}

void ToastUI::SetAlpha(float a) {
    if (auto* g = canvasGroup.Get())
        g->alpha = a;
}

float ToastUI::CurrentAlpha() const {
    auto* g = canvasGroup.Get();
    return g ? g->alpha : 0.0f;
}

engine::Color ToastUI::ColorOf(ToastColor color) const {
    size_t i = static_cast<size_t>(color);
    // A color with no entry in the list gets black at 0.8 alpha, so a short or empty list still
    // gives a visible background.
    return i < colors.size() ? colors[i] : engine::Color{0, 0, 0, 0.8f};
}

void ToastUI::Show(const std::string& text, float duration, engine::Color color,
                   ToastPosition position) {
    std::string shown = text;
    size_t count = 0;
    // A negative limit counts as 0, which turns any non-empty text into just "...". The dots come
    // on top of the limit: with 300, a text of 301 ASCII characters is shown as 303.
    size_t cut = Utf8Prefix(text, static_cast<size_t>(std::max(0, maxTextLength)), count);
    if (cut < text.size())
        shown = text.substr(0, cut) + "...";
    if (auto* t = message.Get())
        t->SetText(shown);
    if (auto* bg = background.Get())
        bg->SetColor(color);
    if (auto* c = content.Get())
        c->childAlignment = static_cast<engine::TextAnchor>(position);
    // The old routine has to stop before the new one starts, or both would write the alpha.
    Dismiss();
    StartRoutine(FadeRoutine(duration, fadeDuration));
}

void ToastUI::Dismiss() {
    StopAllRoutines();
    SetAlpha(0);
}

// With a duration of 2 and a fade of 0.3 the message takes about 2.6 seconds: 0.3 in, 2 at full
// alpha, 0.3 out. The duration does not include the fades.
engine::Routine ToastUI::FadeRoutine(float duration, float fade) {
    // The layout is rebuilt one frame after the text was set, while the alpha is still 0, so the
    // resizing is not seen.
    co_await engine::NextFrame();
    if (auto* c = content.Get())
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(c->gameObject()->rectTransform());
    co_await FadeStep(0, 1, fade);
    co_await engine::WaitSeconds(duration);
    co_await FadeStep(1, 0, fade);
}

engine::Routine ToastUI::FadeStep(float from, float to, float fade) {
    // Jumps straight to the end value, which also keeps the division below away from zero.
    if (fade <= 0) {
        SetAlpha(to);
        co_return;
    }
    double start = engine::Time::time();
    float alpha = from;
    SetAlpha(alpha);
    // The exact comparison works because t is clamped to 1 and the ends used are 0 and 1, which
    // the formula then hits exactly. Halfway through a fade-out, t is 0.5 and alpha is 1 + (0 - 1)
    // * 0.5 = 0.5. Other ends could miss their target by rounding and keep the loop running.
    while (alpha != to) {
        co_await engine::NextFrame();
        // The times are subtracted as doubles and narrowed afterwards, so a long run does not make
        // the fade coarse.
        float t = std::clamp(static_cast<float>((engine::Time::time() - start) / fade), 0.0f, 1.0f);
        alpha = from + (to - from) * t;
        SetAlpha(alpha);
    }
}

// ---- the facade -------------------------------------------------------------------------------

ToastUI* Toast::Widget() {
    if (ToastUI* w = Instance.Get())
        return w;
    std::lock_guard lock(_instanceLock);
    // Another caller may have made the widget while this one waited for the lock.
    if (ToastUI* w = Instance.Get())
        return w;
    auto locator = ApplicationContext::Instance().ViewLocator();
    ToastUI* widget =
        locator ? locator->LoadView<ToastUI>(ToastUI::kTemplatePath, nullptr, false) : nullptr;
    // A failure is not remembered: the next toast tries to load the template again.
    if (!widget) {
        engine::log::Error("no toast widget at {}", ToastUI::kTemplatePath);
        return nullptr;
    }
    // Keeps the widget across scene loads, so the stored reference stays good.
    engine::DontDestroyOnLoad(widget->gameObject());
    Instance = engine::Ref<ToastUI>(widget);
    // Activated after Instance is set: code run by the activation that asks for the widget gets it
    // from the first check and does not reach the lock held here.
    widget->gameObject()->SetActive(true);
    return widget;
}

// The short overloads end in one of the two full ones, with 2 seconds, black and bottom center for
// whatever is left out.
void Toast::Show(const std::string& text) {
    Show(text, kDefaultDuration, ToastColor::Black, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, float duration) {
    Show(text, duration, ToastColor::Black, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, float duration, ToastPosition position) {
    Show(text, duration, ToastColor::Black, position);
}
void Toast::Show(const std::string& text, ToastColor color) {
    Show(text, kDefaultDuration, color, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, ToastColor color, ToastPosition position) {
    Show(text, kDefaultDuration, color, position);
}
void Toast::Show(const std::string& text, float duration, ToastColor color) {
    Show(text, duration, color, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, float duration, ToastColor color,
                 ToastPosition position) {
    // A named color is looked up in the widget's own list, so the widget has to exist first.
    if (ToastUI* w = Widget())
        w->Show(text, duration, w->ColorOf(color), position);
}
void Toast::Show(const std::string& text, engine::Color color) {
    Show(text, kDefaultDuration, color, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, engine::Color color, ToastPosition position) {
    Show(text, kDefaultDuration, color, position);
}
void Toast::Show(const std::string& text, float duration, engine::Color color) {
    Show(text, duration, color, ToastPosition::BottomCenter);
}
void Toast::Show(const std::string& text, float duration, engine::Color color,
                 ToastPosition position) {
    if (ToastUI* w = Widget())
        w->Show(text, duration, color, position);
}
void Toast::Dismiss() {
    // Reads Instance and not Widget(), so dismissing never creates the widget.
    if (ToastUI* w = Instance.Get())
        w->Dismiss();
}

}  // namespace game
