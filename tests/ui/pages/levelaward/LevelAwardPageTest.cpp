// The level-up rewards list and its claim dialog on the real templates and tables.

#include <memory>
#include <optional>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "engine/core/RectTransform.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/SimulatedHost.h"
#include "tests/ui/pages/task/TaskPageFixture.h"
#include "ui/pages/levelaward/AwardCell.h"
#include "ui/pages/levelaward/LevelAwardPageUI.h"
#include "ui/pages/levelaward/LevelAwardReceivePageUI.h"
#include "ui/pages/store/AwardTipPageUI.h"

namespace {

using namespace game;
using game::native::SimHostConfig;
using game::native::SimulatedHost;

// Drives the level award pages against a player record the test prepares. Tests call Reach to set
// the user level and its claimable rewards, open the list or the claim dialog, tap buttons, then
// read the outcome through Row, State and Award. OpenList has to run before Row, because Row works
// on the page kept in m_oList.
class LevelAwards : public page_test::PageFixture {
protected:
    LevelAwardPageUI* OpenList() {
        // Dialogs opened without a parent go beside the current page, as over the home page.
        engine::GameObject* home = engine::GameObject::CreateUI("Home", Canvas());
        Manager().SetCurrentView(home->AddComponent<LoadingView>());
        auto* page = Open<LevelAwardPageUI>(LevelAwardPageUI::kPath);
        m_oList = engine::Ref<LevelAwardPageUI>(page);
        return page;
    }
    // The visible row of user level `level`, if any.
    AwardCell* Row(int level) {
        // Searches only the row objects that exist under the scroll content, so a level scrolled
        // out of view gives null and callers assert on the result. The visibility check keeps out
        // a hidden cell that still holds an old level's data.
        engine::RectTransform* content = m_oList->m_oScrollView->content();
        for (int i = 0; content && i < content->childCount(); ++i) {
            auto* cell = content->GetChild(i)->gameObject()->GetComponent<AwardCell>();
            if (cell && cell->IsVisible() && cell->m_oItemData.UserLevelData.Id == level)
                return cell;
        }
        return nullptr;
    }
    // Shared pointers compare by identity, so the sprite checks hold only when the loader hands
    // out the same object for the same path.
    static std::shared_ptr<engine::Sprite> Sprite(const char* path) {
        return SpriteLoad::GetSprite(path);
    }
    // Looks the dialog up by node name at each call, so null means it is closed; tests use that
    // for both the open and the closed check.
    LevelAwardReceivePageUI* Dialog() {
        engine::GameObject* go = Node("LevelAwardReceivePage");
        return go ? go->GetComponent<LevelAwardReceivePageUI>() : nullptr;
    }
    // Reach user level `level` with every reward up to it claimable.
    void Reach(int level) {
        // Levels above the given one get no entry here. Reach(11) leaves eleven claimable rewards,
        // which is why claiming level 11 can be checked on its own.
        record->m_iUserLevel = level;
        for (int l = 1; l <= level; ++l)
            record->AddLevelAwardData({l, CAN_RECEIVE_STAT}, false, false);
    }
    // A level without an entry reads as NOT_RECEIVE_STAT, the same as one stored in that state.
    LevelAwardStat State(int level) {
        auto it = record->LevelAwardDatas().find(level);
        return it == record->LevelAwardDatas().end() ? NOT_RECEIVE_STAT : it->second->m_eStat;
    }
    // What the reward dialog shows, if one is open.
    std::optional<PropData> Award() {
        // The optional lets a test compare straight with a PropData: with no dialog open the
        // comparison fails instead of reading through a null pointer.
        engine::GameObject* go = Node("AwardTipPage");
        auto* tip = go ? go->GetComponent<AwardTipPageUI>() : nullptr;
        return tip ? std::optional<PropData>(tip->Data()) : std::nullopt;
    }
    // The fixture owns the host, so the returned reference lasts until the next call or the end of
    // the test.
    SimulatedHost& Host(const std::string& mode) {
        m_pHost = std::make_unique<SimulatedHost>(SimHostConfig::FromMode(mode));
        return *m_pHost;
    }

