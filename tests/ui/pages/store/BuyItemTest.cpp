// The buy dialog of a prop's "+" button: opened through the level's hook, it sells one prop for
// gold or a video, and every way out lets the paused level timer run again.

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "config/ui/SpriteLoad.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameplayHooks.h"
#include "gameplay/PropItem.h"
#include "tests/ui/pages/store/StorePageFixture.h"
#include "ui/pages/store/BuyItemTipPageUI.h"

namespace {

using namespace game;
using pages_test::MetaPageFixture;

// Records what the dialog tells the rest of the game: timer messages, stock messages and the
// free-count callback. The lists and the sum start empty for each test, because gtest builds a new
// fixture every time.
class BuyItem : public MetaPageFixture {
protected:
    BuyItem() {
        // The two subscriptions differ: timer messages are picked by channel and type, stock
        // messages by type alone.
        m_oTimerSub = Messenger::Default().Subscribe<bool>(
            EventChannel::SetTimerStat, [this](const bool& stat) { m_lTimer.push_back(stat); });
        m_oStockSub = Messenger::Default().Subscribe<PropData>(
            [this](const PropData& d) { m_lStock.push_back(d); });
    }
    // Both handlers hold a pointer to this fixture, so they are removed before its members go.
    ~BuyItem() override {
        m_oTimerSub->Dispose();
        m_oStockSub->Dispose();
    }
    // As a prop's "+" button asks for it.
    BuyItemTipPageUI* OpenFor(ItemType kind, int freeCount = 0, int price = 50) {
        BuyItemRequest request;
        // The amount is left at 0, which the dialog has to turn into 1.
        request.m_oPropData = PropData{kind, 0, price};
        // Adds up the numbers passed in, so 0 after a purchase means no free purchase was
        // reported, and 1 fits a single report of one.
        request.m_oFreeCountCallback = [this](int n) { m_iCallbackSum += n; };
        request.m_iFreeCount = freeCount;
        request.m_sItemName = "Prop_Shake";
        request.m_sDescribe = "Prop_Shake_Describe";
        GameplayHooks::Get().openBuyItem(request);
        world.RunFrames(2);
        // The last dialog found on the canvas is taken as the new one, so tests close the previous
        // dialog before opening another. With none found the handle stays null and the caller's
        // ASSERT stops the test.
        auto list = m_pCanvas->gameObject()->GetComponentsInChildren<BuyItemTipPageUI>();
        m_oDialog = engine::Ref<BuyItemTipPageUI>(list.empty() ? nullptr : list.back());
        return m_oDialog.Get();
    }

    std::shared_ptr<IDisposable> m_oTimerSub, m_oStockSub;
    std::vector<bool> m_lTimer;
    std::vector<PropData> m_lStock;
    int m_iCallbackSum = 0;
    engine::Ref<BuyItemTipPageUI> m_oDialog;
};

TEST_F(BuyItem, TheHookOpensTheDialogForOneOfTheProp) {
    BuyItemTipPageUI* page = OpenFor(SHAKE_PROP_TYPE);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Data().m_oPropData.m_iCount, 1);  // an amount of 0 sells 1
    EXPECT_EQ(TextOf(page->m_oTitleText), TextOf("Buy"));
    EXPECT_EQ(TextOf(page->m_oLeftButtonText), TextOf("Free"));
    EXPECT_EQ(TextOf(page->m_oContentText), TextOf("Prop_Shake"));
    EXPECT_EQ(TextOf(page->m_oDescribe), TextOf("Prop_Shake_Describe"));
    EXPECT_EQ(TextOf(page->m_oPriceText), "50");
    EXPECT_EQ(page->m_oIcon->sprite(), SpriteLoad::GetPropSprite(SHAKE_PROP_TYPE));
    // With no video purchase made yet the left button is usable and has its normal pictures; the
    // second half of the test expects the other set.
    EXPECT_TRUE(page->leftButton->interactable());
    EXPECT_EQ(page->m_oADSIcon->sprite(), SpriteLoad::GetSprite("Sprites/看广告"));
    EXPECT_EQ(page->leftButton->GetComponent<engine::Image>()->sprite(),
              SpriteLoad::GetSprite("Sprites/按钮5"));
    EXPECT_TRUE(page->transform()->Find(UIView::kMaskName));

