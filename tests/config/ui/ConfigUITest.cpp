// Sprites by path and item icons, texts that follow the language, the language choice.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/I18NManager.h"
#include "config/Localization.h"
#include "config/ScriptableLoad.h"
#include "config/ui/AutoLangueUI.h"
#include "config/ui/I18NText.h"
#include "config/ui/LangueSelectUI.h"
#include "config/ui/SpriteLoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

namespace fs = std::filesystem;

namespace {

// Builds a throwaway resource tree with one localized key, "Retry", and starts in English. The
// sprite cache is static and also remembers misses, so it is emptied before and after each test;
// otherwise a result from one root would answer for a path in another.
class ConfigUI : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RegisterRenderComponents();
        m_oSavedRoot = engine::Resources::Root();
        m_oRoot = engine::testing::MakeTempDir("tc-config-ui");
        fs::create_directories(m_oRoot / "Automatic");
        fs::create_directories(m_oRoot / "Sprites");
        engine::Resources::SetRoot(m_oRoot);
        game::ScriptableLoad::ResetCaches();
        game::SpriteLoad::m_SpritesCache.clear();
        std::ofstream(m_oRoot / "Automatic/LocalizationScriptable.json") << R"({"DataArray": [
          {"Key": "Retry", "en_us": "Retry", "zh_cn": "重试", "ja_jp": "リトライ", "zh_tw": "重試"}]})";
        game::SetCurrentLanguage(0);
    }
    void TearDown() override {
        game::SpriteLoad::m_SpritesCache.clear();
        game::ScriptableLoad::ResetCaches();
        engine::Resources::SetRoot(m_oSavedRoot);
        fs::remove_all(m_oRoot);
        game::SetCurrentLanguage(1);
    }
    // Takes the path without extension and creates its parent folders, so a test may use a folder
    // that SetUp did not make. A failed ASSERT leaves just this helper, and the calling test goes
    // on.
    void WritePng(const std::string& path, int w, int h) {
        engine::Texture2D t(w, h, engine::Color(1, 0, 0, 1));
        fs::create_directories((m_oRoot / path).parent_path());
        ASSERT_TRUE(t.SavePNG(m_oRoot / (path + ".png")));
        engine::Resources::ClearCache();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it is still alive
    // while the caches are cleared and the root is restored.
    engine::testing::World world;
    fs::path m_oRoot, m_oSavedRoot;
};

TEST_F(ConfigUI, SpritePathLoadsOnceAlsoWhenMissing) {
    WritePng("Sprites/红点", 4, 4);
    auto a = game::SpriteLoad::GetSprite("Sprites/红点");
    ASSERT_NE(a, nullptr);
    size_t after = engine::Resources::DiskLoads();
    engine::Resources::ClearCache();  // not even the resource cache is asked again
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game::SpriteLoad::GetSprite("Sprites/红点"), a);
    EXPECT_EQ(engine::Resources::DiskLoads(), after);

    // The null result is stored under the path, so creating the file afterwards changes nothing
    // until the cache is cleared. The two entries counted at the end are the loaded sprite and
    // this miss.
    EXPECT_EQ(game::SpriteLoad::GetSprite("Sprites/absent"), nullptr);
    WritePng("Sprites/absent", 2, 2);
    EXPECT_EQ(game::SpriteLoad::GetSprite("Sprites/absent"), nullptr) << "a miss is cached as well";
    EXPECT_EQ(game::SpriteLoad::m_SpritesCache.size(), 2u);
}

TEST_F(ConfigUI, ItemIconsForGoldPropsAndEnergyOnly) {
    const char* paths[] = {"Sprites/金币200", "Sprites/扰乱道具", "Sprites/时间道具",
                           "Sprites/放大镜道具", "Sprites/体力1"};
    for (const char* p : paths) WritePng(p, 2, 2);
    // The item type is the index into the path list: type 0 is the first path and type 4 the last.
    // Comparing with GetSprite also shows that both calls share one cached sprite.
    for (int type = 0; type <= 4; ++type) {
        auto s = game::SpriteLoad::GetPropSprite(type);
        ASSERT_NE(s, nullptr) << type;
        EXPECT_EQ(s, game::SpriteLoad::GetSprite(paths[type]));
    }
    for (int type : {5, 6, 7, -1, 42})
        EXPECT_EQ(game::SpriteLoad::GetPropSprite(type), nullptr) << type;
}

