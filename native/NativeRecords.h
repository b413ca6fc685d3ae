#pragma once

// The records carried inside the parameter and answer texts of the native call protocol. Field
// names are the JSON member names; members are written in field order.
//
// JSON form: ToJson writes a record; FromJson reads one, matching members by name (a missing
// member or a JSON null leaves the field at its default). A host answer is untrusted: text that
// does not parse, or a member of the wrong type (a text where a number belongs, a fraction or
// an out-of-range number for an integer), makes FromJson fail and leave `out` untouched.
//
// Two writing modes: General shows an absent text as "" and an absent part as an object of
// defaults; WriteNulls shows both as null. Only the native dialog records have absent values
// (their optional texts and parts); every other record writes the same in both modes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::native {

enum class JsonMode { General, WriteNulls };

struct UserAgent {
    std::string platform;
    int sw = 0;
    int sh = 0;
    int apiVer = 0;
    bool apkRelease = false;
    std::string appMubanId;
    std::string autoSwitchColor;
    std::string channel;
    std::string createTime;
    std::string imei;
    bool logGame = false;
    bool isOnlineServer = false;
    std::string manufacturer;
    std::string phoneModel;
    std::string publishTime;
    std::string sysVersion;
    std::string versionCode;
    std::string versionName;
    std::string idfa;
    std::string idfv;
    int bannerHeight = 0;
    std::string language = "en";
    bool isSafeArea = false;
};

struct DeviceModel {
    std::string deviceId;
    UserAgent userAgent;
};

struct DeviceIds {
    std::string oaid;
    std::string androidId;
};

struct PrivacyInfo {
    std::string idfa;
    std::string openudid;
    std::string imei;
    std::string mac;
    DeviceIds deviceIds;

    // The desktop stand-in for the host's answer, serialized.
    static std::string TestInfo();
};

struct LanguageInfo {
    std::string platform;
    std::string language;

    LanguageInfo() = default;
    LanguageInfo(std::string platform_, std::string language_)
        : platform(std::move(platform_)), language(std::move(language_)) {}
};

struct PersonalInfo {
    std::string nickname;
};

struct CidModel {
    std::string cid = "0";
    std::string at;
    std::string st;
};

struct VideoResult {
    std::string status = "1";     // "1" a video was shown, "0" none could be
    std::string msg = "success";  // "success" watched to the end, "fail" skipped

    bool isShowSuccess() const { return status == "1"; }
    bool isShowFail() const { return status == "0"; }
    // The test every reward uses.
    bool isVideoComplete() const { return isShowSuccess() && msg == "success"; }
    bool isSkipVideo() const { return isShowSuccess() && msg == "fail"; }
};

struct NativePoint {
    int pointX = 0;  // screen pixels from the left
    int pointY = 0;  // screen pixels from the top
    int callTag = 0;

    NativePoint() = default;
    NativePoint(int x, int y, int tag) : pointX(x), pointY(y), callTag(tag) {}
};

struct NativeBanner {
    int width = 0;
    int height = 0;
    int callTag = 0;
};

struct WebParams {
    std::string url;
    bool showTitle = true;
    bool showBack = false;
    bool isFullScreen = false;

    static WebParams Create() { return {}; }
    WebParams& SetUrl(std::string v) { return url = std::move(v), *this; }
    WebParams& ShowTitle(bool v) { return showTitle = v, *this; }
    WebParams& ShowBack(bool v) { return showBack = v, *this; }
    WebParams& IsFullScreen(bool v) { return isFullScreen = v, *this; }
};

struct ShareInfo {
    std::string title;
    std::string desc;
    std::string iconUrl;
    std::string webUrl;
    std::string localPicPath;
    std::vector<std::string> localPicPathList;
    bool showWXFavorite = true;

    static ShareInfo Create() { return {}; }
    ShareInfo& SetTitle(std::string v) { return title = std::move(v), *this; }
    ShareInfo& SetDesc(std::string v) { return desc = std::move(v), *this; }
    ShareInfo& SetIconUrl(std::string v) { return iconUrl = std::move(v), *this; }
    ShareInfo& SetLocalPicPath(std::string v) { return localPicPath = std::move(v), *this; }
    ShareInfo& SetLocalPicPathList(std::vector<std::string> v) {
        return localPicPathList = std::move(v), *this;
    }
    ShareInfo& SetWebUrl(std::string v) { return webUrl = std::move(v), *this; }
    ShareInfo& ShowWXFavorite(bool v) { return showWXFavorite = v, *this; }
};

// Temporary cloud-storage credentials; carried to the host, never shown or logged.
struct Aliyun {
    std::string SecurityToken;
    std::string AccessKeyId;
    std::string AccessKeySecret;
    std::string Expiration;
};

struct OssDataModel {
    std::string domain;
    std::string token;
    int64_t expired = 0;
    std::string endpoint;
    std::string prefix;
    std::string bucket;
    Aliyun aliyun;
};

struct UploadParams {
    std::string localPath;
    std::string JsonData;
    std::string urlName;
    OssDataModel ossToken;

