// The tray: where a tapped object goes, triples, combos and their stars, and the magnifier.

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "gameplay/GameSounds.h"
#include "gameplay/LevelBus.h"
#include "tests/gameplay/GameplayFixture.h"

namespace game::testing {
namespace {

using namespace engine;

class TrayTest : public LevelTest {};

TEST_F(TrayTest, PageSetUpTakesEnergyAndFindsSevenSlots) {
    int energy = LocalGameData::Instance().m_iEnergyValue;
    GamePageUI* page = StartLevel(5);
    ASSERT_TRUE(page);
    EXPECT_EQ(LocalGameData::Instance().m_iEnergyValue, energy - 10);
    EXPECT_EQ(page->SlotCount(), 7);
    EXPECT_EQ(scene()->m_lModelItems.size(), 21u);
    EXPECT_EQ(GameSceneManager::m_eGameStat, RUNNING_STAT);
    // Level 5 has "00:01:30": the first tick shows it at once.
    EXPECT_EQ(page->m_oTimeCountText->text(), "01:30");
}

// Each row: tray before (kind letters), the kind tapped, tray right after the tap.
struct InsertCase {
    const char* before;
    char tap;
    const char* after;
    bool triple;
};

TEST_F(TrayTest, InsertionNextToItsKindAndTriples) {
    const InsertCase cases[] = {
        {"AB", 'A', "AAB", false},
        {"AAB", 'A', "B", true},  // [A, A, A, B]: triple at index 2
                                  // leaves the tray at once
        {"AABB", 'B', "AA", true},
        {"AB", 'C', "ABC", false},
        {"", 'A', "A", false},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.tap);
        GamePageUI* page = StartLevel(5);
        ASSERT_TRUE(page);
        std::vector<int> kinds = Kinds();
        std::map<char, std::vector<ModelItem*>> pools;
        for (char k : std::string("ABC")) pools[k] = OfKind(kinds[static_cast<size_t>(k - 'A')]);
        for (char k : std::string(c.before)) {
            Take(pools[k].back());
            pools[k].pop_back();
        }
        Take(pools[c.tap].back());
        std::vector<int> expected;
        for (char k : std::string(c.after)) expected.push_back(kinds[static_cast<size_t>(k - 'A')]);
        EXPECT_EQ(TrayKinds(), expected);
        Advance(0.05);
        // The tapped object left the play area, lost its body and flies on the tray layer.
        ModelItem* tapped = nullptr;
        for (const auto& m : page->m_lSelectedModels) tapped = m.Get();
        if (tapped) {
            EXPECT_EQ(tapped->GetComponent<Rigidbody>(), nullptr);
            EXPECT_EQ(tapped->gameObject()->layer(), Layers::NameToLayer("ActorUI"));
        }
        Advance(3);
        // After the flights every tray object sits in its slot and spins.
        for (size_t i = 0; i < page->m_lSelectedModels.size(); ++i) {
            ModelItem* m = page->m_lSelectedModels[i].Get();
            EXPECT_TRUE(m->IsSelected);
            EXPECT_LT(glm::length(m->transform()->position() - page->m_aSelectLists[i]->position()),
                      0.01f);
        }
        DestroyImmediate(page->gameObject());
        m_oWorld->RunFrames(1);
    }
}

TEST_F(TrayTest, CombosOnTheComboTimeline) {
    GamePageUI* page = StartLevel(6);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    auto triple = [&](int kind) {
        for (ModelItem* m : OfKind(kind)) Take(m);
    };
    triple(kinds[0]);
    Advance(0.6);  // flights and the slide onto the middle: the first combine is done
    EXPECT_EQ(page->m_oMultipleCountText->text(), "X2");
    triple(kinds[1]);  // completed while the first bar still runs
    Advance(0.6);
    EXPECT_EQ(page->m_oMultipleCountText->text(), "X3");
    Advance(3);
    EXPECT_EQ(page->m_iTotalNumber, 3);  // 1 + 2 stars
    EXPECT_EQ(page->m_oStarNumberText->text(), "3");
    EXPECT_EQ(page->m_oMultipleCountText->text(), "X1");  // the bar ran out
    EXPECT_EQ(page->m_iNumber, 1);
    triple(kinds[2]);
    Advance(3);
    EXPECT_EQ(page->m_iTotalNumber, 4);  // back to one star
    EXPECT_EQ(Count(GameSounds::GetStarAudio), 4);
    EXPECT_TRUE(page->m_lSelectedModels.empty());
    EXPECT_EQ(page->m_iSelectAnimalCount, 0);
}

TEST_F(TrayTest, ComboCountStopsAtFifteen) {
    GamePageUI* page = StartLevel(30);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    int total = 0;
    for (int t = 0; t < 17; ++t) {
        int before = page->m_iNumber;
        for (ModelItem* m : OfKind(kinds[static_cast<size_t>(t)])) Take(m);
        EXPECT_EQ(page->m_iNumber, std::min(before + 1, 15));
        total += before;
        Advance(0.5);  // within the combo window
    }
    Advance(5);
    EXPECT_EQ(page->m_iTotalNumber, total);
    EXPECT_EQ(page->m_iNumber, 1);
}

TEST_F(TrayTest, FullTrayIgnoresTapsAndOffersTheDialog) {
    GamePageUI* page = StartLevel(8);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    for (int k = 0; k < 7; ++k) Take(OfKind(kinds[static_cast<size_t>(k)]).front());
    ModelItem* extra = OfKind(kinds[7]).front();
    Take(extra);  // ignored: the tray is full
    EXPECT_EQ(page->m_lSelectedModels.size(), 7u);
    EXPECT_FALSE(extra->IsSelected);
    Advance(1);
    StubDialog* d = Dialog("Prefabs/LoseOfFullGridTipPage");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->shown, 1);
    EXPECT_TRUE(page->m_bIsPause);
}