    engine::Ref<LevelAwardPageUI> m_oList;
    std::unique_ptr<SimulatedHost> m_pHost;
};

// Reach is not called, so the record stays as the fixture prepared it, which stands for a new
// player.
TEST_F(LevelAwards, ANewPlayerSeesLevelOneClaimableAtTheBottomAndTheRestLocked) {
    ASSERT_TRUE(OpenList());
    EXPECT_EQ(m_oList->m_oTitleText->text(), Text(TextKey::Level_Up_Rewards));
    AwardScrollView* list = m_oList->m_oScrollView.Get();
    // The entries run from level 100 down to level 1, which puts level 1 at the bottom of the
    // list.
    ASSERT_EQ(list->DataCount(), 100);
    EXPECT_EQ(list->ItemsSource().front().UserLevelData.Id, 100);
    EXPECT_EQ(list->ItemsSource().back().UserLevelData.Id, 1);
    // Centring on the last entry scrolls to the end of the list.
    EXPECT_FLOAT_EQ(list->scrollPosition(), list->maxScrollPosition());

    AwardCell* one = Row(1);
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->m_oAwardAssetButton->interactable());
    EXPECT_TRUE(one->m_oTipImage->gameObject()->activeSelf());
    EXPECT_EQ(one->m_oTipImage->sprite(), Sprite("Sprites/红点"));
    EXPECT_EQ(one->m_oAwardAssetButton->GetComponent<engine::Image>()->sprite(),
              Sprite("Sprites/矩形背景1"));
    // The two progress objects are alternatives: a reached level shows the fill, and the locked
    // rows below show the other one.
    EXPECT_TRUE(one->m_oProgressFillObj->activeSelf());
    EXPECT_FALSE(one->m_oProgressObj->activeSelf());
    EXPECT_EQ(one->m_oAwardCount->text(), "+100");
    EXPECT_EQ(one->m_oLevelTex->text(), "1");
    // Level 1 opens the first title: its badge and name show.
    const TitleScriptableData* title = ScriptableLoad::GetTitleData(1);
    ASSERT_TRUE(title);
    EXPECT_TRUE(one->m_oUserRankImage->gameObject()->activeSelf());
    EXPECT_EQ(one->m_oUserRankName->text(), Text(title->key));
    EXPECT_EQ(one->m_oUserRankImage->sprite(), Sprite(("Sprites/Badge/" + title->icon).c_str()));

    // Levels 2 to 4 sit just above level 1, so their rows are in view when the list stands at its
    // end.
    for (int level = 2; level <= 4; ++level) {
        AwardCell* row = Row(level);
        ASSERT_TRUE(row) << level;
        EXPECT_FALSE(row->m_oAwardAssetButton->interactable());
        EXPECT_FALSE(row->m_oTipImage->gameObject()->activeSelf());
        EXPECT_TRUE(row->m_oProgressObj->activeSelf());
        EXPECT_FALSE(row->m_oProgressFillObj->activeSelf());
        EXPECT_EQ(row->m_oAwardAssetButton->GetComponent<engine::Image>()->sprite(),
                  Sprite("Sprites/矩形背景2"));
        // Not the first level of its title: no badge, but the title's frame.
        EXPECT_FALSE(row->m_oUserRankImage->gameObject()->activeSelf());
        EXPECT_EQ(
            row->m_oLevelImage->sprite(),
            Sprite(("Sprites/LevelIcon/" + ScriptableLoad::GetTitleData(level)->icon).c_str()));
    }
    EXPECT_EQ(Row(3)->m_oAwardCount->text(), "X1");
}

TEST_F(LevelAwards, TheListOpensCentredOnTheUserLevel) {
    // The level must be set before the page opens, because the list picks its scroll position on
    // opening.
    Reach(50);
    ASSERT_TRUE(OpenList());
    AwardScrollView* list = m_oList->m_oScrollView.Get();
    // Entry i holds level 100 - i, so index 50 happens to be level 50; another level needs its
    // index worked out. Subtracting the scroll position turns the cell's middle from a place in
    // the content into one in the viewport.
    float centre = list->CellStart(50) + list->CellSize() / 2 - list->scrollPosition();
    EXPECT_NEAR(centre, list->viewportSize() / 2, 1.0f);
    ASSERT_TRUE(Row(50));
}

TEST_F(LevelAwards, ClaimingDirectlyPaysOnceAndTheRowShowsTheTick) {
    Reach(11);
    int gold = record->m_iGoldValue;
    ASSERT_TRUE(OpenList());
    AwardCell* row = Row(11);
    ASSERT_TRUE(row);
    Tap(row->m_oAwardAssetButton->gameObject());
    LevelAwardReceivePageUI* dialog = Dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_oCountText->text(), "+200");
    EXPECT_EQ(dialog->m_oIcon->sprite(), SpriteLoad::GetPropSprite(GOLD_TYPE));
    EXPECT_EQ(dialog->m_oTitleText->text(), Text(TextKey::You_got));

    int timerStats = 0;
    // Subscribing after the dialog is open leaves out whatever opening it may send. Only messages
    // carrying false are counted, and the claim must send exactly one.
    auto sub =
        Messenger::Default().Subscribe<bool>(EventChannel::SetTimerStat, [&](const bool& on) {
            if (!on)
                ++timerStats;
        });
    Tap(dialog->m_oReceiveButton->gameObject());
    EXPECT_FALSE(Dialog());
    EXPECT_EQ(record->m_iGoldValue, gold + 200);
    EXPECT_EQ(State(11), RECEIVED_STAT);
    // The gold is read through LoadData as well, so the payment must show up there and not only in
    // the record at hand.
    EXPECT_EQ(LocalGameData::LoadData()->m_iGoldValue, gold + 200);
    EXPECT_EQ(timerStats, 1);
    EXPECT_EQ(Award(), (PropData{GOLD_TYPE, 200, 50}));
    // The row is looked up afresh, so the check does not rely on the earlier cell still showing
    // level 11.
    ASSERT_TRUE(Row(11));
    EXPECT_EQ(Row(11)->m_oTipImage->sprite(), Sprite("Sprites/打钩"));
    EXPECT_FALSE(Row(11)->m_oAwardAssetButton->interactable());
}

