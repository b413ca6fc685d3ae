/*
 * Runs the treasure chest page: it offers either a free opening or one paid for by a video, shows
 * the remaining cooldown and pays the prize. The state lives in the LocalGameData record; a
 * once-a-second sequence only reads the countdown and repaints it. Both ways of opening note the
 * opening in the record with UpdateTreasureTime, then call PayPrize, then destroy the page. Since
 * the page can disappear during these steps or while a video plays, they hold a Ref to it and test
 * that before touching it. m_bIsClick marks a video in progress and blocks both a second request
 * and the exit button.
 */
#include "ui/pages/chest/TreasureBoxPageUI.h"

#include <cstdio>
#include <string>
#include <type_traits>

#include "app/shell/AppManager.h"
#include "config/Localization.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/Bind.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "net/AliLogConst.h"
#include "ui/pages/store/AwardTipPageUI.h"
#include "ui/pages/store/PageKit.h"

namespace game {

using namespace engine;

namespace {

constexpr int kFallbackRow = 2;

// Takes a handle to a GameObject or to a component and does nothing when it is empty. The choice
// is made at compile time, so each instantiation contains only the call that fits its type.
template <class T>
void SetActive(const Ref<T>& ref, bool active) {
    if (T* c = ref.Get()) {
        if constexpr (std::is_same_v<T, GameObject>)
            c->SetActive(active);
        else
            c->gameObject()->SetActive(active);
    }
}

}  // namespace

void TreasureBoxPageUI::Reflect(FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("leftButton", leftButton);
    v.Visit("rightButton", rightButton);
    v.Visit("m_oTimeObj", m_oTimeObj);
    v.Visit("m_oTreasureBoxTimeText", m_oTreasureBoxTimeText);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oOpenButtonText", m_oOpenButtonText);
    v.Visit("m_oShortenTimeButtonText", m_oShortenTimeButtonText);
}

void TreasureBoxPageUI::Awake() {
    UIView::Awake();
    pagekit::SetCaption(m_oTitleText, TextKey::Treasure_Chest);
    pagekit::SetCaption(m_oOpenButtonText, TextKey::direct_Open);
    if (Text* t = m_oShortenTimeButtonText.Get())
        t->SetFontSize(CurrentLanguage() == static_cast<int>(Localization::EN_US) ? 22 : 28);
    pagekit::SetCaption(m_oShortenTimeButtonText, TextKey::Shorten_Time);
    pagekit::Bind(exitButton, this, &TreasureBoxPageUI::ClickExit);
    pagekit::Bind(leftButton, this, &TreasureBoxPageUI::ClickOpen);
    pagekit::Bind(rightButton, this, &TreasureBoxPageUI::ClickVideo);
    UpdateButtons();
    // The endless one-second sequence must exist before the direct UpdateTime call below, because
    // that call pauses it when the countdown is already at zero. The direct call also fills the
    // text without waiting for the first second.
    m_oUpdateTime = tweening::NewSequence();
    m_oUpdateTime.AppendInterval(1.0f)
        .AppendCallback(engine::Bind<&TreasureBoxPageUI::UpdateTime>(this))
        .SetLoops(-1)
        .SetTarget(this);
    UpdateTime();
}

void TreasureBoxPageUI::OnDestroy() {
    UIView::OnDestroy();
    m_oUpdateTime.Kill();
    m_oFallback.Kill();
}

// The free button and the pair of video button and countdown exclude each other. The choice
// follows m_bTreasureCanOpen alone, not the seconds left.
void TreasureBoxPageUI::UpdateButtons() {
    bool ready = LocalGameData::Instance().m_bTreasureCanOpen;
    SetActive(leftButton, ready);
    SetActive(rightButton, !ready);
    SetActive(m_oTimeObj, !ready);
}

// Does not count down itself; it shows the value the record holds. At zero or below it refreshes
// the buttons, clamps the value so that no negative time is formatted, and pauses its own
// sequence.
void TreasureBoxPageUI::UpdateTime() {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iTreasureDeltaTime <= 0) {
        UpdateButtons();
        record.m_iTreasureDeltaTime = 0;
        m_oUpdateTime.Pause();
    }
    pagekit::SetFitted(m_oTreasureBoxTimeText.Get(), FormatCountdown(record.m_iTreasureDeltaTime));
}

