/*
 * Drives calls from native() through the bridge to a SimulatedHost and checks both ends: what the
 * host recorded and what the caller's callback received. A SimHostConfig fixes the answers and
 * their delay before the host is created. Answers do not arrive inside the call, so a test must
 * advance the world's clock or frames before looking at them. Results are captured by reference in
 * locals that have to outlive that wait. The last test covers how a config is parsed from mode
 * text and how a setting can create the host.
 */
#include <nlohmann/json.hpp>

#include "NativeFixture.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "native/NDlgUtils.h"
#include "native/SimulatedHost.h"
#include "native/Vibration.h"

using namespace game::native;
using Platform = engine::host::Platform;

namespace {

class EndToEnd : public game::testing::NativeFixture {
protected:
    // The returned reference is valid only until the next Host call or TearDown, since both
    // destroy the host it points to.
    SimulatedHost& Host(SimHostConfig config = {}) {
        m_pHost.reset();  // one host at a time: each restores what it found
        m_pHost = std::make_unique<SimulatedHost>(std::move(config));
        return *m_pHost;
    }
    void TearDown() override { m_pHost.reset(); }
    std::unique_ptr<SimulatedHost> m_pHost;
};

TEST_F(EndToEnd, RewardedVideoOutcomesAsTheCallerSeesThem) {
    // Keep NeverAnswered last: its request is still pending when the case ends, so a case after it
    // would start with the bridge already waiting for a video.
    struct Case {
        VideoOutcome outcome;
        bool answered, complete, skipped, notShown;
    } cases[] = {
        {VideoOutcome::Completed, true, true, false, false},
        {VideoOutcome::Skipped, true, false, true, false},
        {VideoOutcome::NotShown, true, false, false, true},
        {VideoOutcome::NeverAnswered, false, false, false, false},
    };
    for (const auto& c : cases) {
        SimHostConfig config;
        config.m_eVideo = c.outcome;
        // The request leaves after 1 s and the host takes 2 s more, so the answer is due at about
        // 3 s. The steps below reach 0.9, 1.1 and 2.9 s, just before and after the request and
        // just before the answer; the final 60 s leaves ample room for a late or repeated one.
        config.m_dDelay = 2.0;
        SimulatedHost& host = Host(config);
        // The cases share one fixture, so entries from the previous case must go before the exact
        // comparison below.
        m_lOverlay.clear();
        // A vector and not a single value, so that a second delivery of the same answer would be
        // noticed.
        std::vector<VideoResult> got;
        native().showRewardVideo([&](const VideoResult& v) { got.push_back(v); });
        world.Advance(0.9);
        EXPECT_EQ(host.CountOf("showRewardVideo"), 0u);  // asked after 1 s of real time
        world.Advance(0.2);
        ASSERT_EQ(host.CountOf("showRewardVideo"), 1u);
        EXPECT_EQ(host.LastCall("showRewardVideo")->callbackMethod, "showRewardVideoCallback");
        world.Advance(1.8);
        EXPECT_TRUE(got.empty());  // the host is still "playing"
        world.Advance(60);
        EXPECT_TRUE(host.Malformed().empty());
        if (!c.answered) {
            EXPECT_TRUE(got.empty());
            EXPECT_TRUE(bridge().videoBack);  // still waiting: no timeout on Android
            // The overlay was shown and never hidden, which matches a request that is still open.
            EXPECT_EQ(m_lOverlay, std::vector<std::string>{"show"});
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].isVideoComplete(), c.complete);
        EXPECT_EQ(got[0].isSkipVideo(), c.skipped);
        EXPECT_EQ(got[0].isShowFail(), c.notShown);
        EXPECT_FALSE(bridge().videoBack);
        EXPECT_EQ(m_lOverlay, (std::vector<std::string>{"show", "hide"}));
    }
}

