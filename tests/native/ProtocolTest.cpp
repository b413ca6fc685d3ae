/*
 * Pins down the exact text the game sends to the host and how that text is encoded and decoded.
 * Operations are called on the interface from NativeBridge::createBridge, an EnvelopeRecorder
 * catches what comes out, and the result is compared with a fixed string. The codec and
 * NativeMethod are also tested directly, without a recorder. Since whole strings are compared, a
 * changed name, member order or hex digit case makes a test fail.
 */
#include <functional>

#include "NativeFixture.h"
#include "engine/log/Log.h"
#include "native/NativeInterfaceImpl.h"
#include "native/NativeMethod.h"
#include "native/UrlCodec.h"

using namespace game::native;
using game::testing::Envelope;
using game::testing::EnvelopeRecorder;
using Platform = engine::host::Platform;

namespace {

class Protocol : public game::testing::NativeFixture {};

// The expected text is spelled out instead of built with Envelope, so that a mistake in that
// helper cannot hide one in the protocol.
TEST_F(Protocol, DeviceInfoIsSentAsTheExactEnvelope) {
    EnvelopeRecorder host;
    NativeBridge::createBridge().deviceInfo();
    ASSERT_EQ(host.m_lEnvelopes.size(), 1u);
    EXPECT_EQ(
        host.m_lEnvelopes[0],
        R"({"callMethod":"deviceInfo","callParams":"","callbackMethod":"deviceInfoCallback"})");
}

// On Android and desktop a space becomes a plus sign and a quote %22. On iOS a space becomes %20,
// and the quote first gets a backslash, which gives %5c%22.
TEST_F(Protocol, ParameterEncodingOnAndroidAndIOS) {
    const std::string param = "a b\"\xC3\xA9";  // space, quote, e-acute
    struct Case {
        Platform platform;
        std::string encoded;
    } cases[] = {
        {Platform::Android, "a+b%22%c3%a9"},
        {Platform::IOS, "a%20b%5c%22%c3%a9"},
        {Platform::Desktop, "a+b%22%c3%a9"},
    };
    for (const auto& c : cases) {
        // The encoding depends on the current platform, so it is set before the record is made and
        // turned into text.
        engine::host::SetPlatform(c.platform);
        NativeMethod m("nativeToast", param);
        EXPECT_EQ(m.toJsonString(), Envelope("nativeToast", c.encoded, ""));
    }
    // iOS keeps the escaped text in the record.
    engine::host::SetPlatform(Platform::IOS);
    NativeMethod m("x", "say \"hi\"", "y");
    // Called only for its effect on the record: on iOS it writes the escaped text back into
    // callParams.
    m.toJsonString();
    EXPECT_EQ(m.callParams, "say \\\"hi\\\"");
}

// Letters, digits and ! ( ) * - . _ pass unchanged, and a space becomes a plus sign. Other
// characters are escaped byte by byte in lower-case hex, so one Chinese character takes three
// escapes.
TEST_F(Protocol, FormEncodingKeepsOnlyLettersDigitsAndSixMarks) {
    EXPECT_EQ(UrlEncode("AZaz09!()*-._"), "AZaz09!()*-._");
    EXPECT_EQ(UrlEncode("~'=&+/:{}"), "%7e%27%3d%26%2b%2f%3a%7b%7d");
    EXPECT_EQ(UrlEncode("\xE4\xB8\xAD \n"), "%e4%b8%ad+%0a");
    EXPECT_EQ(UrlEncode(""), "");
}

// Hex digits are accepted in either case. Decoding is done in one pass, so 100%25 ends as "100%"
// and the percent sign it yields is not read as the start of another escape.
TEST_F(Protocol, DecodingRestoresPlusAndPercentSequencesAndRejectsBadInput) {
    EXPECT_EQ(UrlDecode("a+b%3dc"), "a b=c");
    EXPECT_EQ(UrlDecode("%3D%e4%B8%ad"), "=\xE4\xB8\xAD");
    EXPECT_EQ(UrlDecode(""), "");
    EXPECT_EQ(UrlDecode("100%25"), "100%");
    // Escapes that are cut short or not hex come first, then bytes that are not valid UTF-8: an
    // unfinished character, a byte that cannot occur, a surrogate, overlong forms of the slash, a
    // value of 0x110000, just past the last code point, and a continuation byte on its own.
    for (const char* bad : {"%", "%4", "ab%zz", "%g0", "%c3", "%ff", "%ed%a0%80", "%c0%af",
                            "%f4%90%80%80", "%e0%80%af", "%80"}) {
        std::string error;
        EXPECT_EQ(UrlDecode(bad, &error), std::nullopt) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// The host finds methods and callbacks by these names, so they must match to the letter, including
// the capital B in bannerCallBack. An empty callback name goes with operations that expect no
// answer. Two cases are easy to trip over: setting is answered through changeUserCallback, and
// checkPermission does not send its argument.
TEST_F(Protocol, EveryOperationSendsItsFixedNames) {
    EnvelopeRecorder host;
    NativeInterface& n = NativeBridge::createBridge();
    struct Case {
        // Wrapped so that the call happens inside the loop, after the recorder has been emptied
        // for that case.
        std::function<void()> call;
        std::string envelope;
    } cases[] = {
        {[&] { n.hideSplashMask(); }, Envelope("hideSplashMask", "", "hideSplashMaskCallback")},
        {[&] { n.refreshUserInfo("{}"); },
         Envelope("refreshUserInfo", "%7b%7d", "refreshUserInfoCallback")},
        {[&] { n.getLanguageInfo(); }, Envelope("getLanguageInfo", "", "getLanguageInfoCallback")},
        {[&] { n.refreshCidInfo("c"); }, Envelope("refreshCidInfo", "c", "refreshCidInfoCallback")},
        {[&] { n.showBanner("1"); }, Envelope("showBanner", "1", "bannerCallBack")},
        {[&] { n.showRewardVideo(); }, Envelope("showRewardVideo", "", "showRewardVideoCallback")},
        {[&] { n.launchWeb("w"); }, Envelope("launchWeb", "w", "")},
        {[&] { n.saveImage("p"); }, Envelope("saveImage", "p", "saveImageCallback")},
        {[&] { n.share("s"); }, Envelope("share", "s", "shareCallback")},
        {[&] { n.setting(); }, Envelope("setting", "", "changeUserCallback")},
        {[&] { n.nativeToast("hi there"); }, Envelope("nativeToast", "hi+there", "")},
        {[&] { n.loginNative(); }, Envelope("loginNative", "", "loginNativeCallback")},
        {[&] { n.showNativeDialog("d"); },
         Envelope("showNativeDialog", "d", "showNativeDialogCallback")},
        {[&] { n.showNativeBanner("p"); },
         Envelope("showNativeBanner", "p", "showNativeBannerCallback")},
        {[&] { n.hideNativeBanner(); }, Envelope("hideNativeBanner", "", "")},
        {[&] { n.resetNativeBannerPos(); }, Envelope("resetNativeBannerPos", "", "")},
        {[&] { n.showInsertVideo(); }, Envelope("showInsertVideo", "", "")},
        {[&] { n.vibrate(); }, Envelope("vibrate", "", "")},
        {[&] { n.joinQQGroup("k"); }, Envelope("joinQQGroup", "k", "")},
        {[&] { n.uploadFile("u"); }, Envelope("uploadFile", "u", "uploadFileCallback")},
        {[&] { n.checkPermission("ignored"); },
         Envelope("checkPermission", "", "checkPermissionCallback")},
        {[&] { n.sendHwLog("e"); }, Envelope("sendHwLog", "e", "")},
        {[&] { n.feedback(); }, Envelope("feedback", "", "")},
        {[&] { n.checkNetAvailable(); },
         Envelope("checkNetAvailable", "", "checkNetAvailableCallback")},
        {[&] { n.goMarket(); }, Envelope("goMarket", "", "")},
    };
    for (const auto& c : cases) {
        host.m_lEnvelopes.clear();
        c.call();
        ASSERT_EQ(host.m_lEnvelopes.size(), 1u) << c.envelope;
        EXPECT_EQ(host.m_lEnvelopes[0], c.envelope);
    }
}

// The host must receive the full parameters while the log shows only a placeholder. The two marker
// words consist of letters and digits, which encoding leaves alone, so a plain search finds them
// in raw and encoded text alike.
TEST_F(Protocol, UploadParametersAndTheUserRecordStayOutOfTheLog) {
    EnvelopeRecorder host;
    game::testing::InfoLog log;
    NativeBridge::createBridge().uploadFile("{\"AccessKeySecret\":\"s3cr3t\"}");
    NativeBridge::createBridge().refreshUserInfo("{\"token\":\"t0ken\"}");
    ASSERT_EQ(host.m_lEnvelopes.size(), 2u);
    EXPECT_NE(host.m_lEnvelopes[0].find("s3cr3t"), std::string::npos);
    EXPECT_NE(host.m_lEnvelopes[1].find("t0ken"), std::string::npos);
    // Also shows that the capture works; with an empty log the loop below would pass without
    // checking a line.
    EXPECT_TRUE(log.Contains("NativeMethod -> callParams : (withheld)"));
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("t0ken"), std::string::npos) << line;
    }
}

TEST_F(Protocol, PlatformFacts) {
    struct Case {
        Platform platform;
        bool native, ios, android;
        const char* name;
    } cases[] = {{Platform::Desktop, false, false, false, "Windows"},
                 {Platform::Android, true, false, true, "Android"},
                 {Platform::IOS, true, true, false, "IOS"}};
    for (const auto& c : cases) {
        engine::host::SetPlatform(c.platform);
        EXPECT_EQ(ConstValue::IsNativePlatform(), c.native);
        EXPECT_EQ(ConstValue::isIOS(), c.ios);
        EXPECT_EQ(ConstValue::isAndroid(), c.android);
        EXPECT_EQ(ConstValue::platformString(), c.name);
    }
    // The loop has left the platform at iOS, yet both values are still those the fixture set: they
    // do not follow the host platform.
    EXPECT_EQ(ConstValue::mCurPlatform, "gnandroid");
    EXPECT_EQ(ConstValue::mCurLanguage, "zh-cn");
}

}  // namespace
