#pragma once

// The stand-in for the privacy page until the real page exists: a consent page whose "Agree"
// stores the consent and continues the start-up.
// Stand-in for the home page until the real page exists: a titled full-screen page with a
// button that starts the next level.

#include <functional>
#include <string>

#include "app/shell/App.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
}  // namespace engine

namespace game {

class PlaceholderPolicyPageUI : public UIView, public IConsentPage {
    TC_COMPONENT(PlaceholderPolicyPageUI)
public:
    engine::Ref<engine::Button> m_oConfirmButton;
    std::function<void()> m_oCallback;

    void SetConsentCallback(std::function<void()> callback) override { m_oCallback = std::move(callback); }
    // Stores the consent and saves the record before the start-up continues.
    void ClickConfirmButton();
class PlaceholderPageUI : public UIView {
    TC_COMPONENT(PlaceholderPageUI)
    static constexpr int kLevelEnergy = 10;
    static constexpr int kLastLevel = 100;
    static constexpr const char* kGamePage = "Prefabs/GamePage";
    engine::Ref<engine::Text> m_oTitleText;
    // Optional: the start button and its captions.
    engine::Ref<engine::Button> m_oPlayButton;
    engine::Ref<engine::Text> m_oPlayText;
    engine::Ref<engine::Text> m_oLevelText;
    // Starts the next level: past the last level a toast; with less than 10 energy a toast;
    // else the game page becomes the current page (it takes the energy itself).
    void ClickPlayButton();
    // The captions from the record and the language.
    void Refresh();
    void UpdateLangue() override { Refresh(); }
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    // The home page hides the host's splash mask itself.
    void Start() override;
    void OnVisibilityChanged() override;

private:
    // One page per path while it lives.
    UIView* ShowDialog(const std::string& name, bool show);
    std::map<std::string, engine::Ref<UIView>> m_dDialogViews;
};

}  // namespace game
