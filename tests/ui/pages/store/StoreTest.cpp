// The store page on its real template: the entries it is written with, the free counters over a
// new day, video and gold purchases, the busy flag and its fallback, and answers that arrive
// after the store has closed.

#include <chrono>

#include "config/ui/SpriteLoad.h"
#include "tests/ui/pages/store/StorePageFixture.h"
#include "ui/pages/store/GoodsItem.h"
#include "ui/pages/store/GoodsManager.h"
#include "ui/pages/store/StorePageUI.h"

namespace {

using namespace game;
using pages_test::MetaPageFixture;

// Drives store entries the way a player does, by tapping the buy button, or by calling the handler
// directly where a tap could not get through, and then compares the entry, the player record, the
// toasts, the reward dialogs and the usage reports. The usual path is to open the page, look up an
// entry by kind and price class, note the balance, buy, and advance the world until the video has
// answered. Record fields set before opening show up by themselves, while later changes need the
// entry to be refreshed. Page and entries share one life, so an entry pointer is good only while
// the store exists.
class Store : public MetaPageFixture {
protected:
    // Open shows the page and runs two frames, so entries exist on return. A null result leaves
    // m_oPage as it was, which is why tests assert on it first.
    StorePageUI* OpenStore() {
        auto* page = Open<StorePageUI>(StorePageUI::kPath);
        if (page)
            m_oPage = engine::Ref<StorePageUI>(page);
        return page;
    }
    // Call OpenStore first, as the page reference is followed directly. The search goes down from
    // the page, and an unknown name gives null.
    GoodsManager* List(const char* name) {
        engine::Transform* t = m_oPage.Get()->transform()->FindDeep(name);
        return t ? t->gameObject()->GetComponent<GoodsManager>() : nullptr;
    }
    // The entry of a kind and price class (free or gold) in the open store.
    GoodsItem* Entry(ItemType kind, bool free) {
        // The first match wins, with the energy list searched before the props. A missing list is
        // passed over and no match gives null, so tests assert on the result before using it.
        for (const char* list : {"EnergyList", "PropList"})
            if (GoodsManager* m = List(list))
                for (const auto& ref : m->Items())
                    if (GoodsItem* item = ref.Get())
                        if (item->Data().m_eType == kind && item->Data().IsFree() == free)
                            return item;
        return nullptr;
    }
    static bool HasSprite(const engine::Ref<engine::Image>& image, const char* path) {
        return image.Get() && image.Get()->sprite() == SpriteLoad::GetSprite(path);
    }