TEST_F(TrayTest, RepeatedMessagesForOneObjectTakeItOnce) {
    GamePageUI* page = StartLevel(4);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    ModelItem* first = OfKind(kinds[0]).front();
    Take(first);
    Take(first);  // in flight
    EXPECT_EQ(TrayKinds(), (std::vector<int>{kinds[0]}));
    Advance(1);
    Take(first);  // resting in the tray
    EXPECT_EQ(TrayKinds(), (std::vector<int>{kinds[0]}));
    // Every object tapped twice: the level still ends as won.
    for (int kind : kinds)
        for (ModelItem* m : OfKind(kind)) {
            Take(m);
            Take(m);
        }
    Advance(5);
    EXPECT_TRUE(page->m_lSelectedModels.empty());
    EXPECT_EQ(GameSceneManager::m_eGameStat, SUCCESSED_STAT);
    EXPECT_TRUE(Dialog("Prefabs/SpecialAwardTipPage"));
}

// Every caption of the game page fits its box at its own size (best fit would otherwise shrink
// it), and none draws nothing: the prop counts, the "+" of the buy buttons, the combo.
TEST_F(TrayTest, GamePageCaptionsFitTheirBoxes) {
    GamePageUI* page = StartLevel(5);
    ASSERT_TRUE(page);
    page->m_oMultipleCountText->SetText("X15");
    // The buy buttons, as when a prop has run out.
    std::vector<GameObject*> buy;
    page->gameObject()->Walk([&](const GameObject* go) {
        if (go->GetName() == "Add")
            buy.push_back(const_cast<GameObject*>(go));
        return false;
    });
    ASSERT_EQ(buy.size(), 3u);
    for (GameObject* b : buy) b->SetActive(true);
    UISystem::UpdateLayout();
    int checked = 0;
    page->gameObject()->Walk([&](const GameObject* go) {
        for (Text* t : go->GetComponents<Text>()) {
            if (!go->activeInHierarchy() || t->text().empty())
                continue;
            SCOPED_TRACE(go->GetName() + " \"" + t->text() + "\"");
            EXPECT_FALSE(t->GetMesh().empty());
            EXPECT_EQ(t->drawnFontSize(), t->fontSize());
            ++checked;
        }
        return false;
    });
    EXPECT_EQ(checked, 10);
}

TEST_F(TrayTest, FreeSlotsWarnWhenOneOrTwoAreLeft) {
    GamePageUI* page = StartLevel(8);
    ASSERT_TRUE(page);
    std::vector<int> kinds = Kinds();
    auto tint = [&](size_t i) {
        return page->m_aSelectLists[i]->gameObject()->GetComponent<Image>()->color();
    };
    Color normal = tint(6);
    for (int k = 0; k < 4; ++k) Take(OfKind(kinds[static_cast<size_t>(k)]).front());
    EXPECT_EQ(tint(6), normal);
    Take(OfKind(kinds[4]).front());
    EXPECT_EQ(tint(5), page->m_oWarnColor);
    EXPECT_EQ(tint(6), page->m_oWarnColor);
    EXPECT_EQ(tint(4), normal);  // taken slots keep their colour
    page->m_bWarnFreeSlots = false;
    Take(OfKind(kinds[5]).front());
    EXPECT_EQ(tint(6), normal);
}

TEST_F(TrayTest, MagnifierCases) {
    {
        SCOPED_TRACE("empty tray: the first object's kind");
        GamePageUI* page = StartLevel(5);
        int first = scene()->m_lModelItems.front()->m_iModelNo;
        LevelBus::Publish<int>(EventChannel::FindModelItem, 0);
        EXPECT_TRUE(page->m_lSelectedModels.empty());  // the triple left the tray at once
        EXPECT_TRUE(OfKind(first).empty());
        Advance(3);
        EXPECT_EQ(page->m_iTotalNumber, 1);
        DestroyImmediate(page->gameObject());
    }
    {
        SCOPED_TRACE("tray [B, A, A]: the two other Bs complete a triple of B");
        GamePageUI* page = StartLevel(5);
        std::vector<int> kinds = Kinds();
        Take(OfKind(kinds[1]).front());
        Take(OfKind(kinds[0])[0]);
        Take(OfKind(kinds[0])[0]);
        page->FindModel();
        EXPECT_EQ(TrayKinds(), (std::vector<int>{kinds[0], kinds[0]}));
        EXPECT_TRUE(OfKind(kinds[1]).empty());
        DestroyImmediate(page->gameObject());
    }
    {
        SCOPED_TRACE("one free slot: one object moves, the other stays");
        GamePageUI* page = StartLevel(8);
        std::vector<int> kinds = Kinds();
        Take(OfKind(kinds[0]).front());
        for (int k = 1; k < 6; ++k) Take(OfKind(kinds[static_cast<size_t>(k)]).front());
        page->FindModel();
        EXPECT_EQ(page->m_lSelectedModels.size(), 7u);
        EXPECT_EQ(OfKind(kinds[0]).size(), 1u);
    }
}

}  // namespace
}  // namespace game::testing
