// The reward dialog: what it shows, the banner room it makes, and that closing it lets a
// paused level run again.

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "config/ui/SpriteLoad.h"
#include "tests/ui/pages/store/StorePageFixture.h"

namespace {

using namespace game;
using pages_test::MetaPageFixture;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class Award : public MetaPageFixture {};

// Gold is the one type with a plus sign: 100 gold reads "+100", while 20 energy reads "X20".
TEST_F(Award, ShowsPlusForGoldAndXForEverythingElse) {
    struct Case {
        PropData data;
        const char* count;
    };
    for (const Case& c :
         {Case{{GOLD_TYPE, 100, 50}, "+100"}, Case{{MAGNIFYING_PROP_TYPE, 1, 50}, "X1"},
          Case{{ENERGY_TYPE, 20, 50}, "X20"}}) {
        AwardTipPageUI* page = pagekit::ShowAward(c.data);
        ASSERT_TRUE(page);
        // The dialog gets one frame before its texts and icon are read.
        world.RunFrames(1);
        EXPECT_EQ(TextOf(page->m_oCountText), c.count);
        EXPECT_EQ(page->m_oIcon->sprite(), SpriteLoad::GetPropSprite(c.data.m_eType));
        EXPECT_EQ(TextOf(page->m_oTitleText), TextOf("Reward"));
        EXPECT_EQ(TextOf(page->m_oContentText), TextOf("You_got"));
        EXPECT_EQ(TextOf(page->m_oConfirmButtonText), TextOf("Confirm"));
        // Shown over the current page, with the dimming mask behind it.
        EXPECT_EQ(page->Parent(), m_pCanvas);
        EXPECT_TRUE(page->transform()->Find(UIView::kMaskName));
        page->UpdateContent("changed");
        EXPECT_EQ(TextOf(page->m_oContentText), "changed");
        // Closed within the round, so the next reward starts without an older dialog on the
        // canvas.
        page->Destroy();
    }
}

TEST_F(Award, EitherButtonClosesItAndTheLevelTimerRunsAgain) {
    // Collects each value sent on the channel. Comparing the whole list checks the number of
    // messages as well as their value, so a dialog that announced its closing twice would fail.
    std::vector<bool> timer;
    auto sub = Messenger::Default().Subscribe<bool>(
        EventChannel::SetTimerStat, [&](const bool& stat) { timer.push_back(stat); });
    for (int which = 0; which < 2; ++which) {
        // Without this the second round would still hold the first one's message.
        timer.clear();
        engine::Ref<AwardTipPageUI> page(pagekit::ShowAward({GOLD_TYPE, 10, 50}));
        world.RunFrames(2);
        Tap(which == 0 ? page->exitButton : page->confirmButton);
        EXPECT_FALSE(page.Get());
        EXPECT_EQ(timer, std::vector<bool>{false});
    }
    // The handler refers to a local vector, so it must be gone before the test returns.
    sub->Dispose();
}

TEST_F(Award, TheDialogGrowsByTheNativeBannerItIsAnswered) {
    auto& host = Host("complete,delay=0.05,banner=1080x300");
    // Sets the pixel width from which the banner's size is converted to canvas units, so it has to
    // come before the dialog is shown.
    engine::Screen::SetSize(1080, 1920);
    engine::Ref<AwardTipPageUI> page(pagekit::ShowAward({GOLD_TYPE, 10, 50}));
    ASSERT_TRUE(page.Get());
    world.RunFrames(1);
    ASSERT_EQ(host.CountOf("showNativeBanner"), 1u);
    auto* dialog = page->transform()->FindDeep("Dialog")->gameObject()->rectTransform();
    // A copy taken before the banner's answer, due after 0.05 seconds, has changed the dialog; the
    // 0.2 seconds below let it arrive.
    engine::Rect before = dialog->rect();
    world.Advance(0.2);
    // 1080 × 720 / 1080 = 720 wide at least; 300 × 720 / 1080 = 200 higher.
    EXPECT_FLOAT_EQ(dialog->rect().width, std::max(before.width, 720.0f));
    EXPECT_FLOAT_EQ(dialog->rect().height, before.height + 200.0f);
    EXPECT_EQ(host.CountOf("resetNativeBannerPos"), 1u);
    page->Destroy();
    // Destroying the dialog must take the native banner away too, as it is drawn by the host and
    // not by the canvas.
    EXPECT_EQ(host.CountOf("hideNativeBanner"), 1u);
}

TEST_F(Award, ABannerAnswerOutsideTheScreenIsClampedToIt) {
    auto& host = Host("complete,delay=0.05");
    // The largest 32-bit integer and a negative height stand for an answer no screen can satisfy.
    // The width is cut to the screen's, which is 720 canvas units, and the height to 0, so the
    // dialog keeps its height.
    host.config().m_iBannerWidth = 2147483647;
    host.config().m_iBannerHeight = -300;
    engine::Ref<AwardTipPageUI> page(pagekit::ShowAward({GOLD_TYPE, 10, 50}));
    world.RunFrames(1);
    auto* dialog = page->transform()->FindDeep("Dialog")->gameObject()->rectTransform();
    engine::Rect before = dialog->rect();
    world.Advance(0.2);
    // Shows that the answer was handled; otherwise an unchanged height could just mean that none
    // had come yet.
    ASSERT_EQ(host.CountOf("resetNativeBannerPos"), 1u);                    // answered
    EXPECT_FLOAT_EQ(dialog->rect().width, std::max(before.width, 720.0f));  // the screen's width
    EXPECT_FLOAT_EQ(dialog->rect().height, before.height);                  // no negative room
}

TEST_F(Award, ABannerAnswerAfterTheDialogIsGoneTouchesNothing) {
    auto& host = Host("complete,delay=0.3");
    engine::Ref<AwardTipPageUI> page(pagekit::ShowAward({GOLD_TYPE, 10, 50}));
    world.RunFrames(1);
    // Destroyed after the banner was asked for but before the 0.3 seconds are over, so the answer
    // finds no dialog.
    page->Destroy();
    world.Advance(0.5);
    EXPECT_EQ(host.CountOf("resetNativeBannerPos"), 0u);
}

}  // namespace