    engine::Ref<StorePageUI> m_oPage;
};

TEST_F(Store, TemplateSellsEnergyUnderItsCaptionAndPropsUnderTheirs) {
    ASSERT_TRUE(OpenStore());
    // TextOf on a node gives the caption shown, or "<missing>" for an empty reference, while
    // TextOf on a key gives the language entry. A lost node therefore fails the comparison instead
    // of crashing.
    EXPECT_EQ(TextOf(m_oPage->m_oTitleText), TextOf("Store"));
    EXPECT_EQ(TextOf(m_oPage->m_oEnergyBuyText), TextOf("Buy_Energy"));
    EXPECT_EQ(TextOf(m_oPage->m_oItemBuyText), TextOf("Buy_Pros"));
    GoodsManager* energy = List("EnergyList");
    GoodsManager* props = List("PropList");
    ASSERT_TRUE(energy && props);
    ASSERT_FALSE(energy->Items().empty());
    for (const auto& item : energy->Items()) EXPECT_EQ(item->Data().m_eType, ENERGY_TYPE);
    // Sets keep each kind once, so a size of three below means every prop kind is sold both free
    // and for gold, however many entries share a kind.
    std::set<int> freeProps, goldProps;
    for (const auto& item : props->Items()) {
        ItemType kind = item->Data().m_eType;
        EXPECT_TRUE(kind == SHAKE_PROP_TYPE || kind == TIME_FREEZE_PROP_TYPE ||
                    kind == MAGNIFYING_PROP_TYPE);
        (item->Data().IsFree() ? freeProps : goldProps).insert(kind);
        EXPECT_GT(item->Data().m_iCount, 0);
    }
    EXPECT_EQ(freeProps.size(), 3u);
    EXPECT_EQ(goldProps.size(), 3u);
    EXPECT_TRUE(Entry(ENERGY_TYPE, true) && Entry(ENERGY_TYPE, false));
    // Lists are as high as their rows of three.
    auto height = [](GoodsManager* m) { return m->gameObject()->rectTransform()->rect().height; };
    EXPECT_EQ(height(energy), GoodsManager::ContentHeight(energy->Items().size()));
    EXPECT_EQ(height(props), 420.0f);
    // An empty list still keeps one row of 210. Three entries fill that row, and the fourth starts
    // a second: 2 × 210 = 420.
    EXPECT_EQ(GoodsManager::ContentHeight(0), 210.0f);
    EXPECT_EQ(GoodsManager::ContentHeight(3), 210.0f);
    EXPECT_EQ(GoodsManager::ContentHeight(4), 420.0f);
}

TEST_F(Store, FreeCountersOverANewDay) {
    // Yesterday every free entry was used up.
    Record().m_iFreeBuyEnergyCount = 4;
    Record().m_iFreeBuyShakePropCount = 4;
    // The order matters: save under the old day, move the clock, then drop the instance, so that
    // the next Record() loads the file and notices the new day.
    LocalGameData::SaveData(Record());
    world.clock().AdvanceWall(std::chrono::hours(24));
    LocalGameData::SetInstance(nullptr);
    // The two counters restart differently. Energy goes to 0, which leaves 4 - 0 = 4 attempts with
    // the first one free of video; shake goes to 1, which leaves 4 - 1 = 3, all with video.
    EXPECT_EQ(Record().m_iFreeBuyEnergyCount, 0);
    EXPECT_EQ(Record().m_iFreeBuyShakePropCount, 1);

    ASSERT_TRUE(OpenStore());
    GoodsItem* energy = Entry(ENERGY_TYPE, true);
    GoodsItem* shake = Entry(SHAKE_PROP_TYPE, true);
    ASSERT_TRUE(energy && shake);
    // Energy: four left, the first without a video.
    EXPECT_EQ(TextOf(energy->m_oFreeText), "4");
    EXPECT_FALSE(Shown(energy->m_oBuyIcon));
    EXPECT_TRUE(Shown(energy->m_oCornerMask));
    EXPECT_EQ(TextOf(energy->m_oPriceText), TextOf("Free"));
    EXPECT_TRUE(HasSprite(energy->m_oBackgroundIcon, "Sprites/商店物品背景1"));
    EXPECT_EQ(TextOf(energy->m_oCountText), "+" + std::to_string(energy->Data().m_iCount));
    // Shake: three left, each after a video.
    EXPECT_EQ(TextOf(shake->m_oFreeText), "3");
    EXPECT_TRUE(Shown(shake->m_oBuyIcon));
    EXPECT_TRUE(HasSprite(shake->m_oBuyIcon, "Sprites/看广告"));
    EXPECT_EQ(TextOf(shake->m_oCountText), "x" + std::to_string(shake->Data().m_iCount));

    // The first energy of the day is paid at once, without a video.
    int before = Record().m_iEnergyValue = 50;
    Tap(energy->m_oBuyButton);
    EXPECT_EQ(Record().m_iEnergyValue, before + energy->Data().m_iCount);
    EXPECT_EQ(Record().m_iFreeBuyEnergyCount, 1);
    EXPECT_EQ(LocalGameData::LoadData()->m_iFreeBuyEnergyCount, 1);  // saved
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(Awards()[0]->Data(), (PropData{ENERGY_TYPE, energy->Data().m_iCount, 50}));
    EXPECT_EQ(TextOf(Awards()[0]->m_oContentText), TextOf("You_got"));
    // The counter went from 0 to 1, so 4 - 1 = 3 are left and the entry switches to its video look
    // without being reopened.
    EXPECT_EQ(TextOf(energy->m_oFreeText), "3");
    EXPECT_TRUE(Shown(energy->m_oBuyIcon));
    EXPECT_TRUE(HasSprite(energy->m_oBuyIcon, "Sprites/看广告"));
    EXPECT_FALSE(energy->m_bIsClick);
}

TEST_F(Store, AnEntryAtItsDailyMaximumSaysComeBackTomorrowAndNoLongerReacts) {
    // Set before opening, so the entry is built in its used-up state.
    Record().m_iFreeBuyTimeFreezePropCount = 4;
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(TIME_FREEZE_PROP_TYPE, true);
    GoodsItem* other = Entry(SHAKE_PROP_TYPE, true);
    ASSERT_TRUE(item && other);
    EXPECT_EQ(TextOf(item->m_oPriceText), TextOf("Come_back_tomorrow"));
    EXPECT_EQ(TextOf(item->m_oFreeText), "0");
    EXPECT_FALSE(Shown(item->m_oBuyIcon));
    EXPECT_FALSE(Shown(item->m_oCornerMask));
    EXPECT_TRUE(HasSprite(item->m_oBackgroundIcon, "Sprites/商店物品背景2"));
    EXPECT_FALSE(item->m_oBuyButton->interactable());
    auto x = [](GoodsItem* g) {
        return g->m_oPriceText->gameObject()->rectTransform()->anchoredPosition().x;
    };
    // The used-up caption sits 6 units left of where an entry that still shows its video icon has
    // it.
    EXPECT_FLOAT_EQ(x(item), x(other) - 6.0f);
    int stock = Record().m_iTimeFreezePropCount;
    Tap(item->m_oBuyButton);
    // Longer than the one-second desktop video, so a purchase started by mistake would have paid
    // by now.
    world.Advance(1.5);
    EXPECT_EQ(Record().m_iTimeFreezePropCount, stock);
    EXPECT_TRUE(Awards().empty());
    // Asked in code all the same, it refuses with a toast.
    item->BuyGoods();
    EXPECT_EQ(LastToast(), TextOf("free_attempts_used_up"));
    // A refusal must leave the busy flag down, or the entry would stay locked.
    EXPECT_FALSE(item->m_bIsClick);
}

TEST_F(Store, AVideoPurchasePaysAfterTheVideoAndATapMeanwhileIsTooFast) {
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(MAGNIFYING_PROP_TYPE, true);
    ASSERT_TRUE(item);
    int stock = Record().m_iMagnifyingPropCount;
    Tap(item->m_oBuyButton);
    // The flag goes up at the tap, but stock and counter wait for the video's answer.
    EXPECT_TRUE(item->m_bIsClick);
    EXPECT_EQ(Record().m_iMagnifyingPropCount, stock);
    // The loading overlay covers the store while the video is asked for; the handler is asked
    // directly, as a host that answers late would let a tap through.
    item->BuyGoods();
    EXPECT_EQ(LastToast(), TextOf("Operate_too_fast"));
    world.Advance(1.2);  // the desktop's video answers "completed" after a second
    EXPECT_EQ(Record().m_iMagnifyingPropCount, stock + item->Data().m_iCount);
    // The counter starts a fresh record at 1 and reaches 2, leaving 4 - 2 = 2.
    EXPECT_EQ(Record().m_iFreeBuyMagnifyingPropCount, 2);
    // The whole list is compared, so a second video started by the refused press would show up as
    // an extra start.
    EXPECT_EQ(m_lReports, (Reports{{"ad_unlock", "start magnifying_prop_type"},
                                   {"ad_unlock", "success magnifying_prop_type"}}));
    EXPECT_EQ(TextOf(item->m_oFreeText), "2");
    EXPECT_FALSE(item->m_bIsClick);
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(TextOf(Awards()[0]->m_oCountText), "X" + std::to_string(item->Data().m_iCount));
}

TEST_F(Store, AVideoNotWatchedGrantsNothingAndFreesTheEntry) {
    // With a host in place, toasts and videos go through it, and LastToast reads the host's calls
    // instead of the fixture's own list.
    Host("skip,delay=0.1");
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(SHAKE_PROP_TYPE, true);
    ASSERT_TRUE(item);
    int stock = Record().m_iShakePropCount;
    item->BuyGoods();
    world.Advance(1.5);
    EXPECT_EQ(m_pHost->CountOf("showRewardVideo"), 1u);
    EXPECT_EQ(Record().m_iShakePropCount, stock);
    // Still at its starting value of 1: a skipped video doesn't use up a free attempt.
    EXPECT_EQ(Record().m_iFreeBuyShakePropCount, 1);
    EXPECT_FALSE(item->m_bIsClick);
    EXPECT_TRUE(Awards().empty());
    EXPECT_EQ(m_lReports, (Reports{{"ad_unlock", "start shake_prop_type"},
                                   {"ad_unlock", "fail shake_prop_type"}}));
}

TEST_F(Store, WithoutAnAnswerTheFallbackFreesTheEntryAfterThreeSeconds) {
    Host("silent");
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(SHAKE_PROP_TYPE, true);
    ASSERT_TRUE(item);
    item->BuyGoods();
    // Just short of the three-second limit; the 0.2 further down brings the total to 3.1 and
    // crosses it. The refused press in between does not restart the wait.
    world.Advance(2.9);
    EXPECT_TRUE(item->m_bIsClick);
    item->BuyGoods();
    EXPECT_EQ(LastToast(), TextOf("Operate_too_fast"));
    world.Advance(0.2);
    EXPECT_FALSE(item->m_bIsClick);
    item->BuyGoods();
    world.Advance(1.5);
    // Three presses but two requests, because the middle one came while the entry was busy.
    EXPECT_EQ(m_pHost->CountOf("showRewardVideo"), 2u);
}

TEST_F(Store, AnAnswerAfterTheStoreClosedStillPays) {
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(ENERGY_TYPE, true);
    ASSERT_TRUE(item);
    // At 1 the next free energy needs a video, which gives the test time to close the store. The
    // page is already open, so UpdateViewData has to bring the entry in line.
    Record().m_iFreeBuyEnergyCount = 1;
    item->UpdateViewData();
    int energy = Record().m_iEnergyValue = 40;
    // Copied now because the entry goes away with the store and must not be read after Destroy.
    int count = item->Data().m_iCount;
    Tap(item->m_oBuyButton);
    EXPECT_TRUE(item->m_bIsClick);
    m_oPage->Destroy();  // the home page went back while the video played
    world.Advance(1.5);
    EXPECT_EQ(Record().m_iEnergyValue, energy + count);
    EXPECT_EQ(Record().m_iFreeBuyEnergyCount, 2);
    // The reward dialog is found under the canvas, so it doesn't depend on the closed store.
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(Awards()[0]->Data().m_iCount, count);
}

TEST_F(Store, GoldPurchases) {
    ASSERT_TRUE(OpenStore());
    GoodsItem* item = Entry(ENERGY_TYPE, false);
    ASSERT_TRUE(item);
    // Replaces the template's values so the sums are known: 50 energy for 300 gold.
    item->SetData(GoodsData{ENERGY_TYPE, 50, 300, 4});
    EXPECT_TRUE(HasSprite(item->m_oBuyIcon, "Sprites/金币6"));
    EXPECT_TRUE(HasSprite(item->m_oBackgroundIcon, "Sprites/商店物品背景"));
    EXPECT_EQ(TextOf(item->m_oPriceText), "300");
    EXPECT_FALSE(Shown(item->m_oCornerMask));

    // One coin short of the price, so the purchase must change nothing.
    Record().m_iGoldValue = 299;
    Record().m_iEnergyValue = 30;
    Tap(item->m_oBuyButton);
    EXPECT_EQ(LastToast(), TextOf("Not_enough_coins"));
    EXPECT_EQ(Record().m_iGoldValue, 299);
    EXPECT_EQ(Record().m_iEnergyValue, 30);
    EXPECT_TRUE(Awards().empty());
    EXPECT_FALSE(item->m_bIsClick);
    EXPECT_TRUE(m_lReports.empty());

    // Exactly the price is enough: gold falls to 300 - 300 = 0 and energy rises to 30 + 50 = 80.
    Record().m_iGoldValue = 300;
    Tap(item->m_oBuyButton);
    EXPECT_EQ(Record().m_iGoldValue, 0);
    EXPECT_EQ(Record().m_iEnergyValue, 80);
    // Read back from the saved data, so this fails if the purchase only changed the record in
    // memory.
    EXPECT_EQ(LocalGameData::LoadData()->m_iEnergyValue, 80);
    ASSERT_EQ(Awards().size(), 1u);
    EXPECT_EQ(TextOf(Awards()[0]->m_oContentText), TextOf("Purchased_successfully"));
    // A gold purchase reports once, without the start and success pair of a video, and the refused
    // attempt before it left no entry.
    EXPECT_EQ(m_lReports, (Reports{{"gold_unlock", "energy_type"}}));
    EXPECT_FALSE(item->m_bIsClick);
}

}  // namespace
