// The framework translation service, its display components and composite formatting.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "config/I18NManager.h"
#include "config/I18NPlugin.h"
#include "config/TextFormat.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

namespace fs = std::filesystem;
using Components::I18N::I18NException;
using Components::I18N::I18NManager;
using Components::I18N::Core::Language;

namespace {

// Gives each test its own temporary resource root, so the tables one test writes are out of reach
// of the next. The saved root is put back before the directory is deleted, which leaves no moment
// when the global root names a removed folder.
class FrameworkTexts : public ::testing::Test {
protected:
    void SetUp() override {
        m_oSavedRoot = engine::Resources::Root();
        m_oRoot = engine::testing::MakeTempDir("tc-i18n");
        fs::create_directories(m_oRoot / "I18N");
        engine::Resources::SetRoot(m_oRoot);
    }
    void TearDown() override {
        engine::Resources::SetRoot(m_oSavedRoot);
        fs::remove_all(m_oRoot);
        // The manager is a singleton that outlives the fixture, so its table would leak into later
        // tests. Loading a path with no table leaves it empty, as the missing-table test below
        // relies on.
        I18NManager::GetInstance().LoadConfig("I18N/none");
    }
    void Write(const char* path, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the cache is cleared. It creates no directories and reports no failure: the
        // folder in the path must already exist.
        std::ofstream(m_oRoot / (std::string(path) + ".json"), std::ios::binary) << text;
        engine::Resources::ClearCache();
    }
    // Turns a thrown I18NException into its text so that a test can compare the exact message. The
    // fixed string marks a call that did not throw, and an exception of another type passes
    // through and fails the test.
    static std::string Message(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const I18NException& e) {
            return e.what();
        }
        return "(no error)";
    }
    fs::path m_oRoot, m_oSavedRoot;
};

// Sprites and texts end up in one table keyed by id, which is why "flag" and "ok" are fetched with
// the same call. In "hi" the marker {1} exists in the English column alone.
const char* kResources = R"({
  "sprites": [{"id": "flag", "ZH_CN": "Sprites/cn", "ZH_TW": "Sprites/tw", "EN_US": "Sprites/en", "JA_JP": "Sprites/jp"}],
  "texts": [{"id": "ok", "ZH_CN": "确定", "ZH_TW": "確定", "EN_US": "OK", "JA_JP": "はい"},
            {"id": "hi", "ZH_CN": "你好{0}", "ZH_TW": "您好{0}", "EN_US": "Hi {0}, {1}", "JA_JP": "やあ{0}"}]
})";

TEST_F(FrameworkTexts, LanguageCodesAreExact) {
    struct Case {
        const char* code;
        Language language;
    };
    // The last four codes are near misses: upper case, an underscore for the hyphen, empty text
    // and "ja" in place of "jp". None is normalised; they all fall back to ZH_CN.
    for (Case c :
         {Case{"en", Language::EN_US}, Case{"zh-cn", Language::ZH_CN}, Case{"tw", Language::ZH_TW},
          Case{"jp", Language::JA_JP}, Case{"EN", Language::ZH_CN}, Case{"zh_cn", Language::ZH_CN},
          Case{"", Language::ZH_CN}, Case{"ja", Language::ZH_CN}})
        EXPECT_EQ(I18NManager::GetCurLanguage(c.code), c.language) << c.code;
}

TEST_F(FrameworkTexts, InitFillsTheChosenColumnAndResetsTheLanguageList) {
    Write("I18N/texts", kResources);
    I18NManager& m = I18NManager::GetInstance();
    std::vector<Language> four = {Language::EN_US, Language::ZH_CN, Language::JA_JP,
                                  Language::ZH_TW};
    m.Init("I18N/texts", "jp", four);
    EXPECT_EQ(m.m_Language, Language::JA_JP);
    EXPECT_EQ(m.GetI18NData("ok"), "はい");
    EXPECT_EQ(m.GetI18NData("flag"), "Sprites/jp");
    EXPECT_EQ(m.m_LanguageList, (std::vector<std::string>{"EN_US", "ZH_CN", "JA_JP", "ZH_TW"}));
    // A second Init starts over: the same ids load again without a duplicate error, "ok" moves
    // from the Japanese to the Traditional text, and the omitted list clears the four names left
    // by the first call.
    m.Init("I18N/texts", "tw");
    EXPECT_TRUE(m.m_LanguageList.empty());
    EXPECT_EQ(m.GetI18NData("ok"), "確定");
}

TEST_F(FrameworkTexts, UnknownKeyAndEveryKeyOfAnEmptyTableFailWithTheKey) {
    I18NManager& m = I18NManager::GetInstance();
    // A missing table is not an error at load time. It shows up at the first lookup, whose message
    // carries the requested key.
    m.Init("I18N/missing", "en");
    EXPECT_TRUE(m.m_I18NTable.empty());
    EXPECT_EQ(Message([&] { m.GetI18NData("ndlg_title_tip"); }),
              "获取数据失败,key:ndlg_title_tip不存在！");
    Write("I18N/empty", "");
    m.LoadConfig("I18N/empty");
    EXPECT_TRUE(m.m_I18NTable.empty());
    Write("I18N/texts", kResources);
    m.Init("I18N/texts", "en");
    EXPECT_EQ(Message([&] { m.GetI18NData("nope"); }), "获取数据失败,key:nope不存在！");
}