TEST_F(EndToEnd, DeviceAndLanguageRecordsFromTheHost) {
    SimHostConfig config;
    config.m_sPlatformCode = "hwandroid";
    config.m_sLanguage = "en";
    config.m_iScreenWidth = 1440;
    config.m_iBottomBannerHeight = 168;
    config.m_bOnlineServer = true;
    Host(config);
    std::string device, language;
    // These callbacks receive the raw JSON text; turning it into a record is left to the caller,
    // here with FromJson further down.
    native().deviceInfo([&](const std::string& t) { device = t; });
    native().getLanguageInfo([&](const std::string& t) { language = t; });
    EXPECT_TRUE(device.empty());  // answers come later
    world.Advance(0.5);
    DeviceModel m;
    ASSERT_TRUE(FromJson(device, m)) << device;
    EXPECT_EQ(m.userAgent.sw, 1440);
    EXPECT_EQ(m.userAgent.bannerHeight, 168);
    EXPECT_TRUE(m.userAgent.isOnlineServer);
    LanguageInfo info;
    ASSERT_TRUE(FromJson(language, info)) << language;
    EXPECT_EQ(info.platform, "hwandroid");
    EXPECT_EQ(info.language, "en");
}

TEST_F(EndToEnd, IOSEditionCodeAndIOSEncodingRoundTrip) {
    SimHostConfig config = SimHostConfig::FromMode("complete,os=ios,platform=hwios,delay=0");
    SimulatedHost& host = Host(config);
    EXPECT_TRUE(ConstValue::isIOS());
    std::string language;
    native().getLanguageInfo([&](const std::string& t) { language = t; });
    // Even with delay=0 the answer is looked for only after frames have run, not straight after
    // the call.
    world.RunFrames(2);
    LanguageInfo info;
    ASSERT_TRUE(FromJson(language, info));
    EXPECT_EQ(info.platform, "hwios");

    // Quotes are escaped and spaces sent as %20; the host gets the dialog record back intact.
    NativeUiHooks::Instance().m_fnTranslate = [](const std::string& k) {
        // Wrapping the key puts quotes and spaces into the dialog text, so it needs JSON escaping
        // and URL encoding at once. It also shows that keys were translated before the record was
        // sent.
        return "say \"" + k + "\" now";
    };
    std::string pressed;
    native().showNativeDialog(NDlgUtils::GetExitAppDlg(),
                              [&](const std::string& t) { pressed = t; });
    const auto* call = host.LastCall("showNativeDialog");
    ASSERT_NE(call, nullptr);
    // Form encoding would write a space as '+', which a plain percent-decoder leaves as a literal
    // plus sign in the text.
    EXPECT_EQ(call->envelope.find('+'), std::string::npos);
    NativeDialog dialog;
    ASSERT_TRUE(FromJson(call->callParams, dialog)) << call->callParams;
    EXPECT_EQ(dialog.contentInfo->content, "say \"ndlg_quit_app_desc\" now");
    world.RunFrames(2);
    // In the "complete" mode the simulated host answers a dialog as if its right button had been
    // pressed.
    EXPECT_EQ(pressed, "right");
}

TEST_F(EndToEnd, NativeBannerSizesComeBackToTheRightCallback) {
    SimHostConfig config;
    config.m_iBannerWidth = 900;
    config.m_iBannerHeight = 250;
    Host(config);
    std::vector<NativeBanner> a, b;
    // Named objects are needed here, since their hash codes are compared with the callTag of each
    // answer. A lambda passed directly would leave nothing to compare with.
    NativeBannerCallback ca([&](const NativeBanner& x) { a.push_back(x); });
    NativeBannerCallback cb([&](const NativeBanner& x) { b.push_back(x); });
    native().showNativeBanner(100, 200, ca);
    // Both requests are open at the same time and both answers carry the same 900 by 250 size, so
    // only the tag can show which answer belongs to which callback.
    native().showNativeBanner(100, 900, cb);
    world.Advance(0.5);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].width, 900);
    EXPECT_EQ(a[0].height, 250);
    EXPECT_EQ(a[0].callTag, ca.GetHashCode());
    EXPECT_EQ(b[0].callTag, cb.GetHashCode());
    // An entry is removed once it has been answered, so nothing is left behind for either banner.
    EXPECT_TRUE(bridge().nativeCallBacks.empty());
}