    // One video purchase per prop and level.
    page->Destroy();
    // A free count of 1 means the video purchase has been used, so the button is disabled and both
    // its pictures change.
    page = OpenFor(SHAKE_PROP_TYPE, 1);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->leftButton->interactable());
    EXPECT_EQ(page->m_oADSIcon->sprite(), SpriteLoad::GetSprite("Sprites/看广告1"));
    EXPECT_EQ(page->leftButton->GetComponent<engine::Image>()->sprite(),
              SpriteLoad::GetSprite("Sprites/按钮3"));
}

TEST_F(BuyItem, ClosingLetsTheLevelTimerRunAgain) {
    ASSERT_TRUE(OpenFor(TIME_FREEZE_PROP_TYPE));
    Tap(m_oDialog->exitButton);
    EXPECT_FALSE(m_oDialog.Get());
    EXPECT_EQ(m_lTimer, std::vector<bool>{false});
}

TEST_F(BuyItem, GoldPurchase) {
    // One coin below the price of 50. The purchase must be refused with a toast, leaving the
    // dialog open and the stock unchanged.
    Record().m_iGoldValue = 49;
    Record().m_iShakePropCount = 0;
    ASSERT_TRUE(OpenFor(SHAKE_PROP_TYPE));
    Tap(m_oDialog->rightButton);
    EXPECT_EQ(LastToast(), TextOf("Insufficient_coins_watching_Ads"));
    EXPECT_TRUE(m_oDialog.Get());
    EXPECT_EQ(Record().m_iShakePropCount, 0);

    // Exactly the price is enough: 50 - 50 leaves 0 gold and the stock goes from 0 to 1.
    Record().m_iGoldValue = 50;
    Tap(m_oDialog->rightButton);
    EXPECT_FALSE(m_oDialog.Get());
    EXPECT_EQ(Record().m_iGoldValue, 0);
    EXPECT_EQ(Record().m_iShakePropCount, 1);
    EXPECT_EQ(m_lStock, (std::vector<PropData>{{SHAKE_PROP_TYPE, 1, 50}}));
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(TextOf(Awards()[0]->m_oCountText), "X1");
    // Buying closes the buy dialog without a timer message, because the reward dialog takes its
    // place. The single false comes when that one is closed, so the countdown does not run behind
    // it.
    EXPECT_TRUE(m_lTimer.empty());  // still paused under the reward dialog
    Tap(Awards()[0]->confirmButton);
    EXPECT_EQ(m_lTimer, std::vector<bool>{false});
    // Paying with gold must not use up the video purchase.
    EXPECT_EQ(m_iCallbackSum, 0);
}

TEST_F(BuyItem, AVideoPurchaseClosesAtOnceAndPaysWhenTheAnswerComes) {
    Record().m_iMagnifyingPropCount = 0;
    ASSERT_TRUE(OpenFor(MAGNIFYING_PROP_TYPE));
    // The dialog is gone before the video's outcome is known, so the payment cannot depend on the
    // page still being there.
    Tap(m_oDialog->leftButton);
    EXPECT_FALSE(m_oDialog.Get());
    EXPECT_EQ(Record().m_iMagnifyingPropCount, 0);
    // Long enough for the host's answer to arrive; the prop, the callback and the stock message
    // are all expected after it and not before.
    world.Advance(1.2);
    EXPECT_EQ(Record().m_iMagnifyingPropCount, 1);
    EXPECT_EQ(m_iCallbackSum, 1);
    EXPECT_EQ(m_lStock, (std::vector<PropData>{{MAGNIFYING_PROP_TYPE, 1, 50}}));
    ASSERT_EQ(Awards().size(), 1u);
    Tap(Awards()[0]->exitButton);
    EXPECT_EQ(m_lTimer, std::vector<bool>{false});
}

TEST_F(BuyItem, AVideoNotWatchedGrantsNothingAndTheTimerRunsAgain) {
    Host("skip,delay=0.1");
    Record().m_iMagnifyingPropCount = 0;
    ASSERT_TRUE(OpenFor(MAGNIFYING_PROP_TYPE));
    m_oDialog->ClickVideo();
    world.Advance(1.5);
    EXPECT_EQ(Record().m_iMagnifyingPropCount, 0);
    EXPECT_EQ(m_iCallbackSum, 0);
    EXPECT_TRUE(Awards().empty());
    // No reward dialog appears here, so nothing else would release the timer: the false has to
    // follow from the unwatched video itself.
    EXPECT_EQ(m_lTimer, std::vector<bool>{false});
}

