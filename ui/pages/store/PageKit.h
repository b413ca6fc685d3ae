#pragma once

// What the paying pages share: captions by key, the click sound, toasts, the reward dialog,
// the prize draw over the record's cumulative tables, and the fallback timer of video offers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ItemType.h"
#include "engine/core/Bind.h"
#include "engine/core/Object.h"
#include "engine/tweening/Sequence.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Text;
}

namespace game {

class AwardTipPageUI;

namespace pagekit {

inline constexpr const char* kAwardTipPage = "Prefabs/AwardTipPage";
// Seconds after which a page waiting for a video answer takes taps again.
inline constexpr float kVideoFallbackSeconds = 3.0f;

void ClickSound();
// The key's text, fitted as SetFitted does.
void SetCaption(const engine::Ref<engine::Text>& text, std::string_view key);
// Sets the text and lowers its font size, down to kMinFontSize, until its lines fit the height
// of its rectangle (a line taller than the rectangle would not be drawn at all).
void SetFitted(engine::Text* text, std::string value);
inline constexpr float kMinFontSize = 16.0f;
// The key's text as a toast through the native facade (the game's own toast on the desktop).
void ToastKey(std::string_view key);

// The reward dialog, made under no parent, showing `data`; null when it cannot be made.
AwardTipPageUI* ShowAward(const PropData& data);

// The first of the `rows` rows whose cumulative value exceeds `n`; `fallback` when none does.
int PickRow(const std::vector<int32_t>& cumulative, size_t rows, int n, int fallback);
// A whole number uniform in 0 to 99, from the installed source (tests fix the draws).
int DrawNumber();
// Empty: the random source again.
void SetDrawSource(std::function<int()> source);

// Calls `release` after the fallback time unless killed first; dies with `owner`.
engine::tweening::Sequence StartFallback(const engine::Object* owner,
                                         std::function<void()> release);

// Runs page->*handler on every click of `button` while the page exists.
template <class Page>
void Bind(const engine::Ref<engine::Button>& button, Page* page, void (Page::*handler)()) {
    engine::Button* b = button.Get();
    if (!b)
        return;
    b->onClick.AddListener(engine::Bind(page, [handler](Page& p) { (p.*handler)(); }));
}

// A usage event through the application manager (the running edition's reporter without one).
void Report(const std::string& event, const std::string& value);
// Tests: every event goes to `sink` instead; empty restores the reporter.
void SetReportSink(std::function<void(const std::string&, const std::string&)> sink);

// Lower-case enumeration name of a kind, as the usage events spell it ("energy_type").
const char* KindEventName(ItemType type);

}  // namespace pagekit
}  // namespace game
