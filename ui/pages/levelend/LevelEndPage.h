#pragma once

// What the level-end and exit dialogs share: captions by text key, the click sound, the native
// banner under the "ADS" marker with the "Dialog" panel grown to make room for it, the
// fallback timer of a video offer, and the ways back (to the page below the game page, or on
// to the next game page). Every page hides the native banner when it goes.

#include <functional>
#include <string_view>

#include "app/shell/UIView.h"
#include "engine/tweening/Sequence.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game::native {
struct NativeBanner;
}

namespace game {

class LevelEndPage : public UIView {
    TC_ABSTRACT_COMPONENT(LevelEndPage)
public:
    static constexpr int kLevelEnergy = 10;
    static constexpr int kLastLevel = 100;
    static constexpr const char* kGamePage = "Prefabs/GamePage";
    static constexpr const char* kLosePage = "Prefabs/LoseTipPage";
    static constexpr const char* kWinPage = "Prefabs/WinTipPage";

    // Hides the native banner, then the page goes as UIView's does.
    void Destroy() override;

    // The page manager drops its current page (the game page); the page below becomes current
    // and shows.
    static void ReturnToPreviousPage();
    // Past the last level, or with less than 10 energy, a toast and back to the page below.
    // Otherwise a new game page under `parent` replaces the current one (it takes its energy
    // itself).
    static void StartLevelOrReturn(engine::Transform* parent);
    // Saves the record and ends the program.
    static void QuitApplication();
    static void ClickSound();
    static void SetCaption(const engine::Ref<engine::Text>& text, std::string_view key);

    // The answer of the native banner: grows "Dialog" to fit a banner of `banner` pixels.
    void OnNativeBanner(const native::NativeBanner& banner);

protected:
    // `handler` runs on a click while the page lives.
    template <class Page>
    void Bind(const engine::Ref<engine::Button>& button, void (Page::*handler)());
    void BindButton(const engine::Ref<engine::Button>& button,
                    std::function<void(LevelEndPage*)> handler);
    // Asks the host for its native banner at the child "ADS" (host y counts from the top).
    void ShowNativeBannerAtAds();
    // Runs `onTimeout` after `seconds` of game time unless StopFallback comes first.
    void StartFallback(float seconds, std::function<void(LevelEndPage*)> onTimeout);
    void StopFallback();
    void OnDestroy() override;

    engine::tweening::Sequence m_oFallback;
};

template <class Page>
void LevelEndPage::Bind(const engine::Ref<engine::Button>& button, void (Page::*handler)()) {
    BindButton(button, [handler](LevelEndPage* page) { (static_cast<Page*>(page)->*handler)(); });
}

void RegisterLevelEndPageComponents();

}  // namespace game
