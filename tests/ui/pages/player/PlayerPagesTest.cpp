// The player-info page, the energy dialogs and the test page on their real templates.

#include <gtest/gtest.h>

#include "app/shell/AudioManager.h"
#include "config/Localization.h"
#include "config/ui/LangueSelectUI.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "net/LogDataManager.h"
#include "tests/ui/pages/home/HomePageFixture.h"
#include "ui/pages/player/PlayerPages.h"
#include "ui/pages/player/StringAlgorithm.h"

namespace {

using namespace game;

// An ASCII character takes one column, a question mark or any other character two: A?B? is 1 + 2 +
// 1 + 2 = 6. Undecodable bytes count two each, so two of them make 4. The last two rows reach 16
// columns with 16 letters and with 8 wide characters.
TEST(StringAlgorithm, WidthsCountWideCharactersAndQuestionMarksTwice) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"abc", 3},
        {"ab?", 4},
        {"一二三", 6},
        {"日本語abc", 9},
        {"A?B?", 6},
        {"é", 2},
        {"\xFF\xFE", 4},
        {"\xE4\xB8", 4},  // broken UTF-8: a byte each
        {"abcdefghijklmnop", 16},
        {"一二三四五六七八", 16},
    };
    for (const auto& [text, width] : cases)
        EXPECT_EQ(StringAlgorithm::GetStrLength(text), width) << text;
}

// The pages share one player record, read through Record(); LoadData() reads the stored copy, and
// comparing both separates a change in memory from one that was saved.
class PlayerPages : public page_test::PageFixture {
protected:
    PlayerInfoPageUI* Info() { return Open<PlayerInfoPageUI>("Prefabs/PlayerInfoPage"); }
};

// The limit is on columns, not characters: 16 letters fit and 17 do not, 8 wide characters fit and
// 9 would need 18. An empty name is accepted as well.
TEST_F(PlayerPages, NicknamesUpToSixteenColumnsAreKept) {
    PlayerInfoPageUI* info = Info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_oNickNameInput->text(), "TidyCrown");
    // The field is locked until the edit button is pressed and must be locked again after each
    // attempt, accepted or not.
    EXPECT_FALSE(info->m_oNickNameInput->interactable());
    const std::pair<const char*, bool> cases[] = {
        {"abcdefghijklmnop", true},
        {"abcdefghijklmnopq", false},
        {"一二三四五六七八", true},
        {"一二三四五六七八九", false},
        {"ab?", true},
        {"", true},
    };
    for (const auto& [name, kept] : cases) {
        // What a refused name must leave in place, which is the last accepted one: after the 17
        // letters the record still holds the 16 of the row before.
        std::string before = Record().m_sNickName;
        Press(info->m_oEditButton);
        engine::InputField* input = info->m_oNickNameInput.Get();
        EXPECT_TRUE(input->isFocused()) << name;
        input->SetTextWithoutNotify(name);  // typed, then Return
        // Ending the edit is what checks, stores and announces the name; setting the text alone
        // raises no event.
        input->DeactivateInputField();
        EXPECT_EQ(Record().m_sNickName, kept ? std::string(name) : before) << name;
        EXPECT_EQ(ToastText(), Key(kept ? "Nickname_modified_successfully" : "nickname_too_long"))
            << name;
        EXPECT_FALSE(info->m_oNickNameInput->interactable());
        if (kept) {
            EXPECT_EQ(LocalGameData::LoadData()->m_sNickName, name) << "saved";
        }
    }
}

// 7 of 28 stars fill the bar to 0.25. The title is looked up from the user level, and the id stays
// bare as long as there is no login record.
TEST_F(PlayerPages, ShowsLevelTitleStarsAndAnAnonymousId) {
    Record().m_iUserLevel = 12;
    Record().m_iStarCount = 7;
    Record().m_iNeedStarCount = 28;
    PlayerInfoPageUI* info = Info();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->userLevelText->text(), "12");
    EXPECT_EQ(info->userStarText->text(), "7/28");
    EXPECT_FLOAT_EQ(info->userLevel->value(), 0.25f);
    EXPECT_EQ(info->userIDText->text(), "UID:");
    EXPECT_EQ(info->userRankName->text(), Key(ScriptableLoad::GetTitleData(12)->key));
    EXPECT_EQ(info->m_oTitleText->text(), Key("Manage_Account"));
    // Finding the v at position 0 means the text starts with it; the number behind it is left open
    // so that a new version does not break the test.
    EXPECT_EQ(info->version->text().rfind("v", 0), 0u);
}