// Minutes are the total minutes less those in full hours: 3725 seconds give 1 hour, 62 - 60 = 2
// minutes and 5 seconds, so "01:02:05". Expects a value of zero or more.
std::string TreasureBoxPageUI::FormatCountdown(int seconds) {
    int hours = seconds / 3600;
    int minutes = seconds / 60 - hours * 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds % 60);
    return text;
}

// Refuses once three openings are recorded, since 3 > 3 - 1. The opening is noted before the prize
// is paid.
void TreasureBoxPageUI::ClickOpen() {
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iTreasureOpenCount > kOpeningsPerDay - 1) {
        pagekit::ToastKey(TextKey::treasure_used_up);
        return;
    }
    record.UpdateTreasureTime();
    pagekit::ClickSound();
    // PayPrize opens the award dialog and changes the record, so the page is reached through a
    // handle afterwards instead of through this.
    Ref<TreasureBoxPageUI> self(this);
    PayPrize();
    if (TreasureBoxPageUI* p = self.Get())
        p->Destroy();
}

// The flag is set before the daily limit is tested, so the refusal has to clear it again;
// otherwise the exit button would stay dead.
void TreasureBoxPageUI::ClickVideo() {
    if (m_bIsClick) {
        pagekit::ToastKey(TextKey::Operate_too_fast);
        return;
    }
    m_bIsClick = true;
    if (LocalGameData::Instance().m_iTreasureOpenCount >= kOpeningsPerDay) {
        pagekit::ToastKey(TextKey::treasure_used_up);
        m_bIsClick = false;
        return;
    }
    Ref<TreasureBoxPageUI> self(this);
    // The fallback only gives the buttons back. It pays nothing, and the result callback does not
    // look at the flag, so a result that comes later is still handled.
    m_oFallback = pagekit::StartFallback(this, [self] {
        if (TreasureBoxPageUI* p = self.Get())
            p->m_bIsClick = false;
    });
    pagekit::ClickSound();
    pagekit::Report(net::AliLogConst::AD_BOX, "start");
    // The callback captures the handle and not this. Reporting, the record and the static PayPrize
    // need no page, so a completed video pays even when the page has gone.
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self](const native::VideoResult& result) {
            if (result.isVideoComplete()) {
                pagekit::Report(net::AliLogConst::AD_BOX, "success");
                LocalGameData::Instance().UpdateTreasureTime();
                PayPrize();
            } else {
                pagekit::Report(net::AliLogConst::AD_BOX, "fail");
                pagekit::ToastKey(TextKey::Nothing);
            }
            if (TreasureBoxPageUI* p = self.Get()) {
                // Stops the fallback before the page is destroyed, as the result has now arrived.
                p->m_oFallback.Kill();
                p->m_bIsClick = false;
                p->Destroy();
            }
        }));
}

// Ignored while a video is pending; the home page's Back presses this same button and so is held
// off too.
void TreasureBoxPageUI::ClickExit() {
    if (m_bIsClick)
        return;
    pagekit::ClickSound();
    Destroy();
}

void RegisterChestPageComponents() {
    engine::ComponentRegistry::Instance().Add<TreasureBoxPageUI>();
}

// Hands the record's odds, the table size and the drawn number to PickRow. The result indexes the
// table in PayPrize, so it must stay below that size.
int TreasureBoxPageUI::PrizeRow(int drawn) {
    const LocalGameData& record = LocalGameData::Instance();
    return pagekit::PickRow(record.TreasureBoxProbability(), record.TreasureBoxData().size(), drawn,
                            kFallbackRow);
}

void TreasureBoxPageUI::PayPrize() {
    LocalGameData& record = LocalGameData::Instance();
    // The prize is copied out of the table, so the dialog and the record get the same type and
    // count from a single draw.
    const PropData prize =
        record.TreasureBoxData()[static_cast<size_t>(PrizeRow(pagekit::DrawNumber()))];
    pagekit::ShowAward(PropData{prize.m_eType, prize.m_iCount, 50});
    record.UpdateItemData(prize.m_eType, prize.m_iCount);
}

}  // namespace game
