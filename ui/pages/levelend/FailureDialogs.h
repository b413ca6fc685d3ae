#pragma once

// The dialogs that interrupt or end a level, or the game: the two second chances (full tray,
// time out), the lost level, leaving the level, and quitting. The second chances set the level
// state and call the game page back; the lost level costs the failed attempt's energy.

#include <functional>

#include "gameplay/LevelDialogs.h"
#include "ui/pages/levelend/LevelEndPage.h"

namespace game::native {
struct VideoResult;
}

namespace game {

// A second chance: close or give up and the level is lost, or watch a video for the rescue.
// The video's answer decides; without one the fallback lets the level run on.
class SecondChanceDialog : public LevelEndPage {
    TC_ABSTRACT_COMPONENT(SecondChanceDialog)
public:
    static constexpr float kVideoFallbackSeconds = 3.0f;

    engine::Ref<engine::Button> exitButton, leftButton, rightButton;
    bool m_bIsClick = false;

    // Close and give up alike: the level is lost.
    void ClickGiveUp();
    void ClickRightButton();
    void OnVideoResult(const native::VideoResult& result);

    void Reflect(engine::FieldVisitor& v) override;

protected:
    // Binds the close and video buttons; SetUp binds the left one.
    void Awake() override;
    // Calls the game page back with the rescue the video bought.
    virtual void Rescue() = 0;
    // The report the video's steps go under; none when null.
    virtual const char* VideoReport() const { return nullptr; }
};

class LoseOfFullGridTipPageUI : public SecondChanceDialog, public IRemoveItemsDialog {
    TC_COMPONENT(LoseOfFullGridTipPageUI)
public:
    static constexpr int kRemoveAllPrice = 500;
    static constexpr int kRemoveAll = 7;

    engine::Ref<engine::Text> m_oTitleText, m_oContentText, m_oClearAllText, m_oClearOneText;
    // Optional: the price beside the gold icon.
    engine::Ref<engine::Text> m_oPriceText;
    std::function<void(int)> m_aCallBack;

    void SetCallBack(std::function<void(int)> callback) override {
        m_aCallBack = std::move(callback);
    }
    // Every object back to the play area, for gold.
    void ClickLeftButton();

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Rescue() override;
};

class LoseOfTimeOutTipPageUI : public SecondChanceDialog, public IAddTimeDialog {
    TC_COMPONENT(LoseOfTimeOutTipPageUI)
public:
    static constexpr float kExtraSeconds = 60.0f;

    engine::Ref<engine::Text> m_oTitleText, m_oContentText, m_oGiveUpText, m_oExtraTimeText,
        m_oAddTimeText;
    std::function<void(float)> m_aCallBack;

    void SetCallBack(std::function<void(float)> callback) override {
        m_aCallBack = std::move(callback);
    }

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Rescue() override;
    const char* VideoReport() const override { return "ad_addtime"; }
};

class LoseTipPageUI : public LevelEndPage {
    TC_COMPONENT(LoseTipPageUI)
public:
    static constexpr int kInterstitialAfterLevel = 9;

    engine::Ref<engine::Text> m_oTitleText, m_oContentText, m_oContinueButtonText;
    // Optional: the energy the failed attempt cost.
    engine::Ref<engine::Text> m_oEnergyText;
    engine::Ref<engine::Button> exitButton, m_oContinueButton;

    void ClickExitButton();
    void ClickContinueButton();
    // Submits the level task and reports "fail level-N" first.
    void Destroy() override;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Start() override;

private:
    bool m_bReported = false;
};

class ExitCurrentLevelTipPageUI : public LevelEndPage {
    TC_COMPONENT(ExitCurrentLevelTipPageUI)
public:
    static constexpr int kInterstitialAfterLevel = 9;

    engine::Ref<engine::Button> exitButton, confirmButton, continueButton;
    engine::Ref<engine::Text> m_oTitleText, m_oContextText, ConfirmButtonText, ContinueButtonText;

    // Close and Back resume the countdown as Resume does.
    void ClickExitButton();
    void ClickConfirmButton();
    void ClickContinueButton();
    // The game page's Back closes the dialog this way.
    void Back() override { ClickExitButton(); }
    void Destroy() override;

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;

private:
    bool m_bLeaving = false;
};

class ExitGameTipPageUI : public LevelEndPage {
    TC_COMPONENT(ExitGameTipPageUI)
public:
    engine::Ref<engine::Text> m_oTitleText, m_oContextText, m_oConfirmButtonText,
        m_oCancelButtonText;
    engine::Ref<engine::Button> confirmButton, cancelButton;

    void ClickConfirmButton();
    void ClickCancelButton();
    void Back() override { ClickCancelButton(); }

    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
};

}  // namespace game
