/*
 * Feeds host answers into NativeBridge and checks which callbacks they reach. Most tests put a
 * lambda in a slot of the bridge, or make a request through AppNative, and then call Answer, which
 * sends encoded text to a named handler and runs a frame before the result is checked. Many slots
 * are emptied by the answer they receive, while a few stay filled for repeated ones; native banner
 * callbacks wait in a map keyed by tag instead. Requests going out are seen through an
 * EnvelopeRecorder, which has to exist before the request is made.
 */
#include "NativeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"
#include "native/UrlCodec.h"

using namespace game::native;
using game::testing::EnvelopeRecorder;

namespace {

class Bridge : public game::testing::NativeFixture {};

// The first answer is decoded, so a+b%3dc arrives as "a b=c". The second finds the slot already
// emptied, so it is logged and reaches nobody, which leaves a single entry in got.
TEST_F(Bridge, TextHandlersDecodeInvokeOnceAndEmptyTheirSlot) {
    struct Case {
        const char* handler;
        // A pointer to member lets one loop body fill and check different slots. Both language
        // handlers point at languageBack, so an answer through either one uses up the same waiting
        // callback.
        TextCallback NativeBridge::*slot;
    } cases[] = {
        {"deviceInfoCallback", &NativeBridge::deviceBack},
        {"bannerCallBack", &NativeBridge::bannerBack},
        {"getLanguageCallback", &NativeBridge::languageBack},
        {"getLanguageInfoCallback", &NativeBridge::languageBack},
        {"updatePersonalInfo", &NativeBridge::updatePersonalHandler},
        {"logOutCallback", &NativeBridge::logOutback},
        {"checkPermissionCallback", &NativeBridge::checkPermissionBack},
        {"hideSplashMaskCallback", &NativeBridge::hideSplashMaskBack},
        {"showNativeDialogCallback", &NativeBridge::nativeDialogCallback},
        {"loginNativeCallback", &NativeBridge::userInfoBack},
        {"changeUserCallback", &NativeBridge::changeUserBack},
        {"refreshUserInfoCallback", &NativeBridge::refreshUserInfoBack},
        {"uploadFileCallback", &NativeBridge::uploadFileBack},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        bridge().*c.slot = [&](const std::string& t) { got.push_back(t); };
        // A new capture for each case, so that "no callback waiting" has to come from this handler
        // and not from an earlier round.
        game::testing::InfoLog log;
        Answer(c.handler, "a+b%3dc");
        Answer(c.handler, "second");
        EXPECT_EQ(got, std::vector<std::string>{"a b=c"}) << c.handler;
        EXPECT_FALSE(bridge().*c.slot) << c.handler;
        EXPECT_TRUE(log.Contains("no callback waiting")) << c.handler;
    }
}

// The log must hold the decoded JSON, not the percent text that was sent. The callback does
// nothing; it is there so that the answer has a taker.
TEST_F(Bridge, LanguageInfoAnswerIsLogged) {
    game::testing::InfoLog log;
    bridge().languageBack = [](const std::string&) {};
    Answer("getLanguageInfoCallback", "%7b%22platform%22%3a%22hwios%22%7d");
    EXPECT_TRUE(log.Contains(R"(NativeBridge -> {"platform":"hwios"})"));
}

// The slot has to be emptied before its callback runs. If it were cleared afterwards, the request
// made inside the callback would be wiped out, "y" would find nobody and calls would stop at 1.
TEST_F(Bridge, CallbackThatAsksAgainKeepsItsNewRequest) {
    int calls = 0;
    std::function<void(const std::string&)> ask = [&](const std::string&) {
        ++calls;
        bridge().deviceBack = ask;
    };
    bridge().deviceBack = ask;
    Answer("deviceInfoCallback", "x");
    Answer("deviceInfoCallback", "y");
    EXPECT_EQ(calls, 2);
    // The second call filled the slot once more, so a request is still waiting at the end.
    EXPECT_TRUE(bridge().deviceBack);
}

// Both requests go out to the host, but they share the one bannerBack slot, so the second callback
// replaces the first. answer1 therefore goes to second and empties the slot, and answer2 finds
// nothing.
TEST_F(Bridge, OfTwoBannerRequestsOnlyTheLaterIsAnsweredAndOnlyOnce) {
    EnvelopeRecorder host;
    std::vector<std::string> first, second;
    native().showBanner(true, [&](const std::string& t) { first.push_back(t); });
    native().showBanner(true, [&](const std::string& t) { second.push_back(t); });
    EXPECT_EQ(host.m_lEnvelopes.size(), 2u);
    Answer("bannerCallBack", "answer1");
    Answer("bannerCallBack", "answer2");
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"answer1"});
}