// The whole way in a level: the prop's "+" pauses the countdown, the dialog's close resumes it.
TEST_F(BuyItem, InALevelThePlusButtonPausesTheCountdownAndClosingResumesIt) {
    // Level and stock are set before the page is created, since it reads them while it is built. A
    // stock of 0 is what makes the "+" button show.
    Record().m_iGameLevel = 12;
    Record().m_iShakePropCount = 0;
    auto* game = dynamic_cast<GamePageUI*>(
        ApplicationContext::Instance().GetUIView("Prefabs/GamePage", m_pCanvas));
    ASSERT_TRUE(game);
    engine::Ref<GamePageUI> gameRef(game);
    ApplicationContext::Instance().Manager()->SetCurrentView(game);
    world.Advance(3);
    PropItem* shake = nullptr;
    // The level has several prop items, so the right one is found by its type, not by its
    // position.
    for (PropItem* p : game->gameObject()->GetComponentsInChildren<PropItem>())
        if (p->m_oPropData.m_eType == SHAKE_PROP_TYPE)
            shake = p;
    ASSERT_TRUE(shake);
    ASSERT_TRUE(Shown(shake->m_oAddButton));
    ASSERT_FALSE(game->m_bIsPause);
    Tap(shake->m_oAddButton);
    EXPECT_TRUE(game->m_bIsPause);
    // Compared for exact equality after 2.5 seconds: while paused the time must not change at all,
    // not even by one frame.
    float left = game->m_fGameTime;
    world.Advance(2.5);
    EXPECT_EQ(game->m_fGameTime, left);
    auto dialogs = m_pCanvas->gameObject()->GetComponentsInChildren<BuyItemTipPageUI>();
    ASSERT_EQ(dialogs.size(), 1u);
    engine::Ref<BuyItemTipPageUI> dialog(dialogs[0]);
    EXPECT_EQ(TextOf(dialog->m_oContentText), TextOf(shake->m_sItemName.c_str()));
    Tap(dialog->exitButton);
    EXPECT_FALSE(dialog.Get());
    ASSERT_TRUE(gameRef.Get());
    EXPECT_FALSE(game->m_bIsPause);
    // The same stretch of time as before, now with the pause lifted, must bring the countdown
    // below the remembered value.
    world.Advance(2.5);
    EXPECT_LT(game->m_fGameTime, left);

    // Bought for gold: the button shows the new stock and the countdown runs once the reward
    // dialog is closed.
    Record().m_iGoldValue = 500;
    Tap(shake->m_oAddButton);
    dialogs = m_pCanvas->gameObject()->GetComponentsInChildren<BuyItemTipPageUI>();
    ASSERT_EQ(dialogs.size(), 1u);
    Tap(dialogs[0]->rightButton);
    // The item's own label is read, which shows that the purchase reached the level page and not
    // just the record.
    EXPECT_EQ(TextOf(shake->m_oCountText), "1");
    // The buy dialog has closed but the reward dialog is open, so the level has to stay paused
    // until that is confirmed.
    EXPECT_TRUE(game->m_bIsPause);
    ASSERT_EQ(Awards().size(), 1u);
    Tap(Awards()[0]->confirmButton);
    EXPECT_FALSE(game->m_bIsPause);

    // One video purchase per prop and level: after it, the dialog offers gold only.
    Tap(shake->m_oIconButton);
    ASSERT_TRUE(Shown(shake->m_oAddButton));
    Tap(shake->m_oAddButton);
    dialogs = m_pCanvas->gameObject()->GetComponentsInChildren<BuyItemTipPageUI>();
    ASSERT_EQ(dialogs.size(), 1u);
    Tap(dialogs[0]->leftButton);
    world.Advance(1.2);
    // The item itself keeps the count, raised through the callback it passed with the request. It
    // hands the count over again on the next opening, which is why the last dialog's video button
    // is disabled.
    EXPECT_EQ(shake->m_iFreeCount, 1);
    EXPECT_EQ(TextOf(shake->m_oCountText), "1");
    ASSERT_EQ(Awards().size(), 1u);
    Tap(Awards()[0]->confirmButton);
    EXPECT_FALSE(game->m_bIsPause);
    // Uses up the prop won by video, so that the dialog can be opened a third time.
    Tap(shake->m_oIconButton);
    Tap(shake->m_oAddButton);
    dialogs = m_pCanvas->gameObject()->GetComponentsInChildren<BuyItemTipPageUI>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(dialogs[0]->leftButton->interactable());
}

}  // namespace
