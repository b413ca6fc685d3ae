// The privacy consent page, its refusal page and the feedback page on their real templates.

#include <memory>

#include "app/shell/StartScene.h"
#include "config/TextKeys.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "native/SimulatedHost.h"
#include "net/AliLogConst.h"
#include "net/EntryNetwork.h"
#include "net/NetEdition.h"
#include "tests/net/NetTestSupport.h"
#include "tests/ui/pages/task/TaskPageFixture.h"
#include "ui/pages/policy/FeedbackPageUI.h"
#include "ui/pages/policy/PolicyPageUI.h"
#include "ui/pages/policy/RefusePolicyPageUI.h"

namespace {

using namespace game;
using game::native::SimHostConfig;
using game::native::SimulatedHost;

// Keeps a weak handle to the consent page next to the raw pointer the tests work with. The handle
// reads null once the page is destroyed, which is how a test can tell a closed page from an open
// one without touching freed memory.
class PolicyPages : public page_test::PageFixture {
protected:
    // The language and font are set before the page opens, because the tests read its texts, sizes
    // and underline sets straight afterwards with no refresh in between. Changing the order would
    // leave the page built for the language of an earlier test.
    PolicyPageUI* OpenPolicy(Localization language) {
        game::SetCurrentLanguage(static_cast<int>(language));
        game::app::ApplyInterfaceFont();
        auto* page = Open<PolicyPageUI>("Prefabs/PolicyPage");
        // Taken here because a tap may destroy the page, after which the returned pointer must not
        // be used.
        m_oPolicy = engine::Ref<PolicyPageUI>(page);
        // As at start-up: the consent page is the main and current page.
        Manager().SetMainView(page);
        Manager().SetCurrentView(page);
        return page;
    }
    // Looks the page up by object name on each call and keeps nothing, so a test must call it
    // again after a refusal page has closed. Null means that no such object was found, or that it
    // lacks the component.
    RefusePolicyPageUI* Refusal() {
        engine::GameObject* go = Node("RefusePolicyPage");
        return go ? go->GetComponent<RefusePolicyPageUI>() : nullptr;
    }
    // An empty reference counts as inactive. A missing underline set therefore fails the case that
    // expects it shown and goes unnoticed in the cases that expect it hidden.
    static bool Active(const engine::Ref<engine::GameObject>& go) {
        return go.Get() && go->activeSelf();
    }
    // Takes corner 0 as the origin and corner 2 as the one diagonally opposite, so the size holds
    // only for an unrotated rectangle. Corners (10, 20) and (110, 50) give x 10, y 20, width 100,
    // height 30.
    static engine::Rect WorldRect(engine::GameObject* go) {
        auto c = go->rectTransform()->GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }

    engine::Ref<PolicyPageUI> m_oPolicy;
};

// What one language must give: the size of the explanation text and the name of the single
// underline set left active. That name is compared with the page's three sets and also used to
// find the set's object, so it must match the template exactly.
struct LanguageCase {
    Localization language;
    float fontSize;
    const char* shown;
};

class PolicyLanguages : public PolicyPages, public ::testing::WithParamInterface<LanguageCase> {};

// First checks texts and the choice of set, then the geometry of the chosen set. All positions are
// compared in world space, since the marks, link areas and text are separate objects whose local
// coordinates cannot be compared directly.
TEST_P(PolicyLanguages, TheLanguageChoosesTheTextSizeAndOneSetOfUnderlinesUnderTheLinkWords) {
    const LanguageCase& c = GetParam();
    PolicyPageUI* page = OpenPolicy(c.language);
    ASSERT_TRUE(page);
    EXPECT_FLOAT_EQ(page->m_oContentText->fontSize(), c.fontSize);
    EXPECT_EQ(page->m_oContentText->plainText(), Text(TextKey::explain));
    EXPECT_EQ(page->m_oConfirmButtonText->text(), Text(TextKey::Agree));
    EXPECT_EQ(page->m_oRefuseButtonText->text(), Text(TextKey::Dont_agree));
    // Pointers are stored in the pairs so that the page's own references are read, not copies. For
    // EN_US the expected states are false, true, false. The name is turned into a std::string
    // because comparing two char pointers would compare addresses.
    for (auto [set, name] : {std::pair{&page->CN_UnderLine, "CN_UnderLine"},
                             std::pair{&page->US_UnderLine, "US_UnderLine"},
                             std::pair{&page->JP_UnderLine, "JP_UnderLine"}})
        EXPECT_EQ(Active(*set), std::string(name) == c.shown) << name;

    // Each link word has a mark just under it and a link area over it, inside the explanation.
    engine::GameObject* set = Node(page->gameObject(), c.shown);
    engine::Rect text = WorldRect(page->m_oContentText->gameObject());
    for (auto [mark, link] : {std::pair{"Service0", page->linkServiceTextButton.Get()},
                              std::pair{"Privacy0", page->linkPrivacyTextButton.Get()}}) {
        // Searched below the shown set, not the whole page, so a mark of the same name in a hidden
        // set cannot be picked up.
        engine::GameObject* m = Node(set, mark);
        ASSERT_TRUE(m && m->activeSelf()) << mark;
        ASSERT_TRUE(link && link->gameObject()->activeSelf());
        engine::Rect under = WorldRect(m), area = WorldRect(link->gameObject());
        // The minimum width scales with the text's world width, so it holds at any canvas scale: a
        // text 360 wide asks for more than 10.
        EXPECT_GT(under.width, 20 * text.width / 720) << mark;
        // The 0.01 allows for rounding in the world corner positions.
        EXPECT_GE(under.x, text.x - 0.01f);
        EXPECT_LE(under.x + under.width, text.x + text.width + 0.01f);
        // The mark must lie within the link area from left to right, so that the whole underlined
        // stretch can be tapped.
        EXPECT_GE(under.x, area.x - 0.01f);
        EXPECT_LE(under.x + under.width, area.x + area.width + 0.01f);
        // With an area at y 100 and height 40, the mark's lower edge must lie between 80 and 120:
        // below the area's middle, but no further than half its height beneath it.
        EXPECT_LT(under.y, area.y + area.height / 2) << "the mark lies under the word";
        EXPECT_GT(under.y, area.y - area.height / 2);
    }
}

// Neither value identifies the language by itself: ZH_CN and ZH_TW share both size and set, while
// EN_US and JA_JP share size 22 but differ in their sets.
INSTANTIATE_TEST_SUITE_P(Languages, PolicyLanguages,
                         ::testing::Values(LanguageCase{Localization::EN_US, 22, "US_UnderLine"},
                                           LanguageCase{Localization::ZH_CN, 28, "CN_UnderLine"},
                                           LanguageCase{Localization::JA_JP, 22, "JP_UnderLine"},
                                           LanguageCase{Localization::ZH_TW, 28, "CN_UnderLine"}));

TEST_F(PolicyPages, TheLinksAskTheHostForTheServiceAndPrivacyPages) {
    // Created before the page and alive until the test ends, so both taps are recorded by this
    // host.
    SimulatedHost host(SimHostConfig::FromMode("complete,delay=0.1"));
    PolicyPageUI* page = OpenPolicy(Localization::EN_US);
    ASSERT_TRUE(page);
    Tap(page->linkServiceTextButton->gameObject());
    Tap(page->linkPrivacyTextButton->gameObject());
    // Must stay an ASSERT: with fewer than two recorded calls, the index size() - 2 below would
    // wrap round and read outside the list.
    ASSERT_EQ(host.CountOf("launchWeb"), 2u);
    // Indexes the list of all host calls, not just launchWeb, so it relies on the two requests
    // being the last two calls, in the order of the taps. The search includes the key and both
    // quotes, so a longer value that merely starts with the same word does not match.
    EXPECT_NE(host.Calls()[host.Calls().size() - 2].callParams.find("\"url\":\"Service\""),
              std::string::npos);
    EXPECT_NE(host.LastCall("launchWeb")->callParams.find("\"url\":\"Privacy\""),
              std::string::npos);
    // Reading the linked pages must not count as consent.
    EXPECT_FALSE(record->m_bPrivacyPolicyIsAgree);
}

TEST_F(PolicyPages, AgreeSavesTheConsentBeforeTheStartUpContinues) {
    PolicyPageUI* page = OpenPolicy(Localization::ZH_CN);
    ASSERT_TRUE(page);
    int calls = 0;
    bool storedAtCallback = false;
    // Loads the data from storage instead of looking at the record in memory, which could already
    // be changed but not yet saved. The flag becomes true only if the save came before the
    // callback.
    page->SetConsentCallback([&] {
        ++calls;
        storedAtCallback = LocalGameData::LoadData()->m_bPrivacyPolicyIsAgree;
    });
    Tap(page->m_oConfirmButton->gameObject());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(storedAtCallback);
    EXPECT_TRUE(record->m_bPrivacyPolicyIsAgree);
    // The tap has closed the page, so from here on the pointer page is dead and just the handle
    // may be asked.
    EXPECT_FALSE(m_oPolicy.Get());
}

TEST_F(PolicyPages, RefusingOffersQuitOrReadingAgainAndNeverChangesTheRecord) {
    PolicyPageUI* page = OpenPolicy(Localization::JA_JP);
    ASSERT_TRUE(page);
    Tap(page->m_oRefuseButton->gameObject());
    RefusePolicyPageUI* refusal = Refusal();
    ASSERT_TRUE(refusal);
    // The refusal page must know which consent page it was opened from.
    EXPECT_EQ(refusal->policyPage.Get(), page);
    EXPECT_EQ(refusal->m_oContentUpText->text(), Text(TextKey::need_agree_Policy));
    EXPECT_EQ(refusal->m_oRefuseButtonText->text(), Text(TextKey::Quit_application));
    EXPECT_TRUE(page->gameObject()->activeSelf());

    // Reading again closes the refusal page over the consent page; a later refusal makes a new one.
    engine::Ref<RefusePolicyPageUI> first(refusal);
    // This tap destroys the page that refusal points to. The handle taken above is what can still
    // be asked, and refusal has to be looked up again after the next refusal.
    Tap(refusal->confirmButton->gameObject());
    EXPECT_FALSE(first.Get());
    EXPECT_TRUE(page->Visibility());
    Tap(page->m_oRefuseButton->gameObject());
    refusal = Refusal();
    ASSERT_TRUE(refusal);

    // Checked right before the quit tap, so the request seen after it can come from that tap alone
    // and not from the earlier refusal or reading again.
    EXPECT_FALSE(world.runtime().QuitRequested());
    Tap(refusal->refuseButton->gameObject());
    EXPECT_TRUE(world.runtime().QuitRequested());
    EXPECT_FALSE(LocalGameData::LoadData()->m_bPrivacyPolicyIsAgree);
}

TEST_F(PolicyPages, BackOpensAndClosesTheRefusalPageAndKeepsTheConsentPage) {
    PolicyPageUI* page = OpenPolicy(Localization::EN_US);
    ASSERT_TRUE(page);
    // Round 0 finds no refusal page and must open one; round 1 must close it. The consent page
    // stays the current view throughout, so the same view receives both presses.
    for (int round = 0; round < 2; ++round) {
        // What the shell does with the device Back key.
        Manager().CurrentView()->Back();
        world.RunFrames(2);
        ASSERT_TRUE(m_oPolicy.Get());
        EXPECT_EQ(Manager().CurrentView(), page);
        EXPECT_EQ(Refusal() != nullptr, round == 0) << round;
    }
    EXPECT_FALSE(record->m_bPrivacyPolicyIsAgree);
}

// Runs the feedback page against a local server owned by the fixture, so a test can count and read
// the requests that really arrive.
class Feedback : public page_test::PageFixture {
protected:
    void SetUp() override {
        // Started first, because the next line asks the server for its address.
        server.Start();
        game::net::EntryNetwork::UseDevServer(server.BaseUrl());
        game::net::NetEdition::Set(game::net::Edition::General);
    }
    // gtest calls TearDown before it destroys the fixture's members, so the server still exists
    // while the network is drained.
    void TearDown() override { nettest::Drain(world); }
    // Goes through the field's activate, change and deactivate steps as typing would. The callers
    // read the submit button straight afterwards, so the page has to react within these calls.
    void Edit(engine::InputField* field, const std::string& text) {
        field->ActivateInputField();
        field->SetText(text);
        field->DeactivateInputField();
    }
    devserver::DevServer server;
};

TEST_F(Feedback, SubmitWaitsForASuggestionAndReportsBothTextsAsWritten) {
    auto* page = Open<FeedbackPageUI>("Prefabs/FeedbackPage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->m_oTitleText->text(), Text(TextKey::Feedback));
    engine::Button* submit = page->m_oSubmitButton.Get();
    EXPECT_FALSE(submit->interactable());
    Edit(page->m_oSuggestion.Get(), "More levels");
    EXPECT_TRUE(submit->interactable());
    // Emptying the field must disable the button again; having been filled once is not enough.
    Edit(page->m_oSuggestion.Get(), "");
    EXPECT_FALSE(submit->interactable());
    engine::Ref<FeedbackPageUI> ref(page);
    // A tap on the disabled button must neither close the page nor send anything.
    Tap(submit->gameObject());
    ASSERT_TRUE(ref.Get());
    EXPECT_EQ(server.Count(devserver::Route::Track), 0u);

    // Any characters go as they are; the transport encodes them.
    const std::string text = "a|b&c=d 你好";
    // The text holds the characters most likely to break the report: | also separates the parts of
    // the event value, & and = separate request parameters, and the rest needs encoding.
    Edit(page->m_oSuggestion.Get(), text);
    Tap(submit->gameObject());
    EXPECT_FALSE(ref.Get());
    // The page is already gone while the request is still on its way, so the world is run until
    // the server has counted it. The ASSERT also protects back() below from an empty list.
    ASSERT_TRUE(
        nettest::PumpUntil(world, [&] { return server.Count(devserver::Route::Track) >= 1; }));
    auto request = server.Requests(devserver::Route::Track).back();
    EXPECT_EQ(request.Param("e"), game::net::AliLogConst::FEEDBACK);
    // The value ends after "contact|" because the contact field was never filled: an empty contact
    // is still sent as an empty part.
    EXPECT_EQ(request.Param("ev"), "content|" + text + "|contact|");
}

TEST_F(Feedback, CloseSendsNothing) {
    auto* page = Open<FeedbackPageUI>("Prefabs/FeedbackPage");
    ASSERT_TRUE(page);
    // Both fields are filled, so there would be something to send if closing reported it.
    Edit(page->m_oSuggestion.Get(), "hello");
    Edit(page->m_oEmail.Get(), "me@example.org");
    Tap(page->m_oExitButton->gameObject());
    EXPECT_FALSE(Node("FeedbackPage"));
    // Gives a request sent by mistake time to arrive; without this the count of 0 would prove
    // little.
    world.RunFrames(5);
    nettest::Drain(world);
    EXPECT_EQ(server.Count(devserver::Route::Track), 0u);
}

}  // namespace
