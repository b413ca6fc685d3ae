#include "native/NativeRecords.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/JsonGuard.h"
#include "native/ConstValue.h"

namespace game::native {
namespace {

// Records are written in field order; reading matches members by name, so the reader uses the
// plain type (cheaper, and no ordered copies of what the host sends).
using Json = nlohmann::ordered_json;
using InJson = nlohmann::json;

// ---- field lists, shared by the writer and the reader ---------------------------------------

template <class V>
void Fields(V& v, UserAgent& r) {
    // The strings are the JSON member names and their order is the order written. A member added
    // to the struct but not listed here is neither sent nor read.
    v("platform", r.platform), v("sw", r.sw), v("sh", r.sh), v("apiVer", r.apiVer);
    v("apkRelease", r.apkRelease), v("appMubanId", r.appMubanId);
    v("autoSwitchColor", r.autoSwitchColor), v("channel", r.channel);
    v("createTime", r.createTime), v("imei", r.imei), v("logGame", r.logGame);
    v("isOnlineServer", r.isOnlineServer), v("manufacturer", r.manufacturer);
    v("phoneModel", r.phoneModel), v("publishTime", r.publishTime);
    v("sysVersion", r.sysVersion), v("versionCode", r.versionCode);
    v("versionName", r.versionName), v("idfa", r.idfa), v("idfv", r.idfv);
    v("bannerHeight", r.bannerHeight), v("language", r.language), v("isSafeArea", r.isSafeArea);
}
template <class V>
void Fields(V& v, DeviceModel& r) {
    // The nested record is handled by its own Fields overload, so a bad screen width is reported
    // as "userAgent.sw".
    v("deviceId", r.deviceId), v("userAgent", r.userAgent);
}
template <class V>
void Fields(V& v, DeviceIds& r) {
    v("oaid", r.oaid), v("androidId", r.androidId);
}
template <class V>
void Fields(V& v, PrivacyInfo& r) {
    v("idfa", r.idfa), v("openudid", r.openudid), v("imei", r.imei), v("mac", r.mac);
    v("deviceIds", r.deviceIds);
}
template <class V>
void Fields(V& v, LanguageInfo& r) {
    v("platform", r.platform), v("language", r.language);
}
template <class V>
void Fields(V& v, PersonalInfo& r) {
    v("nickname", r.nickname);
}
template <class V>
void Fields(V& v, CidModel& r) {
    v("cid", r.cid), v("at", r.at), v("st", r.st);
}
template <class V>
void Fields(V& v, VideoResult& r) {
    v("status", r.status), v("msg", r.msg);
}
template <class V>
void Fields(V& v, NativePoint& r) {
    v("pointX", r.pointX), v("pointY", r.pointY), v("callTag", r.callTag);
}
template <class V>
void Fields(V& v, NativeBanner& r) {
    v("width", r.width), v("height", r.height), v("callTag", r.callTag);
}
template <class V>
void Fields(V& v, WebParams& r) {
    v("url", r.url), v("showTitle", r.showTitle), v("showBack", r.showBack);
    v("isFullScreen", r.isFullScreen);
}
template <class V>
void Fields(V& v, ShareInfo& r) {
    v("title", r.title), v("desc", r.desc), v("iconUrl", r.iconUrl), v("webUrl", r.webUrl);
    v("localPicPath", r.localPicPath), v("localPicPathList", r.localPicPathList);
    v("showWXFavorite", r.showWXFavorite);
}
template <class V>
void Fields(V& v, Aliyun& r) {
    // Member names are matched case-sensitively, so these keep their leading capitals.
    v("SecurityToken", r.SecurityToken), v("AccessKeyId", r.AccessKeyId);
    v("AccessKeySecret", r.AccessKeySecret), v("Expiration", r.Expiration);
}
template <class V>
void Fields(V& v, OssDataModel& r) {
    v("domain", r.domain), v("token", r.token), v("expired", r.expired);
    v("endpoint", r.endpoint), v("prefix", r.prefix), v("bucket", r.bucket);
    v("aliyun", r.aliyun);
}
template <class V>
void Fields(V& v, UploadParams& r) {
    v("localPath", r.localPath), v("JsonData", r.JsonData), v("urlName", r.urlName);
    v("ossToken", r.ossToken);
}
template <class V>
void Fields(V& v, DialogTitle& r) {
    v("title", r.title), v("titleStyle", r.titleStyle), v("lightEffect", r.lightEffect);
}
template <class V>
void Fields(V& v, DialogContent& r) {
    v("icon", r.icon), v("iconDesc", r.iconDesc), v("content", r.content), v("desc", r.desc);
}
template <class V>
void Fields(V& v, DialogClose& r) {
    v("showCloseIcon", r.showCloseIcon), v("closeIconStyle", r.closeIconStyle);
    v("closeOutside", r.closeOutside);
}
template <class V>
void Fields(V& v, DialogButton& r) {
    v("showVideoIcon", r.showVideoIcon), v("clickClose", r.clickClose), v("text", r.text);
    v("btnStyle", r.btnStyle), v("extraData", r.extraData);
}
template <class V>
void Fields(V& v, NativeDialog& r) {
    v("style", r.style), v("titleInfo", r.titleInfo), v("contentInfo", r.contentInfo);
    v("closeInfo", r.closeInfo), v("leftBtnInfo", r.leftBtnInfo), v("rightBtnInfo", r.rightBtnInfo);
}

// Lets Write and Read choose the optional branch at compile time and reach the wrapped type
// through value_type.
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// ---- writer ---------------------------------------------------------------------------------

struct Writer {
    // Refers to the object being filled. Assigning through a new name appends it, and ordered_json
    // keeps that order.
    Json& j;
    JsonMode mode;

