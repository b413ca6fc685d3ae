/*
 * Checks the calls the game makes to its native host, and what happens where no host answers. Each
 * test calls native() and then looks at the envelopes a recorder caught, at the callbacks held in
 * bridge(), and at the overlay and toast lists kept by the fixture. The platform decides the path:
 * on desktop most calls answer by themselves or do nothing, while on a phone platform they become
 * envelopes. Timed behaviour is driven by world.Advance, with one check just before and one just
 * after the expected moment. The platform and the UI hooks are global state, so a test may switch
 * them halfway while the same recorder goes on collecting.
 */
#include <nlohmann/json.hpp>

#include "NativeFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "native/NDlgUtils.h"
#include "native/NativeTest.h"
#include "native/UrlCodec.h"

using namespace game::native;
using game::testing::EnvelopeRecorder;
using Platform = engine::host::Platform;
using Json = nlohmann::json;

namespace {

class Facade : public game::testing::NativeFixture {};

TEST_F(Facade, DesktopRewardVideoCompletesAfterOneSecondOfRealTime) {
    EnvelopeRecorder host(Platform::Desktop);
    // With the time scale at 0 game time stands still, so only a wait in real time can finish. The
    // checks at 0.95 s and 1.05 s enclose the one-second mark.
    world.clock().SetTimeScale(0);  // a paused game still gets its answer
    std::vector<VideoResult> got;
    native().showRewardVideo([&](const VideoResult& v) { got.push_back(v); });
    EXPECT_EQ(m_lOverlay, std::vector<std::string>{"show"});
    world.Advance(0.95);
    EXPECT_TRUE(got.empty());
    world.Advance(0.1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isVideoComplete());
    EXPECT_EQ(m_lOverlay, (std::vector<std::string>{"show", "hide"}));
    EXPECT_TRUE(host.m_lEnvelopes.empty());
}

TEST_F(Facade, DesktopDeviceInfoAnswersAtOnceWithThePlaceholder) {
    game::testing::InfoLog log;
    std::string got;
    native().deviceInfo([&](const std::string& t) { got = t; });
    ASSERT_FALSE(got.empty());
    DeviceModel m;
    ASSERT_TRUE(FromJson(got, m));
    EXPECT_EQ(m.userAgent.sw, 720);
    EXPECT_FALSE(m.userAgent.isOnlineServer);
    EXPECT_TRUE(log.Contains("device result = " + got));
    // The callback stays stored even after it has been answered.
    EXPECT_TRUE(bridge().deviceBack);  // stored on every platform
}

TEST_F(Facade, DesktopToastIsShownInGameWithoutAnEnvelope) {
    EnvelopeRecorder host(Platform::Desktop);
    native().nativeToast("Not_enough_coins");
    EXPECT_EQ(m_lToasts, std::vector<std::string>{"Not_enough_coins"});
    EXPECT_EQ(m_oToastColor, engine::Color(0, 0, 0, 200.0f / 255.0f));
    EXPECT_EQ(m_eToastPlace, ToastPlace::MiddleCenter);
    EXPECT_TRUE(host.m_lEnvelopes.empty());

    // The recorder stays in place across the switch, so the toast now has to appear as an envelope
    // while the in-game list keeps its single entry.
    engine::host::SetPlatform(Platform::Android);
    native().nativeToast("hi");
    EXPECT_EQ(m_lToasts.size(), 1u);
    EXPECT_EQ(host.m_lEnvelopes,
              std::vector<std::string>{game::testing::Envelope("nativeToast", "hi", "")});

    // A stand-in host that draws nothing gets the envelope, and the game shows the toast too.
    game::native::NativeUiHooks::Instance().m_bHostDrawsToasts = false;
    native().nativeToast("All_Level_Clear");
    EXPECT_EQ(m_lToasts, (std::vector<std::string>{"Not_enough_coins", "All_Level_Clear"}));
    EXPECT_EQ(host.m_lEnvelopes.size(), 2u);
    // The hooks are a singleton that outlives this test, so the flag is put back by hand. The
    // checks above are EXPECTs, which do not return early and so cannot skip this line.
    game::native::NativeUiHooks::Instance().m_bHostDrawsToasts = true;
}

TEST_F(Facade, DesktopFallbacks) {
    EnvelopeRecorder host(Platform::Desktop);
    native().getLanguageInfo();
    // A call without a callback leaves nothing stored in the bridge.
    EXPECT_FALSE(bridge().languageBack);

    std::vector<std::string> got;
    auto keep = [&](const std::string& t) { got.push_back(t); };
    native().getLanguageInfo(keep);
    native().hideSplashMask(keep);
    native().checkPermission(keep);
    native().refreshUserInfo("{}", keep);
    native().showNativeDialog(NDlgUtils::GetExitAppDlg(), keep);
    native().showNativeDialog(std::nullopt, keep);
    bool net = false;
    native().checkNetAvailable([&](bool v) { net = v; });
    // The answers stand in call order. Both dialog calls give "editor", so on desktop a missing
    // record makes no difference.
    EXPECT_EQ(got,
              (std::vector<std::string>{R"({"platform":"gnandroid","language":"zh-cn"})", "editor",
                                        PrivacyInfo::TestInfo(), "1", "editor", "editor"}));
    EXPECT_TRUE(net);

    // These do nothing without a host.
    native().loginNative(keep);
    native().setting(keep);
    native().saveImage("p", keep);
    native().share(ShareInfo::Create(), keep);
    native().showBanner(true, keep);
    native().showInsertVideo();
    native().resetNativeBannerPos();
    native().launchWeb(WebParams::Create().SetUrl("Privacy"));
    native().refreshCidInfo(CidModel{});
    native().joinQQGroup("k");
    native().sendHwLog("{}");
    native().feedback();
    native().goMarket();
    native().vibrate();
    native().uploadFile(UploadParams{}, keep);
    // The count is still the six answers from above, which shows that none of the calls in this
    // block ran keep. The upload callback is stored all the same.
    EXPECT_EQ(got.size(), 6u);
    EXPECT_TRUE(host.m_lEnvelopes.empty());
    EXPECT_TRUE(bridge().uploadFileBack);

    // Native banners are sent whatever the platform.
    native().showNativeBanner(1, 2, NativeBannerCallback([](const NativeBanner&) {}));
    native().hideNativeBanner();
    ASSERT_EQ(host.m_lEnvelopes.size(), 2u);
    EXPECT_NE(host.m_lEnvelopes[1].find("hideNativeBanner"), std::string::npos);
}

TEST_F(Facade, NativeDialogWithoutRecordAnswersNullAtOnce) {
    EnvelopeRecorder host;
    std::vector<std::string> got;
    native().showNativeDialog(std::nullopt, [&](const std::string& t) { got.push_back(t); });
    EXPECT_EQ(got, std::vector<std::string>{"null"});
    EXPECT_TRUE(host.m_lEnvelopes.empty());

    native().showNativeDialog(NDlgUtils::GetClickContinueIconDlg(), [](const std::string&) {});
    ASSERT_EQ(host.m_lEnvelopes.size(), 1u);
    Json env = Json::parse(host.m_lEnvelopes[0]);
    // callParams is itself JSON in URL-encoded form, so it has to be decoded before the second
    // parse.
    Json dialog = Json::parse(*UrlDecode(env["callParams"].get<std::string>()));
    EXPECT_EQ(dialog["style"], "complete");
    // Indexing a non-const Json with an unknown key inserts null, so this check holds for an
    // explicit null and for an absent key alike.
    EXPECT_TRUE(dialog["leftBtnInfo"].is_null());
    EXPECT_EQ(dialog["rightBtnInfo"]["extraData"], "right");
}

TEST_F(Facade, HtmlTextAndDialogBuilders) {
    EXPECT_EQ(NDlgUtils::GetHtmlText("#035996", "Cancel"), "Cancel");
    engine::host::SetPlatform(Platform::Android);
    EXPECT_EQ(NDlgUtils::GetHtmlText("#035996", "Cancel"), "<font color='#035996'>Cancel</font>");

    NativeUiHooks::Instance().m_fnTranslate = [](const std::string& key) -> std::string {
        if (key == "ndlg_btn_giveup_get")
            throw std::runtime_error("no key " + key);
        return "[" + key + "]";
    };
    NativeDialog search = NDlgUtils::GetClickSearchIconDlg();
    EXPECT_FALSE(search.style.has_value());
    EXPECT_EQ(search.titleInfo->title, "[ndlg_title_tip]");
    EXPECT_EQ(search.titleInfo->titleStyle, "yellow");
    EXPECT_EQ(search.contentInfo->icon, "search");
    EXPECT_EQ(search.contentInfo->content, "[ndlg_find_desc]");
    // The exception does not leave the builder: only the text stays unset, and the button keeps
    // its style.
    EXPECT_FALSE(search.leftBtnInfo->text.has_value());  // lookup failed
    EXPECT_EQ(search.leftBtnInfo->btnStyle, "blue");
    EXPECT_EQ(search.rightBtnInfo->text, "<font color='#A63608'>[ndlg_btn_confirm_get]</font>");
    EXPECT_TRUE(search.rightBtnInfo->showVideoIcon);
    EXPECT_FALSE(search.closeInfo->showCloseIcon);

    // The dialogs are built as this array is initialised, so the Android platform and the
    // translate hook must already be set. Otherwise the texts would lack the font tags and
    // brackets.
    struct Case {
        NativeDialog dialog;
        const char *content, *left, *right;
    } cases[] = {
        {NDlgUtils::GetClickBackIconDlg(), "ndlg_quit_sticker_desc", "ndlg_btn_cancel",
         "ndlg_btn_confirm"},
        {NDlgUtils::GetClickResetIconDlg(), "ndlg_reset_sticker", "ndlg_btn_cancel",
         "ndlg_btn_confirm"},
        {NDlgUtils::GetExitAppDlg(), "ndlg_quit_app_desc", "ndlg_btn_leave", "ndlg_btn_remain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.dialog.contentInfo->content, std::string("[") + c.content + "]");
        EXPECT_EQ(c.dialog.leftBtnInfo->text,
                  "<font color='#035996'>[" + std::string(c.left) + "]</font>");
        EXPECT_EQ(c.dialog.leftBtnInfo->extraData, "left");
        EXPECT_EQ(c.dialog.rightBtnInfo->text,
                  "<font color='#A63608'>[" + std::string(c.right) + "]</font>");
        EXPECT_EQ(c.dialog.rightBtnInfo->btnStyle, "yellow");
        EXPECT_FALSE(c.dialog.rightBtnInfo->showVideoIcon);
    }
}

TEST_F(Facade, IOSWatchdogCompletesAnUnansweredVideoAfterTwelveSecondsOfGameTime) {
    EnvelopeRecorder host(Platform::IOS);
    std::vector<VideoResult> got;
    native().showRewardVideo([&](const VideoResult& v) { got.push_back(v); });
    world.Advance(1.05);
    EXPECT_EQ(host.m_lEnvelopes.size(), 1u);
    // This brings the total to 11.55 s, just short of the limit; the next step takes it to 12.15
    // s.
    world.Advance(10.5);
    EXPECT_TRUE(got.empty());
    world.Advance(0.6);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].isVideoComplete());
    EXPECT_FALSE(bridge().videoBack);
    EXPECT_EQ(m_lOverlay, (std::vector<std::string>{"show", "hide"}));
}