// The comparison is made on the decoded text: %31 becomes "1" and counts as true, while +1 becomes
// " 1" and does not. Other text is not an error; it is delivered as false.
TEST_F(Bridge, NetAvailableIsTrueOnlyForExactlyOne) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"1", true},   {"0", false},  {"", false},    {"11", false},
                 {"+1", false}, {"%31", true}, {"true", false}};
    for (const auto& c : cases) {
        // An optional tells a callback that was not called from one that was called with false.
        // The ASSERT below also guards the dereference after it.
        std::optional<bool> got;
        bridge().checkNetAvailableBack = [&](bool v) { got = v; };
        Answer("checkNetAvailableCallback", c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.expected) << c.text;
        EXPECT_FALSE(bridge().checkNetAvailableBack);
    }
}

// Follows banner callbacks from registration to answer. The hash code of the callback is the tag:
// it is the key in nativeCallBacks, travels to the host in the request and comes back as callTag.
TEST_F(Bridge, NativeBannerCallbacksAreKeyedByTheirTag) {
    EnvelopeRecorder host;
    std::vector<std::string> got;
    NativeBannerCallback a(
        [&](const NativeBanner& b) { got.push_back("a" + std::to_string(b.width)); });
    NativeBannerCallback b(
        [&](const NativeBanner& x) { got.push_back("b" + std::to_string(x.width)); });
    // A copy keeps the hash code of its original, so registering it again reuses the same map
    // entry.
    NativeBannerCallback aCopy = a;
    // With equal codes the two callbacks would share one entry and the counts below would mean
    // nothing, so the test stops here in that case.
    ASSERT_NE(a.GetHashCode(), b.GetHashCode());
    EXPECT_EQ(a.GetHashCode(), aCopy.GetHashCode());

    native().showNativeBanner(10, 20, a);
    native().showNativeBanner(10, 20, aCopy);
    // Asking twice with the same callback leaves one entry, though each request still sends its
    // own envelope. That is why three envelopes are expected for two entries further down.
    EXPECT_EQ(bridge().nativeCallBacks.size(), 1u);
    native().showNativeBanner(30, 40, b);
    EXPECT_EQ(bridge().nativeCallBacks.size(), 2u);
    ASSERT_EQ(host.m_lEnvelopes.size(), 3u);
    // The position and the tag are written as JSON and then encoded, so the search has to use the
    // encoded form to find them inside the envelope.
    std::string point = ToJson(NativePoint(30, 40, b.GetHashCode()));
    EXPECT_NE(host.m_lEnvelopes[2].find(UrlEncode(point)), std::string::npos);

    // Plays the host's part by echoing a tag in callTag. The width only marks which answer got
    // through: width 2 delivered to b is recorded as "b2".
    auto answer = [&](int tag, int width) {
        NativeBanner nb;
        nb.width = width;
        nb.height = 5;
        nb.callTag = tag;
        Answer("showNativeBannerCallback", UrlEncode(ToJson(nb)));
    };
    // b is answered before a although it was asked for later, so delivery must go by tag and not
    // by order of request. Of the four answers, widths 2 and 1 arrive; width 3 has no entry, and
    // width 4 comes after the entry for a is gone.
    answer(b.GetHashCode(), 2);
    answer(999999, 3);  // no such registration
    answer(a.GetHashCode(), 1);
    answer(a.GetHashCode(), 4);  // already answered
    EXPECT_EQ(got, (std::vector<std::string>{"b2", "a1"}));
    EXPECT_TRUE(bridge().nativeCallBacks.empty());

    // Requests nobody answers are kept up to a bound, the oldest dropped: a late answer to a
    // dropped one is ignored, the newest still arrive.
    got.clear();
    // Keeps the callbacks at hand so that their tags can still be read after the bridge has
    // dropped some of them.
    std::vector<NativeBannerCallback> unanswered;
    // Six requests beyond the bound push out u0 to u5. The answer to the front one is then
    // ignored, and the answer to the last one, numbered kMaxPendingBanners + 5, is delivered.
    for (size_t i = 0; i < NativeBridge::kMaxPendingBanners + 6; ++i) {
        unanswered.emplace_back(
            [&got, i](const NativeBanner&) { got.push_back("u" + std::to_string(i)); });
        native().showNativeBanner(1, 2, unanswered.back());
    }
    EXPECT_EQ(bridge().nativeCallBacks.size(), NativeBridge::kMaxPendingBanners);
    answer(unanswered.front().GetHashCode(), 1);
    answer(unanswered.back().GetHashCode(), 1);
    EXPECT_EQ(got, (std::vector<std::string>{"u" + std::to_string(unanswered.size() - 1)}));
}