    template <class T>
    void operator()(const char* name, const T& value) {
        j[name] = Write(value, mode);
    }

    // Chooses the JSON form from the member's type: plain values are stored directly, optionals
    // depend on the mode, and any other type is taken for a record with a Fields overload.
    template <class T>
    static Json Write(const T& value, JsonMode mode) {
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool> ||
                      std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                      std::is_same_v<T, std::vector<std::string>>) {
            return Json(value);
        } else if constexpr (std::is_same_v<T, OptText>) {
            if (value)
                return Json(*value);
            // An absent text becomes null under WriteNulls and "" otherwise, so the member is
            // present in both cases.
            return mode == JsonMode::WriteNulls ? Json(nullptr) : Json("");
        } else if constexpr (IsOptional<T>::value) {
            if (value)
                return Write(*value, mode);
            if (mode == JsonMode::WriteNulls)
                return Json(nullptr);
            // Without nulls, an absent part is written as a default-constructed value, so the host
            // still finds an object with all its listed members.
            return Write(typename T::value_type{}, mode);
        } else {
            Json obj = Json::object();
            Writer w{obj, mode};
            // Fields takes a non-const reference because the Reader shares it. The cast is sound
            // as the Writer receives members by const reference and changes none.
            Fields(w, const_cast<T&>(value));
            return obj;
        }
    }
};

// Writes compact JSON on one line. The replace handler turns invalid UTF-8 into the replacement
// character, where the default would throw.
template <class T>
std::string Dump(const T& record, JsonMode mode) {
    return Writer::Write(record, mode).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- reader ---------------------------------------------------------------------------------

struct Reader {
    // Walks one JSON object. path is the prefix for error messages, empty at the top level, and
    // error may be null when the caller wants no reason.
    const InJson& j;
    std::string path;
    std::string* error;
    bool ok = true;

    template <class T>
    void operator()(const char* name, T& field) {
        // After the first failure the remaining members are skipped.
        if (!ok)
            return;
        auto it = j.find(name);
        // A missing or null member is no error: the field keeps the value it had before reading.
        if (it == j.end() || it->is_null())
            return;
        if (!Read(*it, field, path + name))
            ok = false;
    }

    // Keeps the first message and returns false in any case, so callers can return its result
    // directly.
    bool Fail(const std::string& where, const char* what) {
        if (error && error->empty())
            *error = "member '" + where + "' " + what;
        return false;
    }

    template <class I>
    bool ReadInteger(const InJson& v, I& out, const std::string& where) {
        if (v.is_number_integer()) {
            // The parser stores non-negative integers as unsigned, so they are compared as
            // uint64_t; converting to int64_t first could turn a huge value negative. For an int
            // field 3000000000 exceeds 2147483647 and is refused.
            if (v.is_number_unsigned()) {
                auto u = v.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                    return Fail(where, "is out of range");
                out = static_cast<I>(u);
                return true;
            }
            auto s = v.get<int64_t>();
            if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max())
                return Fail(where, "is out of range");
            out = static_cast<I>(s);
            return true;
        }
        if (v.is_number_float()) {
            // 1080.0 is accepted as 1080 and 1080.5 is refused. The upper limit is the negated
            // minimum, tested with >=, because the largest int64_t has no exact double and would
            // round up to 2^63, letting that value through to an overflowing cast.
            double d = v.get<double>();
            // Whole numbers written with a fraction part are still whole numbers.
            if (!std::isfinite(d) || d != std::floor(d) ||
                d < static_cast<double>(std::numeric_limits<I>::min()) ||
                d >= -static_cast<double>(std::numeric_limits<I>::min()))
                return Fail(where, "is not a whole number in range");
            out = static_cast<I>(d);
            return true;
        }
        return Fail(where, "is not a number");
    }

    // Types are matched strictly, with no conversion between them: the text "1" is not accepted
    // for a number, nor the number 1 for a flag.
    template <class T>
    bool Read(const InJson& v, T& out, const std::string& where) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (!v.is_string())
                return Fail(where, "is not a text");
            out = v.get<std::string>();
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!v.is_boolean())
                return Fail(where, "is not a flag");
            out = v.get<bool>();
            return true;
        } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, int64_t>) {
            return ReadInteger(v, out, where);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            if (!v.is_array())
                return Fail(where, "is not a list");
            // Collected aside so that a bad element leaves the field's previous list in place.
            std::vector<std::string> list;
            for (const auto& e : v) {
                if (!e.is_string())
                    return Fail(where, "holds an element that is not a text");
                list.push_back(e.get<std::string>());
            }
            out = std::move(list);
            return true;
        } else if constexpr (IsOptional<T>::value) {
            // Starts from a default value, so members missing from the text do not inherit from
            // whatever the optional held before.
            typename T::value_type inner{};
            if (!Read(v, inner, where))
                return false;
            out = std::move(inner);
            return true;
        } else {
            if (!v.is_object())
                return Fail(where, "is not an object");
            // Reads straight into the nested record, which may be left half filled on failure;
            // Parse then discards the copy it belongs to. The error string is shared, so the
            // message keeps its full path.
            Reader r{v, where + ".", error};
            Fields(r, out);
            return r.ok;
        }
    }
};

