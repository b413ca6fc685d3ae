#pragma once

// Stand-ins for the level-end dialogs: each offers the smallest real choice that lets a level
// end either way (no videos, no gold options). They keep the real dialogs' resource paths and
// interfaces, so the game page cannot tell them apart; the real pages replace their templates.

#include <functional>
#include <string_view>

#include "app/shell/UIView.h"
#include "gameplay/LevelDialogs.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace game {

class StubDialogBase : public UIView {
    TC_ABSTRACT_COMPONENT(StubDialogBase)
public:
    engine::Ref<engine::Text> m_oTitleText;
    engine::Ref<engine::Text> m_oContentText;
    engine::Ref<engine::Button> m_oLeftButton;
    engine::Ref<engine::Text> m_oLeftText;
    engine::Ref<engine::Button> m_oRightButton;
    engine::Ref<engine::Text> m_oRightText;

    void Reflect(engine::FieldVisitor& v) override;

    // The page manager drops the current page (the game page) and the page below shows.
    static void ReturnToPreviousPage();
    // The final loss page, under `parent`, shown.
    static void ShowLosePage(engine::Transform* parent);
    // A new game page under `parent` becomes the current page, replacing the one being played;
    // with too little energy (or no level left) a toast and back to the page below.
    static void StartNextLevel(engine::Transform* parent);

protected:
    void Awake() override;
    // Captions by text key, then the two handlers (each plays the click sound first).
    virtual void Setup() = 0;
    virtual void ClickLeft() = 0;
    virtual void ClickRight() = 0;
    static void SetCaption(const engine::Ref<engine::Text>& text, std::string_view key);
};

// Full tray: return the last object to the play area, or give up.
class FullTrayDialogStub : public StubDialogBase, public IRemoveItemsDialog {
    TC_COMPONENT(FullTrayDialogStub)
public:
    std::function<void(int)> m_aCallBack;
    void SetCallBack(std::function<void(int)> callback) override { m_aCallBack = std::move(callback); }

protected:
    void Setup() override;
    void ClickLeft() override;   // give up
    void ClickRight() override;  // remove one
};

// Time out: 60 more seconds, or give up.
class TimeOutDialogStub : public StubDialogBase, public IAddTimeDialog {
    TC_COMPONENT(TimeOutDialogStub)
public:
    static constexpr float kExtraSeconds = 60.0f;
    std::function<void(float)> m_aCallBack;
    void SetCallBack(std::function<void(float)> callback) override { m_aCallBack = std::move(callback); }

protected:
    void Setup() override;
    void ClickLeft() override;   // give up
    void ClickRight() override;  // add time
};

// The lost level: retry it or go home. The attempt costs another 10 energy.
class LosePageStub : public StubDialogBase {
    TC_COMPONENT(LosePageStub)
public:
    // Reports the failed level and submits the level task, then the page goes.
    void Destroy() override;

protected:
    void Setup() override;
    void Start() override;
    void ClickLeft() override;   // home
    void ClickRight() override;  // retry
};

// Leave the level (costs 10 energy) or resume it.
class ExitLevelDialogStub : public StubDialogBase {
    TC_COMPONENT(ExitLevelDialogStub)
protected:
    void Setup() override;
    void ClickLeft() override;   // leave
    void ClickRight() override;  // resume
};

// The won level: credits the gold, advances the level, then home or straight to the next one.
class SpecialAwardStub : public StubDialogBase, public IStarNumberPage {
    TC_COMPONENT(SpecialAwardStub)
public:
    int m_iStarNumber = 0;
    void SetStarNumber(int number) override;

protected:
    void Setup() override;
    void ClickLeft() override;   // home
    void ClickRight() override;  // next level
    void Credit();
    bool m_bCredited = false;
};

void RegisterStubPageComponents();

}  // namespace game
