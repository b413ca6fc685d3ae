/*
 * Gives the paying pages one route for captions, toasts, reward dialogs, prize draws, video timers
 * and usage events. Texts are looked up by key in ScriptableLoad, and captions then pass through
 * the font fitting. The draw source and the report sink are single process-wide slots: a function
 * installed there affects later draws or events from all callers until an empty one is set.
 */
#include "ui/pages/store/PageKit.h"

#include <random>
#include <string>

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "config/ScriptableLoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "native/AppNative.h"
#include "net/NetEdition.h"
#include "ui/pages/store/AwardTipPageUI.h"

namespace game::pagekit {

namespace {

// A function-local static is built on first use, and the returned reference lets SetDrawSource
// assign to the same object that DrawNumber reads.
std::function<int()>& DrawSource() {
    static std::function<int()> source;
    return source;
}

std::function<void(const std::string&, const std::string&)>& ReportSink() {
    static std::function<void(const std::string&, const std::string&)> sink;
    return sink;
}

}  // namespace

void ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

void SetCaption(const engine::Ref<engine::Text>& text, std::string_view key) {
    SetFitted(text.Get(), ScriptableLoad::GetLangueData(key));
}

void SetFitted(engine::Text* text, std::string value) {
    if (!text)
        return;
    text->SetText(std::move(value));
    engine::RectTransform* rt = text->gameObject()->rectTransform();
    if (!rt || !text->font())
        return;
    float height = rt->rect().height;
    // The new text must already be set, since the loop measures it. From size 18 it tries 17, then
    // 16, and stops there even if the text is still too tall. Sizes are only lowered, so a later,
    // shorter text starts from the size already reached.
    for (float size = text->fontSize(); size > kMinFontSize && text->preferredHeight() > height;
         --size)
        text->SetFontSize(size - 1);
}

void ToastKey(std::string_view key) {
    native::AppNative::getInstance().nativeToast(ScriptableLoad::GetLangueData(key));
}

AwardTipPageUI* ShowAward(const PropData& data) {
    // A view of another type also gives null here, because the cast fails.
    auto* page = dynamic_cast<AwardTipPageUI*>(
        ApplicationContext::Instance().GetUIView(kAwardTipPage, nullptr));
    if (!page)
        return nullptr;
    page->SetData(data);
    page->Show(false);
    return page;
}

int PickRow(const std::vector<int32_t>& cumulative, size_t rows, int n, int fallback) {
    // With {50, 80, 100}, n = 49 picks row 0 and n = 50 picks row 1, because the comparison is
    // strict. Testing both limits keeps the index inside the table and the caller's rows.
    for (size_t i = 0; i < cumulative.size() && i < rows; ++i)
        if (cumulative[i] > n)
            return static_cast<int>(i);
    return fallback;
}

int DrawNumber() {
    if (const auto& source = DrawSource())
        return source();
    // Seeded once and kept between calls, so successive draws continue one sequence.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 99)(random);
}

void SetDrawSource(std::function<int()> source) {
    DrawSource() = std::move(source);
}

engine::tweening::Sequence StartFallback(const engine::Object* owner,
                                         std::function<void()> release) {
    engine::tweening::Sequence s = engine::tweening::NewSequence();
    s.AppendInterval(kVideoFallbackSeconds).AppendCallback(std::move(release)).SetTarget(owner);
    return s;
}

void Report(const std::string& event, const std::string& value) {
    // An installed sink takes the event alone; neither reporter below sees it.
    if (const auto& sink = ReportSink())
        return sink(event, value);
    if (AppManager* manager = AppManager::Instance())
        manager->Report(event, value);
    else
        net::NetEdition::Report(event, value);
}

void SetReportSink(std::function<void(const std::string&, const std::string&)> sink) {
    ReportSink() = std::move(sink);
}

const char* KindEventName(ItemType type) {
    switch (type) {
        case GOLD_TYPE:
            return "gold_type";
        case SHAKE_PROP_TYPE:
            return "shake_prop_type";
        case TIME_FREEZE_PROP_TYPE:
            return "time_freeze_prop_type";
        case MAGNIFYING_PROP_TYPE:
            return "magnifying_prop_type";
        case ENERGY_TYPE:
            return "energy_type";
        case LEVEL_TYPE:
            return "level_type";
        case STAR_TYPE:
            return "star_type";
        // Kinds without a name of their own share this one, so the result is never null.
        default:
            return "over";
    }
}

}  // namespace game::pagekit