// These slots are not emptied by an answer, unlike the ones filled for a single request. Image
// saving and sharing both feed commonBack, so its receiver sees their answers in one stream, here
// s1 and then s2.
TEST_F(Bridge, CommonAndReportLogSlotsAreStanding) {
    std::vector<std::string> common, reports;
    bridge().commonBack = [&](const std::string& t) { common.push_back(t); };
    bridge().ReportAliLogHandler = [&](const std::string& t) { reports.push_back(t); };
    game::testing::InfoLog log;
    Answer("saveImageCallback", "s1");
    Answer("shareCallback", "s2");
    Answer("reportAliLog", "e%3dlevel");
    Answer("reportAliLog", "again");
    EXPECT_EQ(common, (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(reports, (std::vector<std::string>{"e=level", "again"}));
    EXPECT_TRUE(log.Contains("------reportAliLog-------->e=level"));
    EXPECT_TRUE(bridge().commonBack);
    EXPECT_TRUE(bridge().ReportAliLogHandler);
}

// This handler skips decoding: the plus sign and %20 reach the hook as sent, where a text handler
// would have turned them into spaces.
TEST_F(Bridge, SubmitTaskPassesTheTextUndecodedWithTheBridgeAsRunner) {
    std::string name;
    engine::Component* runner = nullptr;
    NativeUiHooks::Instance().m_fnSubmitTask = [&](const std::string& e, engine::Component& r) {
        name = e;
        runner = &r;
    };
    // bridge() makes the object when there is none yet, so it is called before the message is sent
    // to it by name.
    NativeBridge* b = &bridge();
    Answer("submitTask", "video+x%20");
    EXPECT_EQ(name, "video+x%20");
    EXPECT_EQ(runner, b);
}

// A rejected answer must not use up the slot, or the proper answer that follows would find nobody
// waiting. The last part sends such answers to the same two callbacks.
TEST_F(Bridge, UntrustedAnswersAreLoggedAndDroppedAndTheSlotKeepsWaiting) {
    std::vector<std::string> device;
    std::vector<VideoResult> videos;
    bridge().deviceBack = [&](const std::string& t) { device.push_back(t); };
    bridge().videoBack = [&](const VideoResult& v) { videos.push_back(v); };
    game::testing::InfoLog log;
    // %zz is not an escape at all, while %ff%fe decodes to bytes that are not UTF-8. Both are
    // dropped before the callback is reached.
    Answer("deviceInfoCallback", "%zz");
    Answer("deviceInfoCallback", "%ff%fe");
    // Decoded, these are plain words, an array, a numeric status, an array as msg and an unclosed
    // object; they get through decoding and are turned down as records. The last, a lone percent
    // sign, already stops at decoding.
    for (const char* bad :
         {"not+json", "%5b%5d", "%7b%22status%22%3a1%7d", "%7b%22msg%22%3a%5b%5d%7d", "%7b", "%"})
        Answer("showRewardVideoCallback", bad);
    Answer("noSuchHandler", "x");
    // The tag must be a number that fits an int: first it is a string, then 99999999999, which is
    // beyond the 32-bit range.
    Answer("showNativeBannerCallback", "%7b%22callTag%22%3a%22x%22%7d");
    Answer("showNativeBannerCallback", "%7b%22callTag%22%3a99999999999%7d");
    EXPECT_TRUE(device.empty());
    EXPECT_TRUE(videos.empty());
    EXPECT_TRUE(bridge().deviceBack);
    EXPECT_TRUE(bridge().videoBack);
    // A rejected video answer still takes the loading overlay away (all but "%", which is
    // not even an encoded text).
    EXPECT_EQ(m_lOverlay, std::vector<std::string>(5, "hide"));
    // Cleared so that the single "hide" expected at the end can only come from the accepted
    // answer.
    m_lOverlay.clear();
    // Two device, six video and two banner answers make ten. The unknown handler is logged with a
    // text of its own, checked next.
    EXPECT_GE(log.Count("answer dropped"), 10u);
    EXPECT_TRUE(log.Contains("noSuchHandler has no receiver"));
    EXPECT_EQ(log.Count("failed:"), 0u);  // nothing escaped a handler

    Answer("deviceInfoCallback", "ok");
    Answer("showRewardVideoCallback", "%7b%22status%22%3a%221%22%2c%22msg%22%3a%22fail%22%7d");
    EXPECT_EQ(device, std::vector<std::string>{"ok"});
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_TRUE(videos[0].isSkipVideo());
    EXPECT_EQ(m_lOverlay, std::vector<std::string>{"hide"});
}

// Completion needs status "1" and msg "success" together; either one alone is not enough. Absent
// or null members do not make the record invalid, so the callback still runs, with isVideoComplete
// false, and the loading overlay is hidden in each case.
TEST_F(Bridge, OnlyAVideoAnswerThatSaysItCompletedGrants) {
    struct Case {
        const char* answer;
        bool complete;
    } cases[] = {
        {"{}", false},
        {"{\"status\":null}", false},
        {"{\"status\":null,\"msg\":null}", false},
        {"{\"msg\":\"success\"}", false},
        {"{\"status\":\"1\"}", false},
        {"{\"status\":\"0\",\"msg\":\"success\"}", false},
        {"{\"status\":\"1\",\"msg\":\"success\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::vector<VideoResult> videos;
        bridge().videoBack = [&](const VideoResult& v) { videos.push_back(v); };
        m_lOverlay.clear();
        Answer("showRewardVideoCallback", UrlEncode(c.answer));
        ASSERT_EQ(videos.size(), 1u);
        EXPECT_EQ(videos[0].isVideoComplete(), c.complete);
        EXPECT_EQ(m_lOverlay, std::vector<std::string>{"hide"});
    }
}

// The request names this callback to the host, but the bridge has no handler for it, so an answer
// ends in the log. Filling several slots shows that it does not stray into one of them.
TEST_F(Bridge, AnswerToRefreshCidInfoChangesNothing) {
    int calls = 0;
    auto text = [&](const std::string&) { ++calls; };
    NativeBridge& b = bridge();
    b.deviceBack = b.commonBack = b.bannerBack = b.uploadFileBack = b.refreshUserInfoBack = text;
    game::testing::InfoLog log;
    Answer("refreshCidInfoCallback", "1");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(b.deviceBack && b.commonBack && b.bannerBack && b.uploadFileBack);
    EXPECT_TRUE(log.Contains("refreshCidInfoCallback has no receiver"));
}

// The bridge object lives in the persistent scene, so loading another scene leaves it, and the
// pointers held to it, in place. Callbacks waiting in its slots depend on that.
TEST_F(Bridge, InstanceIsMadeOnceAndSurvivesSceneChanges) {
    NativeBridge* first = NativeBridge::getInstance();
    EXPECT_EQ(NativeBridge::getInstance(), first);
    EXPECT_EQ(first->gameObject()->GetName(), "NativeBridge");
    EXPECT_TRUE(first->gameObject()->scene()->persistent());
    world.runtime().LoadScene("Other");
    world.RunFrames(1);
    EXPECT_EQ(NativeBridge::getInstance(), first);
}

// The object has to be created before the first getInstance call of the test. The bridge then
// attaches itself to it, so there is no second object under the name that host messages are
// addressed to.
TEST_F(Bridge, InstanceAdoptsAnExistingSceneObject) {
    engine::GameObject* go = engine::GameObject::Create("NativeBridge");
    NativeBridge* b = NativeBridge::getInstance();
    EXPECT_EQ(b->gameObject(), go);
    EXPECT_EQ(go->GetComponents<NativeBridge>().size(), 1u);
}

}  // namespace
