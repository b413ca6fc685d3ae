/*
 * Checks the JSON records shared with the native host, and the API address that GlobalConst
 * derives from flags and settings. Records are built by fluent setters or read from text, passed
 * through ToJson and FromJson, then compared by member or as exact text, which pins member order
 * as well as values. ToJson has two modes that differ in how unset members are written, and
 * FromJson replaces its output only when the whole text is acceptable. The address tests write
 * GlobalConst flags and engine Settings directly, and later expectations build on values set
 * earlier in the same test.
 */
#include <nlohmann/json.hpp>

#include "NativeFixture.h"
#include "engine/core/Settings.h"
#include "native/NativeRecords.h"

using namespace game::native;
using Json = nlohmann::ordered_json;

namespace {

class Records : public game::testing::NativeFixture {};

// Accepts digits plus letters of one case only, so "aB" fails in both modes. An empty string
// passes, which is why callers check the size as well. The cast matters because std::isdigit is
// undefined for negative char values.
bool AllHex(const std::string& s, bool upper) {
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) ||
              (upper ? (c >= 'A' && c <= 'F') : (c >= 'a' && c <= 'f'))))
            return false;
    return true;
}

// status alone decides shown or failed: "1" is success, "0" is failure, "" is neither. msg matters
// only once status is "1", where "success" means complete and "fail" means skipped. So status "0"
// with msg "success" is still a failure and not a completed video.
TEST_F(Records, VideoResultPredicates) {
    struct Case {
        const char* json;
        bool success, fail, complete, skip;
    } cases[] = {
        {R"({"status":"1","msg":"success"})", true, false, true, false},
        {R"({"status":"1","msg":"fail"})", true, false, false, true},
        {R"({"status":"0","msg":"success"})", false, true, false, false},
        {R"({"status":"0","msg":"fail"})", false, true, false, false},
        {R"({"status":"","msg":"success"})", false, false, false, false},
        {R"({"status":"1","msg":"other"})", true, false, false, false},
        {R"({})", true, false, true, false},  // a new record is a completed video
    };
    for (const auto& c : cases) {
        VideoResult v;
        // A marker that the {} row must overwrite. If FromJson merged into the old object, "?"
        // would survive there; the expected success shows that absent members take the defaults of
        // a new record.
        v.status = "?";
        ASSERT_TRUE(FromJson(c.json, v)) << c.json;
        EXPECT_EQ(v.isShowSuccess(), c.success) << c.json;
        EXPECT_EQ(v.isShowFail(), c.fail) << c.json;
        EXPECT_EQ(v.isVideoComplete(), c.complete) << c.json;
        EXPECT_EQ(v.isSkipVideo(), c.skip) << c.json;
    }
}

TEST_F(Records, DialogRecordsInBothWritingModes) {
    EXPECT_EQ(
        ToJson(DialogButton::Create(), JsonMode::WriteNulls),
        R"({"showVideoIcon":false,"clickClose":true,"text":null,"btnStyle":null,"extraData":null})");
    // The default mode writes unset strings as "" where WriteNulls writes null. Flags look the
    // same in both modes.
    EXPECT_EQ(
        ToJson(DialogButton::Create()),
        R"({"showVideoIcon":false,"clickClose":true,"text":"","btnStyle":"","extraData":""})");
    NativeDialog d = NativeDialog::Create()
                         .SetStyle("complete")
                         .SetRightBtnInfo(DialogButton::Create().SetText("Go").SetStyle("yellow"));
    // The mode also applies inside nested records: the unset titleInfo is a plain null, while the
    // button that was set appears in full and still shows its own unset extraData as null.
    EXPECT_EQ(ToJson(d, JsonMode::WriteNulls),
              R"({"style":"complete","titleInfo":null,"contentInfo":null,"closeInfo":null,)"
              R"("leftBtnInfo":null,"rightBtnInfo":{"showVideoIcon":false,"clickClose":true,)"
              R"("text":"Go","btnStyle":"yellow","extraData":null}})");
    // In the default mode an unset nested record is expanded to a complete object with that type's
    // defaults. These need not be blank: titleStyle becomes "yellow" and clickClose true.
    Json general = Json::parse(ToJson(d));
    EXPECT_EQ(general["titleInfo"],
              Json::parse(R"({"title":"","titleStyle":"yellow","lightEffect":false})"));
    EXPECT_EQ(general["closeInfo"],
              Json::parse(R"({"showCloseIcon":false,"closeIconStyle":"","closeOutside":false})"));
    EXPECT_EQ(general["leftBtnInfo"]["clickClose"], true);

    NativeDialog back;
    // Only the null form can carry "unset" through a round trip. The default form holds an object
    // for leftBtnInfo, so a reader could not tell it from a button that was set.
    ASSERT_TRUE(FromJson(ToJson(d, JsonMode::WriteNulls), back));
    EXPECT_FALSE(back.leftBtnInfo.has_value());
    // An assertion that ends the test, because the lines after it dereference the optional.
    ASSERT_TRUE(back.rightBtnInfo.has_value());
    EXPECT_EQ(back.rightBtnInfo->text, "Go");
    EXPECT_FALSE(back.rightBtnInfo->extraData.has_value());
}