// A missing login record and one with an empty id must look the same to the player, a bare UID:
// without a placeholder.
TEST_F(PlayerPages, TheIdIsTheLoginRecordsAndBareWithoutOne) {
    // No server account (the desktop, where nobody logs in), an account, one without an id.
    const std::pair<std::optional<std::string>, const char*> cases[] = {
        {std::nullopt, "UID:"}, {"80412", "UID:80412"}, {"", "UID:"}};
    for (const auto& [uuid, shown] : cases) {
        std::optional<game::net::UserModel> user;
        if (uuid) {
            user.emplace();
            user->uuid = *uuid;
        }
        game::net::LogDataManager::getInstance()->SaveUserInfo(user);
        PlayerInfoPageUI* info = Info();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->userIDText->text(), shown) << uuid.value_or("no login record");
        // The page is closed so that the next turn builds a new one, which has to read the login
        // record just saved.
        info->Destroy();
        world.RunFrames(1);
    }
    // The login record lives in a singleton that outlasts the test, so it is cleared for the tests
    // that follow.
    game::net::LogDataManager::getInstance()->SaveUserInfo(std::nullopt);
}

// Each tap has three effects to check: the record in memory, the saved copy and, for the music,
// the playing source.
TEST_F(PlayerPages, MusicAndSoundSwitchesActAtOnceAndPersist) {
    engine::GameObject* sound = engine::GameObject::Create("AudioManager");
    auto* audio = sound->AddComponent<AudioManager>();
    audio->m_oBgAudio =
        engine::Ref<engine::AudioSource>(sound->AddComponent<engine::AudioSource>());
    // The music has to be playing beforehand, or its stop after the first tap would prove nothing.
    AudioManager::BgMusicControl(1, AudioManager::BackgroundAudio);
    ASSERT_TRUE(audio->BgAudio()->isPlaying());
    PlayerInfoPageUI* info = Info();
    ASSERT_TRUE(info);
    engine::GameObject* open = info->m_oBgMusicButton->m_oOpen.Get();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->activeSelf());
    Tap(info->m_oBgMusicButton->gameObject());
    EXPECT_FALSE(open->activeSelf());
    EXPECT_TRUE(info->m_oBgMusicButton->m_oClose->activeSelf());
    EXPECT_FALSE(Record().m_bBgMusicSwitch);
    EXPECT_FALSE(LocalGameData::LoadData()->m_bBgMusicSwitch);
    EXPECT_FALSE(audio->BgAudio()->isPlaying()) << "the music stops at once";
    Tap(info->m_oActionMusicButton->gameObject());
    EXPECT_FALSE(Record().m_bActionMusicSwitch);
    EXPECT_FALSE(LocalGameData::LoadData()->m_bActionMusicSwitch);
    // The second tap must undo the first completely: the switch is saved as on and the music plays
    // again without being started by the test.
    Tap(info->m_oBgMusicButton->gameObject());
    EXPECT_TRUE(LocalGameData::LoadData()->m_bBgMusicSwitch);
    EXPECT_TRUE(audio->BgAudio()->isPlaying());
}

// English is selected first because the test compares with the literal label and expects the first
// entry to be chosen. Picking an entry must close the list and retranslate the page that is
// already open.
TEST_F(PlayerPages, TheLanguageDropDownSwitchesTheGamesLanguage) {
    game::SelectLanguage(static_cast<int>(Localization::EN_US));
    PlayerInfoPageUI* info = Info();
    ASSERT_TRUE(info);
    auto* select = info->gameObject()->GetComponentInChildren<LangueSelectUI>();
    ASSERT_TRUE(select && select->dropdown.Get());
    engine::Dropdown* dropdown = select->dropdown.Get();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(info->m_oMusicButtonText->text(), "Music");
    Tap(dropdown->gameObject());
    ASSERT_TRUE(dropdown->IsExpanded());
    // The list names its entries by index and label, counted from zero, so this is the third one.
    engine::GameObject* japanese = engine::GameObject::Find("Item 2: 日本語");
    ASSERT_TRUE(japanese);
    Tap(japanese);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(game::CurrentLanguage(), static_cast<int>(Localization::JA_JP));
    EXPECT_EQ(info->m_oMusicButtonText->text(), Key("Music"));
    // Without this check a missing Japanese text that fell back to English would let the line
    // above pass.
    EXPECT_NE(Key("Music"), "Music");
}