TEST_F(Facade, IOSWatchdogStandsDownWhenTold) {
    EnvelopeRecorder host(Platform::IOS);
    game::testing::InfoLog log;
    int calls = 0;
    native().showRewardVideo([&](const VideoResult&) { ++calls; });
    native().RemoveNoVideoAdCallback();
    // 13 s is past the twelve-second limit, so zero calls means that the watchdog gave up and was
    // not merely still waiting.
    world.Advance(13);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.Contains("NoVideoAdCallback 3"));
    EXPECT_TRUE(log.Contains("NoVideoAdCallback 2"));
    EXPECT_FALSE(log.Contains("NoVideoAdCallback 4"));
}

TEST_F(Facade, AnEarlierWatchdogDoesNotCompleteALaterVideo) {
    EnvelopeRecorder host(Platform::IOS);
    int firstCalls = 0, secondCalls = 0;
    native().showRewardVideo([&](const VideoResult&) { ++firstCalls; });
    world.Advance(6);
    native().showRewardVideo([&](const VideoResult&) { ++secondCalls; });
    // At 12.5 s in all, the second video has waited only 6.5 s. If the first watchdog completed
    // whichever callback is stored, secondCalls would already be 1 here.
    world.Advance(6.5);  // the first watchdog's time is up, the second's is not
    EXPECT_EQ(firstCalls + secondCalls, 0);
    // The second video has now waited 12.5 s and its own watchdog completes it. The first callback
    // is never called, as the later request took its place.
    world.Advance(6);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
}