// Pairs a host mode with the gold the claim must pay under it.
struct VideoCase {
    const char* mode;
    int paid;
};

class LevelAwardVideo : public LevelAwards, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(LevelAwardVideo, TheDoubledClaimPaysByTheVideoAndAlwaysClaims) {
    const VideoCase& c = GetParam();
    SimulatedHost& host = Host(c.mode);
    Reach(11);
    int gold = record->m_iGoldValue;
    auto* dialog = Open<LevelAwardReceivePageUI>("Prefabs/LevelAwardReceivePage");
    ASSERT_TRUE(dialog);
    // The dialog is opened without the list here, so the test itself supplies the prop type, the
    // amount and the level to claim.
    dialog->SetData({GOLD_TYPE, 200, 11});
    // The dialog closes itself during the test. The Ref then gives null, while the raw pointer
    // must no longer be used.
    engine::Ref<LevelAwardReceivePageUI> ref(dialog);
    Tap(dialog->m_oAdsButton->gameObject());
    EXPECT_TRUE(dialog->m_bIsClick);
    // While the video runs the dialog ignores its buttons.
    Tap(dialog->m_oReceiveButton->gameObject());
    Tap(dialog->exitButton->gameObject());
    EXPECT_TRUE(ref.Get());
    EXPECT_EQ(record->m_iGoldValue, gold);

    // Two seconds leave ample room for the 0.2 second answer and the closing that follows.
    world.Advance(2.0);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(host.CountOf("showRewardVideo"), 1u);
    EXPECT_EQ(record->m_iGoldValue, gold + c.paid);
    EXPECT_EQ(State(11), RECEIVED_STAT);
    EXPECT_EQ(Award(), (PropData{GOLD_TYPE, c.paid, 50}));
}

// The base reward is 200: a completed video pays 2 x 200 = 400, while a skipped one or one that
// cannot be shown pays the plain 200. The reward is marked received in all three cases.
INSTANTIATE_TEST_SUITE_P(Outcomes, LevelAwardVideo,
                         ::testing::Values(VideoCase{"complete,delay=0.2", 400},
                                           VideoCase{"skip,delay=0.2", 200},
                                           VideoCase{"noshow,delay=0.2", 200}));

TEST_F(LevelAwards, WithoutAnAnswerTheDialogTakesTapsAgainAfterThreeSeconds) {
    Host("silent");
    Reach(11);
    auto* dialog = Open<LevelAwardReceivePageUI>("Prefabs/LevelAwardReceivePage");
    ASSERT_TRUE(dialog);
    dialog->SetData({GOLD_TYPE, 200, 11});
    Tap(dialog->m_oAdsButton->gameObject());
    // The wait ends at 3 seconds: at 2.8 the dialog is still busy, and at 2.8 + 0.3 = 3.1 it is
    // free. Nothing has been claimed, so the reward stays claimable and the dialog stays open.
    world.Advance(2.8);
    EXPECT_TRUE(dialog->m_bIsClick);
    world.Advance(0.3);
    EXPECT_FALSE(dialog->m_bIsClick);
    EXPECT_EQ(State(11), CAN_RECEIVE_STAT);
    ASSERT_TRUE(Dialog());
}

TEST_F(LevelAwards, AVideoAnswerAfterTheDialogWentStillPaysTheClaim) {
    Host("complete,delay=1");
    Reach(11);
    int gold = record->m_iGoldValue;
    auto* dialog = Open<LevelAwardReceivePageUI>("Prefabs/LevelAwardReceivePage");
    ASSERT_TRUE(dialog);
    dialog->SetData({GOLD_TYPE, 200, 11});
    Tap(dialog->m_oAdsButton->gameObject());
    // The dialog goes before the answer arrives at 1 second, so the doubled payment of 400 must
    // not depend on the dialog still existing.
    dialog->Destroy();
    world.Advance(3.0);
    EXPECT_EQ(record->m_iGoldValue, gold + 400);
    EXPECT_EQ(State(11), RECEIVED_STAT);
}

TEST_F(LevelAwards, ARowWithoutATitleLogsAndKeepsTheRest) {
    ASSERT_TRUE(OpenList());
    // Level 1 is chosen because its badge shows, so finding the badge hidden afterwards proves
    // that the update turned it off.
    AwardCell* row = Row(1);
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->m_oUserRankImage->gameObject()->activeSelf());
    engine::log::Capture log;
    // Level 150 lies beyond the 100 listed levels and has no title. The level and the count must
    // still be filled in after the error is logged.
    row->UpdateContent({UserLevelScriptableData{150, 0, 70, 30}});
    EXPECT_TRUE(log.Contains("Title get error:150"));
    EXPECT_EQ(row->m_oLevelTex->text(), "150");
    EXPECT_EQ(row->m_oAwardCount->text(), "+70");
    EXPECT_FALSE(row->m_oUserRankImage->gameObject()->activeSelf());
}

}  // namespace