// Members the text lacks keep the values of `copy`.
template <class T>
bool Parse(std::string_view text, T& out, std::string* error, T copy = T{}) {
    // Must come first, because Fail writes only into an empty string and an old message would hide
    // the new one.
    if (error)
        error->clear();
    if (!engine::JsonDepthWithin(text)) {
        if (error)
            *error = "nested too deep";
        return false;
    }
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    InJson j = InJson::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error)
            *error = "not JSON";
        return false;
    }
    // Valid JSON such as [1] or 5 is refused too, as members can be looked up only in an object.
    if (!j.is_object()) {
        if (error)
            *error = "not a JSON object";
        return false;
    }
    Reader r{j, "", error};
    // Fields are read into the copy and moved to out at the end, so a failed parse leaves the
    // caller's record unchanged.
    Fields(r, copy);
    if (!r.ok)
        return false;
    out = std::move(copy);
    return true;
}

}  // namespace

// Defines ToJson and FromJson for a record type. FromJson starts from a default record, so earlier
// contents of out are replaced, not merged.
#define TC_NATIVE_RECORD_JSON(T)                                       \
    std::string ToJson(const T& record, JsonMode mode) {               \
        return Dump(record, mode);                                     \
    }                                                                  \
    bool FromJson(std::string_view text, T& out, std::string* error) { \
        return Parse(text, out, error);                                \
    }

// Each type in this list needs a Fields overload above, or the generated functions do not compile.
TC_NATIVE_RECORDS(TC_NATIVE_RECORD_JSON)

#undef TC_NATIVE_RECORD_JSON

bool VideoAnswerFromJson(std::string_view text, VideoResult& out, std::string* error) {
    // Used as the starting record, so {"msg":"ok"} yields an empty status. Starting from the
    // defaults would make a missing status look like one the host had sent.
    VideoResult unsaid;
    unsaid.status.clear();
    unsaid.msg.clear();
    return Parse(text, out, error, unsaid);
}

// Works on a copy, so the record that is really uploaded keeps its keys. The result is for display
// and cannot be used to upload.
std::string RedactedJson(const UploadParams& record) {
    UploadParams masked = record;
    auto mask = [](std::string& s) {
        // Empty values stay empty, so the output still shows whether a credential was present at
        // all.
        if (!s.empty())
            s = "***";
    };
    mask(masked.ossToken.token);
    mask(masked.ossToken.aliyun.SecurityToken);
    mask(masked.ossToken.aliyun.AccessKeyId);
    mask(masked.ossToken.aliyun.AccessKeySecret);
    return ToJson(masked);
}

std::string PrivacyInfo::TestInfo() {
    PrivacyInfo info;
    info.deviceIds.androidId = "9cb0eb53f16947cc";
    return ToJson(info);
}

// Platform and language are taken from ConstValue at the time of the call, so those must be set
// beforehand. Fields not assigned here, such as apiVer and idfa, keep their defaults.
DeviceModel PlaceholderDevice() {
    DeviceModel m;
    m.deviceId = "A4C123B1612DD272D1371C17149D439536B3216FDAEEB9";
    UserAgent& ua = m.userAgent;
    ua.platform = ConstValue::mCurPlatform;
    ua.sw = 720;
    ua.sh = 1280;
    ua.apkRelease = false;
    ua.channel = "pelmora";
    ua.createTime = "0";
    ua.imei = "75729FAE923D5A4FD12AABFE228F219E";
    // GlobalConst::IS_ONLINE is meant to follow this flag, so a run using this record talks to the
    // development address.
    ua.isOnlineServer = false;
    ua.manufacturer = "RUVEDA";
    ua.phoneModel = "BND-AL10";
    ua.publishTime = "default";
    ua.sysVersion = "8.0.0";
    ua.versionCode = "1";
    ua.versionName = "1.2.0";
    ua.logGame = true;
    ua.isSafeArea = true;
    ua.language = ConstValue::mCurLanguage;
    ua.bannerHeight = 0;
    return m;
}

LanguageInfo PlaceholderLanguage() {
    // Filled by position, so the order must follow the members of LanguageInfo: platform, then
    // language.
    return {ConstValue::mCurPlatform, ConstValue::mCurLanguage};
}

}  // namespace game::native