TEST_F(Facade, UploadLogLineHidesTheCredentials) {
    EnvelopeRecorder host;
    game::testing::InfoLog log;
    OssDataModel oss;
    oss.token = "tok-123";
    oss.aliyun.AccessKeySecret = "very-secret";
    native().uploadFile(UploadParams::Create(oss).SetUrlName("feedback"), {});
    ASSERT_EQ(host.m_lEnvelopes.size(), 1u);
    // The secret does travel in the envelope, so its absence from the log lines below comes from
    // the logging and not from an empty field.
    EXPECT_NE(host.m_lEnvelopes[0].find("very-secret"), std::string::npos);
    EXPECT_TRUE(log.Contains("--------uploadFile-----json----->"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find("very-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("tok-123"), std::string::npos) << line;
    }
}

TEST_F(Facade, VibrateIsSentOnIOSOnly) {
    EnvelopeRecorder host(Platform::Android);
    native().vibrate();
    EXPECT_TRUE(host.m_lEnvelopes.empty());
    // The same call is repeated after the switch, so the single envelope can only come from the
    // iOS call.
    engine::host::SetPlatform(Platform::IOS);
    native().vibrate();
    EXPECT_EQ(host.m_lEnvelopes,
              std::vector<std::string>{game::testing::Envelope("vibrate", "", "")});
}

TEST_F(Facade, NativeTestSceneBringsControlsForwardAndShowsTheBanner) {
    RegisterNativeComponents();
    EnvelopeRecorder host;
    engine::GameObject* root = engine::GameObject::Create("Root");
    for (int i = 0; i < 3; ++i)
        engine::GameObject::Create("Other" + std::to_string(i), root->transform());
    engine::GameObject* banner = engine::GameObject::Create("Banner", root->transform());
    engine::GameObject* video = engine::GameObject::Create("Video", root->transform());
    // New children are added at the end, so the two controls are moved to the front, ahead of the
    // three others. Later siblings are drawn on top, which is why a higher index means further
    // forward.
    banner->transform()->SetSiblingIndex(0);
    video->transform()->SetSiblingIndex(1);
    auto* t = root->AddComponent<NativeTest>();
    t->m_oBannerBtn = banner;
    t->m_oVideoBtn = video;
    // The checks at 4.9 s and 5.1 s enclose the five-second delay after which the component moves
    // its two controls.
    world.Advance(4.9);
    EXPECT_EQ(banner->transform()->GetSiblingIndex(), 0);
    world.Advance(0.2);
    // With five children the indices run from 0 to 4. Above 1 means that a control has left its
    // starting place, whichever of the two ends up last.
    EXPECT_GT(banner->transform()->GetSiblingIndex(), 1);
    EXPECT_GT(video->transform()->GetSiblingIndex(), 1);

    game::testing::InfoLog log;
    t->OnBanner();
    t->ShowVideo();
    EXPECT_TRUE(log.Contains("OnBanner"));
    EXPECT_TRUE(log.Contains("ShowVideo"));
    // The list holds the banner request alone, so ShowVideo writes its log line here without
    // sending an envelope.
    EXPECT_EQ(host.m_lEnvelopes, std::vector<std::string>{
                                     game::testing::Envelope("showBanner", "1", "bannerCallBack")});
}

}  // namespace