    UploadParams() = default;
    explicit UploadParams(OssDataModel token) : ossToken(std::move(token)) {}
    static UploadParams Create(OssDataModel token) { return UploadParams(std::move(token)); }
    UploadParams& SetJsonData(std::string v) { return JsonData = std::move(v), *this; }
    UploadParams& SetUrlName(std::string v) { return urlName = std::move(v), *this; }
};

// ---- native dialog records (absent texts and parts are written as null by the game) -----

using OptText = std::optional<std::string>;

struct DialogTitle {
    OptText title;
    OptText titleStyle = std::string("yellow");
    bool lightEffect = false;

    static DialogTitle Create() { return {}; }
    DialogTitle& SetTitle(OptText v) { return title = std::move(v), *this; }
    DialogTitle& SetTitleStyle(OptText v) { return titleStyle = std::move(v), *this; }
    DialogTitle& SetLightEffect(bool v) { return lightEffect = v, *this; }
};

struct DialogContent {
    OptText icon;
    OptText iconDesc;
    OptText content;
    OptText desc;

    static DialogContent Create() { return {}; }
    DialogContent& SetIcon(OptText v) { return icon = std::move(v), *this; }
    DialogContent& SetIconDesc(OptText v) { return iconDesc = std::move(v), *this; }
    DialogContent& SetContent(OptText v) { return content = std::move(v), *this; }
    DialogContent& SetDesc(OptText v) { return desc = std::move(v), *this; }
};

struct DialogClose {
    bool showCloseIcon = false;
    OptText closeIconStyle;
    bool closeOutside = false;

    static DialogClose Create() { return {}; }
    DialogClose& ShowCloseIcon(bool v) { return showCloseIcon = v, *this; }
    DialogClose& SetCloseIconStyle(OptText v) { return closeIconStyle = std::move(v), *this; }
    DialogClose& SetCloseOutside(bool v) { return closeOutside = v, *this; }
};

struct DialogButton {
    bool showVideoIcon = false;
    bool clickClose = true;
    OptText text;
    OptText btnStyle;
    OptText extraData;

    static DialogButton Create() { return {}; }
    DialogButton& ShowVideoIcon(bool v) { return showVideoIcon = v, *this; }
    DialogButton& SetClickClose(bool v) { return clickClose = v, *this; }
    DialogButton& SetText(OptText v) { return text = std::move(v), *this; }
    DialogButton& SetStyle(OptText v) { return btnStyle = std::move(v), *this; }
    DialogButton& SetExtraData(OptText v) { return extraData = std::move(v), *this; }
};

struct NativeDialog {
    OptText style;
    std::optional<DialogTitle> titleInfo;
    std::optional<DialogContent> contentInfo;
    std::optional<DialogClose> closeInfo;
    std::optional<DialogButton> leftBtnInfo;
    std::optional<DialogButton> rightBtnInfo;

    static NativeDialog Create() { return {}; }
    NativeDialog& SetStyle(OptText v) { return style = std::move(v), *this; }
    NativeDialog& SetTitleInfo(DialogTitle v) { return titleInfo = std::move(v), *this; }
    NativeDialog& SetContentInfo(DialogContent v) { return contentInfo = std::move(v), *this; }
    NativeDialog& SetCloseInfo(DialogClose v) { return closeInfo = std::move(v), *this; }
    NativeDialog& SetLeftBtnInfo(DialogButton v) { return leftBtnInfo = std::move(v), *this; }
    NativeDialog& SetRightBtnInfo(DialogButton v) { return rightBtnInfo = std::move(v), *this; }
};

// ---- JSON ---------------------------------------------------------------------------------

// Every record with a JSON form, for declaring and defining their readers and writers.
#define TC_NATIVE_RECORDS(X) \
    X(UserAgent)             \
    X(DeviceModel)           \
    X(DeviceIds)             \
    X(PrivacyInfo)           \
    X(LanguageInfo)          \
    X(PersonalInfo)          \
    X(CidModel)              \
    X(VideoResult)           \
    X(NativePoint)           \
    X(NativeBanner)          \
    X(WebParams)             \
    X(ShareInfo)             \
    X(Aliyun)                \
    X(OssDataModel)          \
    X(UploadParams)          \
    X(DialogTitle)           \
    X(DialogContent)         \
    X(DialogClose)           \
    X(DialogButton)          \
    X(NativeDialog)

#define TC_NATIVE_RECORD_JSON(T)                                            \
    std::string ToJson(const T& record, JsonMode mode = JsonMode::General); \
    bool FromJson(std::string_view text, T& out, std::string* error = nullptr);

TC_NATIVE_RECORDS(TC_NATIVE_RECORD_JSON)

#undef TC_NATIVE_RECORD_JSON

// The host's answer to showRewardVideo. Unlike FromJson, a member the answer lacks (or holds
// as null) stays empty, so only an answer that says the video was shown and watched to its
// end reads as complete; `{}` and `{"status":null}` grant nothing.
bool VideoAnswerFromJson(std::string_view text, VideoResult& out, std::string* error = nullptr);

// The JSON of an upload record with its credentials masked, for log lines.
std::string RedactedJson(const UploadParams& record);

// ---- desktop stand-ins for host answers -----------------------------------------------------

// The device record answered when no host is present.
DeviceModel PlaceholderDevice();
LanguageInfo PlaceholderLanguage();

}  // namespace game::native
