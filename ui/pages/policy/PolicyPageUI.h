#pragma once

// The privacy consent page, the first page until the player agrees. Agreeing stores the
// consent and saves the record before the start-up continues. Two link areas over the
// explanation open the service agreement and the privacy policy; each language's text layout
// has its own set of underline marks, placed under the link words as laid out.

#include <functional>
#include <string>

#include "app/shell/App.h"
#include "app/shell/UIView.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class RefusePolicyPageUI;

class PolicyPageUI : public UIView, public IConsentPage {
    TC_COMPONENT(PolicyPageUI)
public:
    static constexpr const char* kRefusePage = "Prefabs/RefusePolicyPage";
    static constexpr float kChineseFontSize = 28;
    static constexpr float kFontSize = 22;

    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentText;
    engine::Ref<engine::Text> m_oRefuseButtonText;
    engine::Ref<engine::Text> m_oConfirmButtonText;
    engine::Ref<engine::Button> m_oRefuseButton;
    engine::Ref<engine::Button> m_oConfirmButton;
    engine::Ref<engine::Button> linkServiceTextButton;
    engine::Ref<engine::Button> linkPrivacyTextButton;
    engine::Ref<engine::GameObject> CN_UnderLine;
    engine::Ref<engine::GameObject> US_UnderLine;
    engine::Ref<engine::GameObject> JP_UnderLine;
    std::function<void()> m_oCallback;
    engine::Ref<RefusePolicyPageUI> refusePolicyPageUI;

    void SetConsentCallback(std::function<void()> callback) override {
        m_oCallback = std::move(callback);
    }

    // The explanation's size and the underline set of the current language.
    void selectUnderLine();
    void ClickRefuseButton();
    void ClickConfirmButton();
    void ClickLinkServiceTextButton();
    void ClickLinkPrivacyTextButton();
    // The device Back key must not take the consent page away (the start-up would wait on a
    // blank window): it opens the refusal page, or closes it when it is open.
    void Back() override;
    void Destroy() override;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    // Colours the two link words of the explanation and puts the visible set's marks and the
    // link areas under and over them.
    void PlaceLinks(engine::GameObject* underLines);
};

}  // namespace game
