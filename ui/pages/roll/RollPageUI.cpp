/*
 * Runs the daily lucky draw. The prize row is drawn before the wheel moves, the turn is computed
 * to suit it, and the prize is paid when the turn completes. The first spin of the day is free and
 * later ones need a reward video watched to its end. m_bIsClick locks the page from the tap until
 * the payout, and m_iTurnRow holds the row still owed during a turn, or -1, so that OnDestroy can
 * settle it.
 */
#include "ui/pages/roll/RollPageUI.h"

#include <random>
#include <string>

#include "app/shell/AppManager.h"
#include "config/Localization.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "ui/pages/store/PageKit.h"

namespace game {

using namespace engine;

namespace {

constexpr int kFallbackRow = 5;

float DrawOffset() {
    // One generator is seeded on first use and kept for later spins. The offset only varies where
    // the wheel stops; the prize is already chosen by then.
    static std::mt19937 random{std::random_device{}()};
    return std::uniform_real_distribution<float>(-22.5f, 22.5f)(random);
}

}  // namespace

void RollPageUI::Reflect(FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("rollButton", rollButton);
    v.Visit("m_oRollOver", m_oRollOver);
    v.Visit("m_oRollTitleText", m_oRollTitleText);
    v.Visit("m_oRollDescribeText", m_oRollDescribeText);
    v.Visit("m_oRollCountText", m_oRollCountText);
    v.Visit("m_oRollOverText", m_oRollOverText);
    v.Visit("m_oRoll", m_oRoll);
    v.Visit("m_oADSIcon", m_oADSIcon);
}

void RollPageUI::Awake() {
    UIView::Awake();
    pagekit::Bind(exitButton, this, &RollPageUI::ClickExit);
    pagekit::Bind(rollButton, this, &RollPageUI::ClickRoll);
    if (Transform* wheel = m_oRoll.Get())
        wheel->SetLocalEulerAngles(Vec3(0));
    UpdateView();
}

void RollPageUI::UpdateView() {
    int used = LocalGameData::Instance().m_iLotteryCount;
    pagekit::SetCaption(m_oRollTitleText, TextKey::Lucky_Draw);
    Image* over = m_oRollOver.Get();
    Button* roll = rollButton.Get();
    // The same limit as in ClickRoll, written differently. With a limit of 5, a count of 5 shows
    // the come-back text, while 4 still offers a spin and reads "4/5".
    if (used > kSpinsPerDay - 1) {
        if (over)
            over->gameObject()->SetActive(true);
        // These sizes hold for languages without a case of their own below.
        float describeSize = 22, overSize = 28;
        switch (static_cast<Localization>(CurrentLanguage())) {
            case Localization::ZH_CN:
                describeSize = 38, overSize = 38;
                break;
            case Localization::EN_US:
                describeSize = 38, overSize = 22;
                break;
            default:
                break;
        }
        if (Text* t = m_oRollDescribeText.Get())
            t->SetFontSize(describeSize);
        if (Text* t = m_oRollOverText.Get())
            t->SetFontSize(overSize);
        pagekit::SetCaption(m_oRollOverText, TextKey::Come_back_tomorrow);
        if (roll)
            roll->gameObject()->SetActive(false);
        return;
    }
    if (over)
        over->gameObject()->SetActive(false);
    if (roll)
        roll->gameObject()->SetActive(true);
    // The icon announces the video, so it stays hidden for the free first spin.
    if (GameObject* ads = m_oADSIcon.Get())
        ads->SetActive(used > 0);
    pagekit::SetCaption(m_oRollDescribeText, TextKey::Spin);
    pagekit::SetFitted(m_oRollCountText.Get(),
                       " " + std::to_string(used) + "/" + std::to_string(kSpinsPerDay));
}

void RollPageUI::ClickRoll() {
    if (m_bIsClick) {
        pagekit::ToastKey(TextKey::Operate_too_fast);
        return;
    }
    LocalGameData& record = LocalGameData::Instance();
    if (record.m_iLotteryCount >= kSpinsPerDay) {
        pagekit::ToastKey(TextKey::lucky_draws_used_up);
        return;
    }
    // Set before the video or the wheel starts, so a second tap meanwhile gets only the toast.
    m_bIsClick = true;
    pagekit::ClickSound();
    if (record.m_iLotteryCount == 0) {
        record.UpdateLottery(1, true);
        Spin();
        return;
    }
    // The page can be destroyed while the video plays, so the callback holds a reference and not
    // the bare pointer.
    Ref<RollPageUI> self(this);
    native::AppNative::getInstance().showRewardVideo(
        AppManager::PushADSCallBack([self](const native::VideoResult& result) {
            RollPageUI* page = self.Get();
            // A video broken off costs no spin and pays nothing; only the lock is lifted.
            if (!result.isVideoComplete()) {
                if (page)
                    page->m_bIsClick = false;
                return;
            }
            if (page) {
                page->Spin();
            } else {
                // The page went while the video played: the spin it paid for is paid out unturned.
                PayPrize(PrizeRow(pagekit::DrawNumber()), true);
            }
            LocalGameData::Instance().UpdateLottery(1, true);
        }));
}

void RollPageUI::Spin() {
    int row = PrizeRow(pagekit::DrawNumber());
    float turn = TurnDegrees(row, DrawOffset());
    Transform* wheel = m_oRoll.Get();
    Ref<RollPageUI> self(this);
    // The owed row is cleared before paying, so OnDestroy cannot pay it a second time. The page is
    // looked up again after the payout because it may have gone in between.
    auto done = [self, row] {
        if (RollPageUI* p = self.Get())
            p->m_iTurnRow = -1;
        PayPrize(row, true);
        if (RollPageUI* p = self.Get()) {
            p->m_bIsClick = false;
            p->UpdateView();
        }
    };
    // With no wheel to turn, the prize is paid at once.
    if (!wheel) {
        done();
        return;
    }
    m_iTurnRow = row;
    // The duration grows with the turn: a value of 1000 takes 5 seconds. The easing slows the
    // wheel towards its stop.
    m_oTurn =
        tweening::RotateLocal(wheel, Vec3(0, 0, -turn), turn / 200.0f, tweening::RotateMode::Fast);
    m_oTurn.SetEase(tweening::Ease::OutCubic).OnComplete(done);
}

void RollPageUI::PayPrize(int row, bool showAward) {
    LocalGameData& record = LocalGameData::Instance();
    // The row is used as an index unchecked, so it must lie within the prize list. The entry is
    // copied before the record is updated.
    const PropData prize = record.PrizeData()[static_cast<size_t>(row)];
    record.UpdateItemData(prize.m_eType, prize.m_iCount);
    if (showAward)
        pagekit::ShowAward(PropData{prize.m_eType, prize.m_iCount, 50});
}

void RollPageUI::OnDestroy() {
    UIView::OnDestroy();
    // A spin already counted is paid even when the page goes before the wheel stops.
    if (m_iTurnRow < 0)
        return;
    int row = m_iTurnRow;
    m_iTurnRow = -1;
    // The completion handler pays without looking at m_iTurnRow, so the tween has to be stopped
    // before the prize is paid here.
    m_oTurn.Kill();
    // No reward dialog when the whole interface is going (the program ends).
    engine::Transform* parent = transform()->parent();
    // The flag affects the dialog only; the prize reaches the record either way.
    PayPrize(row, parent && !parent->gameObject()->IsDestroying());
}

void RollPageUI::ClickExit() {
    // Leaving is refused during the video as well as during the turn, since both hold the lock.
    if (m_bIsClick) {
        pagekit::ToastKey(TextKey::Lucky_draw_underway);
        return;
    }
    pagekit::ClickSound();
    Destroy();
}

void RegisterRollPageComponents() {
    engine::ComponentRegistry::Instance().Add<RollPageUI>();
}

// Turned spins and the payout for a vanished page both choose their row here, so they share the
// same odds.
int RollPageUI::PrizeRow(int drawn) {
    const LocalGameData& record = LocalGameData::Instance();
    return pagekit::PickRow(record.PrizeProbability(), record.PrizeData().size(), drawn,
                            kFallbackRow);
}

}  // namespace game