// Sprite rows are read before text rows. So "a", "both" and "b" are stored, the second "both"
// throws, and "c" is not reached; the table is left partly filled rather than rolled back.
TEST_F(FrameworkTexts, IdSharedBySpritesAndTextsStopsLoadingAtThatRow) {
    Write("I18N/dup", R"({
      "sprites": [{"id": "a", "EN_US": "A"}, {"id": "both", "EN_US": "sprite"}],
      "texts": [{"id": "b", "EN_US": "B"}, {"id": "both", "EN_US": "text"}, {"id": "c", "EN_US": "C"}]
    })");
    I18NManager& m = I18NManager::GetInstance();
    EXPECT_EQ(Message([&] { m.Init("I18N/dup", "en"); }),
              "key:both已经存在，请检查配置表中的键值重复项！");
    EXPECT_EQ(m.GetI18NData("both"), "sprite");
    EXPECT_EQ(m.GetI18NData("b"), "B") << "rows before the duplicate stay";
    EXPECT_THROW(m.GetI18NData("c"), I18NException) << "rows after it are not read";
}

TEST_F(FrameworkTexts, AddToTableIgnoresUnknownColumnNamesButStillRejectsDuplicates) {
    I18NManager& m = I18NManager::GetInstance();
    m.LoadConfig("I18N/missing");
    Components::I18N::I18NModel model{"x", "cn", "tw", "en", "jp"};
    m.AddToTable(model, "FR_FR");
    EXPECT_FALSE(m.m_I18NTable.contains("x"));
    m.AddToTable(model, "ZH_TW");
    EXPECT_EQ(m.GetI18NData("x"), "tw");
    // "x" is in the table by now, and the same call that was silently ignored above throws. The
    // duplicate check therefore comes before the column name is looked at.
    EXPECT_THROW(m.AddToTable(model, "FR_FR"), I18NException);
}

TEST(TextFormat, ReplacesNumberedMarkersAndKeepsTheRest) {
    using game::FormatText;
    EXPECT_EQ(FormatText("X{0} ", {"3"}), "X3 ");
    EXPECT_EQ(FormatText("{1}/{0}", {"a", "b"}), "b/a");
    EXPECT_EQ(FormatText("{0}{0}", {"ab"}), "abab");
    EXPECT_EQ(FormatText("{2} left", {"a"}), "{2} left") << "a marker without argument stays";
    // Doubled braces stand for one literal brace, so {{0}} gives {0} and not "a". A marker that is
    // not a number and a brace left open at the end are copied as they are.
    EXPECT_EQ(FormatText("{{0}} {x} {", {"a"}), "{0} {x} {");
    EXPECT_EQ(FormatText("第{0}关", {"12"}), "第12关");
}

// A stand-in for an interface text element.
class FakeLabel : public engine::Component {
    TC_COMPONENT(FakeLabel)
public:
    std::string text = "initial";
    int writes = 0;
};

// Smallest concrete plugin: the base class decides when to refresh and this override puts the
// translated text on the target. The write counter tells a skipped refresh from one that wrote the
// same text again.
class FakeI18NText : public Components::I18N::I18NPlugin<FakeLabel> {
    TC_COMPONENT(FakeI18NText)
public:
    void RefreshShow() override {
        m_Target->text = GetI18NData();
        ++m_Target->writes;
    }
};

TEST_F(FrameworkTexts, PluginFormatsOnceAndIgnoresTheSameKey) {
    Write("I18N/texts", kResources);
    I18NManager::GetInstance().Init("I18N/texts", "en");
    engine::testing::World world;
    auto* go = engine::GameObject::Create("Caption");
    auto* label = go->AddComponent<FakeLabel>();
    auto* plugin = go->AddComponent<FakeI18NText>();
    EXPECT_EQ(plugin->m_Target.Get(), label) << "the target defaults to the element beside it";
    world.RunFrames(1);
    EXPECT_EQ(label->writes, 0) << "no key, no refresh";

    plugin->SetKey("hi", {"Ann", "welcome"});
    EXPECT_EQ(label->text, "Hi Ann, welcome");
    plugin->SetKey("hi", {"Bob", "again"});
    EXPECT_EQ(label->text, "Hi Ann, welcome") << "same key: nothing, the arguments are ignored";
    // A forced refresh runs without the arguments given to SetKey, so the raw template with its
    // markers comes back. A caller that needs them again has to pass them with a changed key.
    plugin->OnChange();
    EXPECT_EQ(label->text, "Hi {0}, {1}") << "arguments applied to one refresh only";
    plugin->SetKey("ok");
    EXPECT_EQ(label->text, "OK");
}

TEST_F(FrameworkTexts, PluginWithTemplateKeyShowsItWhenItFirstRunsAndMissingKeysLeaveText) {
    Write("I18N/texts", kResources);
    I18NManager::GetInstance().Init("I18N/texts", "zh-cn");
    engine::testing::World world;
    auto* go = engine::GameObject::Create("Caption");
    auto* label = go->AddComponent<FakeLabel>();
    auto* plugin = go->AddComponent<FakeI18NText>();
    // Sets the field directly instead of calling SetKey, as a key stored on a template would be.
    // Nothing is shown until the first frame runs the plugin.
    plugin->m_Key = "ok";
    world.RunFrames(1);
    EXPECT_EQ(label->text, "确定");

    // The capture has to exist before SetKey. The failed lookup does not reach the caller as an
    // exception; it is logged with the key, and the label keeps its previous text.
    engine::log::Capture capture;
    plugin->SetKey("absent");
    EXPECT_EQ(label->text, "确定");
    EXPECT_TRUE(capture.Contains("key:absent"));
}

}  // namespace