TEST_F(ConfigUI, AutoTextFollowsALanguageChangeWithinAFrame) {
    auto* go = engine::GameObject::CreateUI("Caption");
    auto* text = go->AddComponent<engine::Text>();
    auto* auto_ = go->AddComponent<game::AutoLangueUI>();
    // This field holds the key to look up. LoadLangue applies the translation at once, without
    // waiting for a frame.
    auto_->describeText = "Retry";
    auto_->LoadLangue();
    EXPECT_EQ(text->text(), "Retry");
    game::SetCurrentLanguage(3);
    world.RunFrames(1);
    EXPECT_EQ(text->text(), "重試");
    EXPECT_EQ(auto_->curLangue, 3);
}

TEST_F(ConfigUI, DropDownChoiceSwitchesLanguageAndNotifiesEachTime) {
    auto* go = engine::GameObject::CreateUI("LangueSelectPage");
    // The page is put together while inactive because it reads its drop-down and the current
    // language when it becomes active. Activated earlier, it would find no drop-down assigned and
    // the wrong language.
    go->SetActive(false);
    auto* dropdown = go->AddComponent<engine::Dropdown>();
    // The option order has to follow the language numbers 0 to 3, since the selected index is used
    // as the language.
    dropdown->AddOptions({"English", "简体中文", "日本語", "繁體中文"});
    auto* page = go->AddComponent<game::LangueSelectUI>();
    page->dropdown = dropdown;
    game::SetCurrentLanguage(2);
    go->SetActive(true);
    EXPECT_EQ(dropdown->value(), 2) << "opens on the current language";

    int notified = 0;
    int id = game::AddLanguageChangedHandler([&] { ++notified; });
    dropdown->SetValue(3);
    EXPECT_EQ(game::CurrentLanguage(), 3);
    EXPECT_EQ(game::ScriptableLoad::GetLangueData("Retry"), "重試");
    // Choosing the language that is already set notifies again. One notification from the
    // drop-down and one from this direct call make the 2 expected below.
    page->SelectLangue(3);
    EXPECT_EQ(notified, 2);
    game::RemoveLanguageChangedHandler(id);
}

TEST_F(ConfigUI, FrameworkTextAndImageShowTheirTranslation) {
    WritePng("I18N/flag_en", 24, 12);
    std::ofstream(m_oRoot / "I18N.json")
        << R"({"sprites": [{"id": "flag", "EN_US": "I18N/flag_en"}],
        "texts": [{"id": "ok", "EN_US": "OK"}]})";
    // This table was written without the helper, so the resource cache has to be cleared by hand
    // before the manager loads it.
    engine::Resources::ClearCache();
    Components::I18N::I18NManager::GetInstance().Init("I18N", "en");

    auto* label = engine::GameObject::CreateUI("Label");
    auto* text = label->AddComponent<engine::Text>();
    label->AddComponent<Components::I18N::I18NText>()->m_Key = "ok";
    auto* pic = engine::GameObject::CreateUI("Flag");
    auto* raw = pic->AddComponent<engine::RawImage>();
    pic->AddComponent<Components::I18N::I18NImage>()->m_Key = "flag";
    world.RunFrames(1);
    EXPECT_EQ(text->text(), "OK");
    ASSERT_NE(raw->texture, nullptr);
    EXPECT_EQ(raw->texture->width(), 24);
    // The translated value of "flag" is a resource path. The image loads that texture and resizes
    // its rectangle to it; unequal sides, 24 by 12, would expose a swap of width and height.
    EXPECT_EQ(pic->rectTransform()->sizeDelta(), engine::Vec2(24, 12)) << "native size";
    // The fixture does not reset the translation manager, so this test empties the singleton's
    // table itself.
    Components::I18N::I18NManager::GetInstance().LoadConfig("none");
}

}  // namespace