TEST_F(PlayerPages, NoEnergyDialogCountsTheEnergyLeft) {
    Record().m_iEnergyValue = 7;
    auto* dialog = Open<NoEnergyTipPageUI>("Prefabs/NoEnergyTipPage");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->m_oCountText->text(), Key("Remaining") + ":7");
    EXPECT_EQ(dialog->m_oBuyBottonText->text(), Key("go_Buy"));
    EXPECT_TRUE(dialog->transform()->Find(UIView::kMaskName)) << "dimmed behind";
    // The buy button has to close the dialog as well, or it would stay on top of whatever comes
    // next.
    Press(dialog->m_oBuyBotton);
    EXPECT_FALSE(engine::GameObject::Find("NoEnergyTipPage"));
}

// Level 101 lies past the last one, so Continue has nothing to start. It shows the toast and
// closes the dialog, and no game page may appear.
TEST_F(PlayerPages, RefilledDialogPastTheLastLevelOnlyToasts) {
    Record().m_iGameLevel = 101;
    auto* dialog = Open<RestoreEnergyTipPageUI>("Prefabs/RestoreEnergyTipPage");
    ASSERT_TRUE(dialog);
    dialog->SetEnergyValue(42);
    EXPECT_EQ(dialog->m_oEnergyText->text(), "42");
    Press(dialog->continueButton);
    EXPECT_EQ(ToastText(), Key("All_Level_Clear"));
    EXPECT_FALSE(engine::GameObject::Find("GamePage"));
    EXPECT_FALSE(engine::GameObject::Find("RestoreEnergyTipPage"));
}

// EndEdit takes the row and the typed text: row 0 is the nickname, 1 the energy, 2 the gold and 5
// the user level. Accepted values go to the record and the label follows.
TEST_F(PlayerPages, TestPageEditsTheRecord) {
    auto* page = Open<TestPageUI>("Prefabs/TestPage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_aLabels[1]->text(), "体力值: 100");
    EXPECT_EQ(page->m_aLabels[3]->text(), "开宝箱冷却时间: 28800秒");
    page->EndEdit(1, "5");
    EXPECT_EQ(Record().m_iEnergyValue, 5);
    EXPECT_EQ(page->m_aLabels[1]->text(), "体力值: 5");
    page->EndEdit(2, "lots");  // not a number: unchanged
    EXPECT_EQ(Record().m_iGoldValue, 100);
    // Nothing, a blank, trailing letters, a number too large for an int and a double sign: each
    // must leave the gold at 100 instead of storing a part of the input.
    for (const char* bad : {"", " ", "12x", "99999999999", "+-3"}) {
        page->EndEdit(2, bad);
        EXPECT_EQ(Record().m_iGoldValue, 100) << bad;
    }
    // Spaces around the number and a single plus sign are accepted.
    page->EndEdit(2, " +300 ");
    EXPECT_EQ(Record().m_iGoldValue, 300);
    page->EndEdit(2, "100");
    page->EndEdit(0, "Dev");
    EXPECT_EQ(Record().m_sNickName, "Dev");
    // Set to true so that its clearing can be seen: editing the user level resets this flag, even
    // when the text falls back to 1.
    Record().m_bIsFinish = true;
    page->EndEdit(5, "x");  // a user level that is not a number counts as 1
    EXPECT_EQ(Record().m_iUserLevel, 1);
    EXPECT_FALSE(Record().m_bIsFinish);
    page->EndEdit(5, "4");
    // One award state per user level, so level 4 gives four entries.
    EXPECT_EQ(Record().LevelAwardDatas().size(), 4u) << "the award states are rebuilt";
    EXPECT_EQ(LocalGameData::LoadData()->m_iUserLevel, 4) << "saved";
    // Typing into a row's input and pressing Return edits it too.
    engine::InputField* gold = page->m_aInputs[2].Get();
    ASSERT_TRUE(gold);
    // Raises the field's own event instead of calling EndEdit, which proves that the input is
    // wired to row 2.
    gold->onEndEdit.Invoke("250");
    EXPECT_EQ(Record().m_iGoldValue, 250);
    // Gold and nickname were both changed above, so finding 100 and TidyCrown again shows that the
    // reset restores the defaults.
    Press(page->ResetData);
    EXPECT_EQ(Record().m_iGoldValue, 100);
    EXPECT_EQ(Record().m_sNickName, "TidyCrown");
}

}  // namespace