TEST_F(Records, PlaceholderDeviceSelectsTheDevelopmentServer) {
    DeviceModel placeholder = PlaceholderDevice();
    EXPECT_EQ(placeholder.deviceId.size(), 46u);
    EXPECT_TRUE(AllHex(placeholder.deviceId, true));
    EXPECT_EQ(placeholder.userAgent.imei.size(), 32u);
    EXPECT_TRUE(AllHex(placeholder.userAgent.imei, true));

    DeviceModel parsed;
    ASSERT_TRUE(FromJson(ToJson(placeholder), parsed));
    EXPECT_EQ(parsed.userAgent.sw, 720);
    EXPECT_EQ(parsed.userAgent.sh, 1280);
    EXPECT_EQ(parsed.userAgent.platform, "gnandroid");
    EXPECT_EQ(parsed.userAgent.language, "zh-cn");
    EXPECT_EQ(parsed.userAgent.bannerHeight, 0);
    EXPECT_TRUE(parsed.userAgent.logGame);
    EXPECT_FALSE(parsed.userAgent.isOnlineServer);
    // The test copies the parsed flag into the global itself, and GetApiHost then reads it: false
    // selects the development host and the path ending in _dev.
    GlobalConst::IS_ONLINE = parsed.userAgent.isOnlineServer;
    EXPECT_EQ(GlobalConst::GetApiHost(), "https://dev-api.pelmora.com/zunt_dev");
}

// Inputs change step by step and earlier ones stay in force, so the order matters. Online gives
// the standard host, isHwApp then switches both host and path, and a stored host name replaces
// only the name. Going offline uses the debug origin with /zunt_dev even though isHwApp is still
// true.
TEST_F(Records, ApiHostFollowsOnlineFlagEditionAndSettings) {
    GlobalConst::IS_ONLINE = true;
    EXPECT_EQ(GlobalConst::GetApiHost(), "https://api.pelmora.com/zunt");
    GlobalConst::isHwApp = true;
    EXPECT_EQ(GlobalConst::GetApiHost(), "https://api-ru.pelmora.com/vesk");
    engine::Settings::SetString(GlobalConst::kReleaseHwHostKey, "hw.example.org");
    EXPECT_EQ(GlobalConst::GetApiHost(), "https://hw.example.org/vesk");
    GlobalConst::IS_ONLINE = false;
    engine::Settings::SetString(GlobalConst::kDebugOriginKey, "http://127.0.0.1:8080");
    EXPECT_EQ(GlobalConst::GetApiHost(), "http://127.0.0.1:8080/zunt_dev");
}

TEST_F(Records, UserAgentWritesItsTwentyThreeMembersInOrder) {
    Json j = Json::parse(ToJson(UserAgent{}));
    std::vector<std::string> names;
    // Json is ordered_json here, so items() follows the order of the text. Plain nlohmann::json
    // sorts keys by name and would hide a change in member order.
    for (auto& [k, v] : j.items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"platform",
                                               "sw",
                                               "sh",
                                               "apiVer",
                                               "apkRelease",
                                               "appMubanId",
                                               "autoSwitchColor",
                                               "channel",
                                               "createTime",
                                               "imei",
                                               "logGame",
                                               "isOnlineServer",
                                               "manufacturer",
                                               "phoneModel",
                                               "publishTime",
                                               "sysVersion",
                                               "versionCode",
                                               "versionName",
                                               "idfa",
                                               "idfv",
                                               "bannerHeight",
                                               "language",
                                               "isSafeArea"}));
    EXPECT_EQ(j["language"], "en");
}