TEST_F(EndToEnd, OtherAnswersReachTheirCallers) {
    SimHostConfig config;
    config.m_bNetAvailable = false;
    SimulatedHost& host = Host(config);
    // An optional keeps "no answer yet" apart from the answer false, which is the one expected
    // here.
    std::optional<bool> net;
    std::string privacy, banner, cid;
    native().checkNetAvailable([&](bool v) { net = v; });
    native().checkPermission([&](const std::string& t) { privacy = t; });
    native().showBanner(false, [&](const std::string& t) { banner = t; });
    // Has to exist before time advances, because the message it looks for is logged when the
    // host's answer arrives. refreshCidInfo was called without a callback, so that answer finds no
    // receiver and is logged.
    game::testing::InfoLog log;
    CidModel model;
    model.cid = "42";
    native().refreshCidInfo(model);
    world.Advance(0.5);
    ASSERT_TRUE(net.has_value());
    EXPECT_FALSE(*net);
    PrivacyInfo p;
    ASSERT_TRUE(FromJson(privacy, p));
    EXPECT_EQ(p.deviceIds.oaid, "sim-oaid");
    EXPECT_EQ(banner, "0");
    EXPECT_EQ(host.LastCall("refreshCidInfo")->callParams, R"({"cid":"42","at":"","st":""})");
    EXPECT_TRUE(log.Contains("refreshCidInfoCallback has no receiver"));
}

TEST_F(EndToEnd, VibratorIsReachedThroughTheActivity) {
    SimulatedHost& host = Host();
    AndroidVibration::Vibrate(30);
    AndroidVibration::Vibrate(50);
    // Guards the index below: size() is unsigned, so with fewer than two entries size() - 2 would
    // wrap to a huge number. Counting from the end lets other raw calls come first.
    ASSERT_GE(host.RawCalls().size(), 2u);
    EXPECT_EQ(host.RawCalls()[host.RawCalls().size() - 2], "sim.vibrator.vibrate(30)");
    EXPECT_EQ(host.RawCalls().back(), "sim.vibrator.vibrate(50)");
}

TEST_F(EndToEnd, ModesAndTheSetting) {
    // The first word picks the video outcome and key=value pairs follow, separated by commas.
    // "640x100" is split at the x into width and height.
    auto c = SimHostConfig::FromMode("skip,delay=0.5,banner=640x100,net=0,lang=jp");
    EXPECT_EQ(c.m_eVideo, VideoOutcome::Skipped);
    EXPECT_DOUBLE_EQ(c.m_dDelay, 0.5);
    EXPECT_EQ(c.m_iBannerWidth, 640);
    EXPECT_EQ(c.m_iBannerHeight, 100);
    EXPECT_FALSE(c.m_bNetAvailable);
    EXPECT_EQ(c.m_sLanguage, "jp");
    EXPECT_EQ(SimHostConfig::FromMode("silent").m_eVideo, VideoOutcome::NeverAnswered);
    EXPECT_EQ(SimHostConfig::FromMode("noshow").m_eVideo, VideoOutcome::NotShown);
    // Bad text throws and does not fall back to defaults: no outcome, an unknown outcome, a key
    // without a value, a negative delay, an unknown system, a banner without a height, and an
    // unknown key.
    for (const char* bad : {"", "loud", "complete,delay", "complete,delay=-1", "complete,os=web",
                            "complete,banner=12", "complete,what=1"})
        EXPECT_THROW(SimHostConfig::FromMode(bad), std::invalid_argument) << bad;

    // With the setting absent there is no host, and the platform stays non-native. Once the
    // setting is present the host makes it Android, and destroying the host brings back the
    // earlier state.
    EXPECT_EQ(SimulatedHost::FromSetting(), nullptr);
    EXPECT_FALSE(ConstValue::IsNativePlatform());
    engine::Settings::SetString(SimulatedHost::kSettingKey, "complete,os=android");
    auto host = SimulatedHost::FromSetting();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(ConstValue::isAndroid());
    host.reset();
    EXPECT_FALSE(ConstValue::IsNativePlatform());
}

}  // namespace
