/*
 * Runs the game's network start as a chain of callbacks: device record, permission record, login
 * and, for the General edition, attribution. Each step saves its answer in LogDataManager, updates
 * HttpCore's public parameters and then starts the next step, so later requests and events can use
 * the new values. The edition is handed along the whole chain and picks the reporter, the
 * parameters and the point where the chain ends. A development server can be named for the run,
 * which also releases events that waited offline.
 */
#include "net/EntryNetwork.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/core/JsonGuard.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "native/AppNative.h"
#include "native/ConstValue.h"
#include "native/GlobalConst.h"
#include "native/NativeBridge.h"
#include "native/NativeUiHooks.h"
#include "net/AliLog.h"
#include "net/AliLogConst.h"
#include "net/ApiConst.h"
#include "net/BaseModel.h"
#include "net/HttpCore.h"
#include "net/LogDataManager.h"
#include "net/NetHelper.h"

namespace game::net {

using Components::NetWork::BaseModel;
using Components::NetWork::HttpCore;
using Components::NetWork::NetClient;

namespace {

// Nothing here sets it back to false, so a device record arriving after UseDevServer cannot turn
// IS_ONLINE on again.
bool s_bDevServer = false;

AliLogBase* Reporter(Edition edition) {
    if (edition == Edition::Ruveda)
        return AliLogHw::GetInstance();
    return AliLog::GetInstance();
}

// Sends the word "null" for an empty value, unlike OrNone, which passes on no value at all.
std::string OrNullText(const std::string& s) {
    return s.empty() ? "null" : s;
}

// An empty text of a record stands for a value the server never sent.
std::optional<std::string> OrNone(const std::string& s) {
    if (s.empty())
        return std::nullopt;
    return s;
}

void AppendDeviceIds(const std::string& privacyJson) {
    native::PrivacyInfo info;
    std::string error;
    if (!FromJson(privacyJson, info, &error)) {
        engine::log::Warn("permission record unreadable: {}", error);
        // Drops whatever was read before the error; the parameters are still appended, from an
        // empty record.
        info = native::PrivacyInfo{};
    }
    HttpCore* core = HttpCore::getInstance();
    if (native::ConstValue::isAndroid()) {
        // Parsed a second time because PrivacyInfo does not show whether "deviceIds" was there at
        // all. If it was, its ids are sent as they are, even when empty; if not, both become
        // "null". The `false` makes bad JSON give a discarded value instead of an exception, and
        // that is not an object.
        auto raw = engine::JsonDepthWithin(privacyJson)
                       ? nlohmann::json::parse(privacyJson, nullptr, false)
                       : nlohmann::json();
        bool hasIds = raw.is_object() && raw.contains("deviceIds") && raw["deviceIds"].is_object();
        core->AppendPublicParams("androidId", hasIds ? info.deviceIds.androidId : "null")
            ->AppendPublicParams("oaid", hasIds ? info.deviceIds.oaid : "null")
            ->AppendPublicParams("mac", OrNullText(info.mac))
            ->AppendPublicParams("imei", OrNullText(info.imei));
    } else if (native::ConstValue::isIOS()) {
        core->AppendPublicParams("idfa", OrNullText(info.idfa))
            ->AppendPublicParams("openudid", OrNullText(info.openudid));
    }
}

void OnAttribution(const BaseModel<native::CidModel>& answer) {
    auto* data = LogDataManager::getInstance();
    HttpCore* core = HttpCore::getInstance();
    // An answer without data wipes the stored attribution and the parameters taken from it, and
    // returns before the success event and the task below.
    if (!answer.data) {
        data->SaveCid(std::nullopt);
        core->AppendPublicParams("cid", std::nullopt)
            ->AppendPublicParams("st", std::nullopt)
            ->AppendPublicParams("at", std::nullopt);
        if (native::ConstValue::isAndroid())
            native::AppNative::getInstance().refreshCidInfo(native::CidModel{});
        return;
    }
    // Saved first and then read back, so the parameters and the host get the record as
    // LogDataManager gives it.
    data->SaveCid(answer.data);
    native::CidModel cid = data->GetCidModel();
    core->AppendPublicParams("cid", cid.cid)
        ->AppendPublicParams("st", OrNone(cid.st))
        ->AppendPublicParams("at", OrNone(cid.at));
    if (native::ConstValue::isAndroid())
        native::AppNative::getInstance().refreshCidInfo(cid);
    engine::log::Debug("归因 cid ：{}, at : {}, st : {}", answer.data->cid, answer.data->at,
                       answer.data->st);
    // ResetValue has to come after SaveCid and before Report, or the event would carry the old
    // cid. The general reporter is fixed here because OnLogin requests attribution for the General
    // edition only.
    AliLog::GetInstance()->ResetValue();
    AliLog::GetInstance()->Report(AliLogConst::AUTH, "success");
    NetHelper::submitTask(AliLogConst::AUTH, nullptr);
}

void OnLogin(const BaseModel<UserModel>& answer, const std::string& privacyJson, Edition edition) {
    auto* data = LogDataManager::getInstance();
    data->SaveUserInfo(answer.data);
    // Uses the stored record rather than the answer, so the host, the token and "ct" agree with
    // what GetUserInfo returns later.
    std::optional<UserModel> user = data->GetUserInfo();
    native::AppNative::getInstance().refreshUserInfo(user ? ToJson(*user) : "null");
    HttpCore::getInstance()
        ->AppendPublicParams("token", user ? std::optional<std::string>(user->token) : std::nullopt)
        ->AppendPublicParams("ct",
                             user ? std::optional<std::string>(user->create_time) : std::nullopt);
    // Ruveda is done at this point and reports its success now; General reports success only once
    // attribution has answered.
    if (edition == Edition::Ruveda) {
        AliLogHw::GetInstance()->ResetValue();
        AliLogHw::GetInstance()->Report(AliLogConst::AUTH, "success");
        NetHelper::submitTask(AliLogConst::AUTH, nullptr);
        return;
    }
    // The device ids are appended before the attribution request is built.
    AppendDeviceIds(privacyJson);
    EntryNetwork::RequestAttribution();
}

}  // namespace

// Only assembles the set and changes no shared state; InitPublicParams is the step that installs
// it.
HttpParams EntryNetwork::BuildPublicParams(const native::DeviceModel& model,
                                           const std::optional<UserModel>& user,
                                           const std::optional<native::CidModel>& cid,
                                           Edition edition) {
    const native::UserAgent& ua = model.userAgent;
    bool general = edition == Edition::General;
    HttpParams p;
    p.Set("platform", ua.platform);
    p.Set("visitor", model.deviceId);
    p.Set("device_id", model.deviceId);
    p.Set("channel", ua.channel);
    p.Set("apk_channel", ua.channel);
    p.Set("apiversion", std::to_string(ua.apiVer));
    // The login record's time wins; until a user is stored, the device record's createTime is
    // used.
    p.Set("ct", user ? user->create_time : ua.createTime);
    p.Set("appversion", ua.versionCode);
    // Reads as (general && cid) ? cid->cid : "0", so Ruveda sends "0" even if a cid is passed in.
    p.Set("cid", general && cid ? cid->cid : "0");
    if (general) {
        p.Set("st", cid ? OrNone(cid->st) : std::nullopt);
        p.Set("at", cid ? OrNone(cid->at) : std::nullopt);
    }
    p.Set("os", native::ConstValue::isAndroid() ? "android" : "ios");
    if (general) {
        p.Set("app", "zunt");
        p.Set("package", "com.pelmora.zunt");
    }
    return p;
}

void EntryNetwork::InitPublicParams(const native::DeviceModel& model,
                                    const std::optional<UserModel>& user,
                                    const std::optional<native::CidModel>& cid, Edition edition) {
    HttpCore::getInstance()->InitPublicParams(BuildPublicParams(model, user, cid, edition));
    // The record's isOnlineServer counts only when no development server is in use.
    native::GlobalConst::IS_ONLINE = s_bDevServer ? false : model.userAgent.isOnlineServer;
}

void EntryNetwork::Start(Edition edition,
                         std::function<void(const native::DeviceModel&)> onDevice) {
    native::AppNative::getInstance().deviceInfo(
        [edition, onDevice = std::move(onDevice)](const std::string& text) {
            // onDevice runs after OnDeviceInfo has set the public parameters and reported the app
            // entry; with an unreadable record it is not called.
            auto model = OnDeviceInfo(text, edition);
            if (model && onDevice)
                onDevice(*model);
        });
}

std::optional<native::DeviceModel> EntryNetwork::OnDeviceInfo(const std::string& deviceJson,
                                                              Edition edition) {
    native::DeviceModel model;
    std::string error;
    // Returning here ends the chain: nothing has been saved yet, and neither the permission check
    // nor the login is started.
    if (!FromJson(deviceJson, model, &error)) {
        engine::log::Warn("device record unreadable: {}", error);
        return std::nullopt;
    }
    engine::log::SetLevel(model.userAgent.logGame ? engine::log::Level::Info
                                                  : engine::log::Level::Error);
    auto* data = LogDataManager::getInstance();
    // Must precede ResetValue below, which takes the device fields from LogDataManager.
    data->SaveDeviceInfo(model);
    std::optional<native::CidModel> cid;
    // Left empty for Ruveda, whose parameters have no use for it.
    if (edition == Edition::General)
        cid = data->GetCidModel();
    InitPublicParams(model, data->GetUserInfo(), cid, edition);
    Reporter(edition)->ResetValue();

    // Holds the number of earlier entries: with nothing stored n is 0, the event says "count-1"
    // and 1 is stored. The entry is counted even if the event only waits in the offline queue.
    int64_t n = engine::Settings::GetInt(LogDataManager::kAppEntryKey, 0);
    Reporter(edition)->Report(AliLogConst::APP_ENTRY,
                              "count-" + std::to_string(n + 1) + " deviceid-" + model.deviceId);
    engine::Settings::SetInt(LogDataManager::kAppEntryKey, n + 1);

    // The login starts from the host's answer to this call, so without an answer the chain stops
    // here.
    native::AppNative::getInstance().checkPermission(
        [edition](const std::string& privacy) { OnPermission(privacy, edition); });
    return model;
}

// The permission record is not examined here; its text is copied into the success callback because
// the device ids are needed only after login. A failed login reports "fail" and requests no
// attribution.
void EntryNetwork::OnPermission(const std::string& privacyJson, Edition edition) {
    NetClient<BaseModel<UserModel>>::Builder()
        .Url(ApiConst::LOGIN)
        .Params(HttpParams{{"login_type", "1"}})
        .OnSuccess([privacyJson, edition](const BaseModel<UserModel>& answer) {
            OnLogin(answer, privacyJson, edition);
        })
        .OnFailure([edition](int64_t, const std::string&) {
            Reporter(edition)->Report(AliLogConst::AUTH, "fail");
        })
        .Build()
        ->Post();
}

// No failure handler is set, so a failed request reports no event here and leaves the stored
// attribution alone.
void EntryNetwork::RequestAttribution() {
    NetClient<BaseModel<native::CidModel>>::Builder()
        .Url(ApiConst::GET_APP_CID())
        .OnSuccess(&OnAttribution)
        .Build()
        ->Post();
}

void EntryNetwork::InstallBridgeHandlers(Edition edition) {
    // Set for both editions. The hook receives a reference, while submitTask takes a pointer that
    // is null when no component runs the task.
    native::NativeUiHooks::Instance().m_fnSubmitTask =
        [](const std::string& e, engine::Component& runner) { NetHelper::submitTask(e, &runner); };
    // Only Ruveda lets the native host report events through the game; for General the bridge
    // handler is left untouched.
    if (edition != Edition::Ruveda)
        return;
    native::NativeBridge::getInstance()->ReportAliLogHandler = [](const std::string& text) {
        AliLogInfo info;
        std::string error;
        if (!FromJson(text, info, &error)) {
            engine::log::Warn("reportAliLog record unreadable: {}", error);
            return;
        }
        NetEdition::Report(info.e, info.ev);
    };
}

void EntryNetwork::UseDevServer(const std::string& baseUrl) {
    // Trailing slashes go because the paths appended to this origin begin with one; "host//" would
    // otherwise give "host///logstores".
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    std::string why;
    // Checked before any state changes, so a refused URL leaves the current server and the offline
    // state as they were.
    if (!engine::net::IsHttpUrl(base, &why))
        throw std::invalid_argument("development server URL must be http(s)://host[:port] (" + why +
                                    "): '" + baseUrl + "'");
    // For this run only: nothing is written to the settings store.
    native::GlobalConst::SetDevServerOrigin(base);
    s_bDevServer = true;
    native::GlobalConst::IS_ONLINE = false;
    // The order matters: the origin is already set, so flushed events go to the new server, and
    // offline mode ends first, since Report would otherwise queue them again. The queue is shared,
    // so this sends the Ruveda reporter's events too.
    if (HttpCore::Offline()) {
        HttpCore::SetOffline(false);
        AliLog::FlushPending();
    }
}

void EntryNetwork::StayOffline() {
    // From here on Report queues events; UseDevServer ends this state and sends them.
    HttpCore::SetOffline(true);
}

bool EntryNetwork::UsingDevServer() {
    return s_bDevServer;
}

}  // namespace game::net