TEST_F(Records, ReadingMatchesByNameAndRejectsWrongTypes) {
    DeviceModel m;
    // Tolerated input: 150.0 is accepted for an integer because it has no fraction, the unknown
    // "extra" is skipped, a null deviceId reads as "", and the absent language keeps its default
    // "en".
    ASSERT_TRUE(FromJson(
        R"({"userAgent":{"sw":1080,"bannerHeight":150.0,"extra":[1]},"deviceId":null})", m));
    EXPECT_EQ(m.userAgent.sw, 1080);
    EXPECT_EQ(m.userAgent.bannerHeight, 150);
    EXPECT_EQ(m.userAgent.language, "en");
    EXPECT_EQ(m.deviceId, "");

    // Nothing is coerced: a numeric string is not a number, 1 is not a bool, 1.5 is not an
    // integer, and 3000000000 exceeds 2147483647, the largest signed 32-bit value. The last four
    // rows fail as a whole: two are not objects, one lacks its closing brace and one is empty.
    const char* bad[] = {
        R"({"deviceId":5})",
        R"({"userAgent":"x"})",
        R"({"userAgent":{"sw":"720"}})",
        R"({"userAgent":{"sw":1.5}})",
        R"({"userAgent":{"sw":3000000000}})",
        R"({"userAgent":{"logGame":1}})",
        R"([1,2])",
        R"("text")",
        R"({"deviceId":"a")",
        "",
    };
    for (const char* text : bad) {
        DeviceModel out;
        // A failed read must leave the output as it was. The row with the missing brace tests this
        // best, since its deviceId "a" is complete before the error is reached.
        out.deviceId = "untouched";
        std::string error;
        EXPECT_FALSE(FromJson(text, out, &error)) << text;
        EXPECT_EQ(out.deviceId, "untouched") << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    ShareInfo s;
    // One element of the wrong type rejects the whole list, even though "a" before it is valid.
    // The error argument may be left out.
    EXPECT_FALSE(FromJson(R"({"localPicPathList":["a",2]})", s));
}

TEST_F(Records, RoundTripsAndFluentBuilders) {
    ShareInfo share =
        ShareInfo::Create().SetTitle("T").SetLocalPicPathList({"a", "b"}).ShowWXFavorite(false);
    ShareInfo s2;
    ASSERT_TRUE(FromJson(ToJson(share), s2));
    EXPECT_EQ(s2.localPicPathList, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(s2.showWXFavorite);

    OssDataModel oss;
    // Too large for 32 bits, so a narrowing anywhere on the way out or back would change the
    // value.
    oss.expired = 1767225600123;
    oss.aliyun.AccessKeySecret = "secret";
    UploadParams up = UploadParams::Create(oss).SetJsonData("{}").SetUrlName("u");
    UploadParams up2;
    ASSERT_TRUE(FromJson(ToJson(up), up2));
    EXPECT_EQ(up2.ossToken.expired, 1767225600123);
    EXPECT_EQ(up2.ossToken.aliyun.AccessKeySecret, "secret");
    // ToJson writes the key secret in plain text, as the round trip above needs, while
    // RedactedJson of the same record must not contain it.
    EXPECT_EQ(RedactedJson(up).find("secret"), std::string::npos);

    EXPECT_EQ(ToJson(WebParams::Create().SetUrl("Privacy")),
              R"({"url":"Privacy","showTitle":true,"showBack":false,"isFullScreen":false})");
    EXPECT_EQ(ToJson(CidModel{}), R"({"cid":"0","at":"","st":""})");
    EXPECT_EQ(ToJson(NativePoint(1, 2, 3)), R"({"pointX":1,"pointY":2,"callTag":3})");
}

TEST_F(Records, PrivacyPlaceholderCarriesOnlyAnAndroidId) {
    PrivacyInfo p;
    ASSERT_TRUE(FromJson(PrivacyInfo::TestInfo(), p));
    EXPECT_EQ(p.deviceIds.androidId.size(), 16u);
    EXPECT_TRUE(AllHex(p.deviceIds.androidId, false));
    // The joined text is empty only if all five parts are, so one check covers them; a failure
    // prints the text but not which member held it.
    EXPECT_EQ(p.idfa + p.openudid + p.imei + p.mac + p.deviceIds.oaid, "");
}

}  // namespace
