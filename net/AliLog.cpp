/*
 * Reports usage events to the log service, each as one GET that carries the reporter's base
 * parameters plus the event's name and value. ResetValue copies the device, attribution and login
 * records into baseParams, so it has to run again after one of those records changes. While
 * HttpCore is offline, Report puts events in a queue that both reporters share, and FlushPending
 * passes them through Report again. The hardware-edition flag m_bHw leaves out "st" and "at" and
 * also hands events to the native host as JSON.
 */
#include "net/AliLog.h"

#include "net/ReplyJson.h"

#include <deque>

#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "native/AppNative.h"
#include "native/GlobalConst.h"
#include "net/BaseModel.h"
#include "net/HttpCore.h"
#include "net/LogDataManager.h"

namespace game::net {

using Components::NetWork::AnyJson;
using Components::NetWork::NetClient;

bool FromJson(std::string_view text, AliLogInfo& out, std::string* error) {
    try {
        auto j = reply::Parse(text);
        if (!j.is_object())
            throw std::runtime_error("an event record is a JSON object");
        // Filled apart from `out`, so a record that fails halfway leaves the caller's value as it
        // was. A missing or null member stays empty; one that is not a string throws and ends in
        // the catch below.
        AliLogInfo info;
        if (auto it = j.find("e"); it != j.end() && !it->is_null())
            info.e = it->get<std::string>();
        if (auto it = j.find("ev"); it != j.end() && !it->is_null())
            info.ev = it->get<std::string>();
        out = std::move(info);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

HwLogParams HwLogParams::Create(const std::string& e, const std::string& ev, const HttpParams& p) {
    HwLogParams h;
    h.e = e;
    h.ev = ev;
    // Values come from the reporter's base parameters, so the host's record is as fresh as the
    // last ResetValue; a parameter without a value becomes an empty text.
    h.gameid = p.Get("gameid").value_or("");
    h.v = p.Get("v").value_or("");
    h.uid = p.Get("uid").value_or("");
    h.ct = p.Get("ct").value_or("");
    h.useragent = p.Get("useragent").value_or("");
    h.wxscene = p.Get("wxscene").value_or("");
    return h;
}

std::string ToJson(const HwLogParams& h) {
    nlohmann::ordered_json j{{"gameid", h.gameid},
                             {"cid", h.cid},
                             {"v", h.v},
                             {"uid", h.uid},
                             {"ct", h.ct},
                             {"fu", h.fu},
                             {"useragent", h.useragent},
                             {"wxscene", h.wxscene},
                             {"e", h.e},
                             {"ev", h.ev}};
    // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would make
    // dump throw. The ordered type keeps the members in the order listed above.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

AliLog* AliLog::GetInstance() {
    // The initializer runs once, so the base parameters are filled before a caller sees the
    // reporter. It is never deleted, which keeps the pointers held by queued events valid.
    static AliLog* instance = [] {
        auto* a = new AliLog();
        a->ResetValue();
        return a;
    }();
    return instance;
}

AliLogHw* AliLogHw::GetInstance() {
    static AliLogHw* instance = [] {
        auto* a = new AliLogHw();
        a->ResetValue();
        return a;
    }();
    return instance;
}

std::string AliLogBase::PROJECT() const {
    return "https://" + engine::Settings::GetString(ProjectKey(), m_sDefaultProject);
}

std::string AliLogBase::HOST() const {
    return engine::Settings::GetString(HostKey(), kDefaultLogEndpoint);
}

std::string AliLogBase::AliLogUrl() const {
    // The development server comes first, then the edition's own origin setting, and only then the
    // address joined from project and endpoint. It is worked out for each request, so queued
    // events go to the server in force when they are flushed.
    std::string origin = native::GlobalConst::DevServerOrigin();
    if (origin.empty())
        origin = engine::Settings::GetString(OriginKey(), "");
    std::string base = origin.empty() ? PROJECT() + "." + HOST() : origin;
    return base + "/logstores/" + LOGSTORE + "/track";
}

void AliLogBase::ResetValue() {
    auto* data = LogDataManager::getInstance();
    const auto& device = data->GetDeviceInfo();
    // Points into the device record held by `device`; null before a device record exists, and the
    // parameters below then fall back to fixed values.
    const native::UserAgent* ua = device ? &device->userAgent : nullptr;
    native::CidModel cid = data->GetCidModel();
    std::optional<UserModel> user = data->GetUserInfo();
    auto orNone = [](const std::string& s) -> std::optional<std::string> {
        if (s.empty())
            return std::nullopt;
        return s;
    };

    HttpParams p;
    p.Set("APIVersion", "0.6.0");
    // Platform "gnandroid" with suffix "_zunt" gives "gnandroid_zunt"; without a device record
    // only the suffix is left.
    p.Set("gameid", (ua ? ua->platform : std::string()) + m_sGameSuffix);
    p.Set("cid", cid.cid.empty() ? "0" : cid.cid);
    if (!m_bHw) {
        p.Set("st", orNone(cid.st));
        p.Set("at", orNone(cid.at));
    }
    p.Set("v", ua ? std::optional<std::string>(ua->versionName) : std::nullopt);
    p.Set("uid", user && !user->uuid.empty() ? user->uuid : "0");
    p.Set("ct", user && !user->create_time.empty() ? user->create_time : "0");
    p.Set("fu", "0");
    // The separators stay even without a device record, so the value has three fields in either
    // case.
    p.Set("useragent", ua ? ua->manufacturer + "|" + ua->phoneModel + "|" + ua->sysVersion : "||");
    p.Set("wxscene", ua ? std::optional<std::string>(ua->channel) : std::nullopt);
    // Replaces the whole set, so no parameter of an earlier state survives.
    baseParams = std::move(p);
}

namespace {
// Holds only the name and value: the base parameters are read when the event is sent, so a waiting
// event goes out with those in force at the flush.
struct PendingEvent {
    AliLogBase* reporter;
    std::string e, ev;
};
std::deque<PendingEvent>& Pending() {
    static std::deque<PendingEvent> q;
    return q;
}
bool g_overflowLogged = false;
}  // namespace

size_t AliLogBase::PendingCount() {
    return Pending().size();
}

void AliLogBase::FlushPending() {
    std::deque<PendingEvent> waiting;
    // Emptied before the loop because Report may queue again if still offline; looping over the
    // shared queue itself would then change it during the walk.
    waiting.swap(Pending());
    g_overflowLogged = false;
    for (auto& p : waiting) p.reporter->Report(p.e, p.ev);
}

void AliLogBase::Report(const std::string& e, const std::string& ev) {
    if (Components::NetWork::HttpCore::Offline()) {
        auto& q = Pending();
        // With 256 events waiting, the 257th pushes out the first, and the queue never grows past
        // the limit.
        if (q.size() >= kMaxPendingEvents) {
            q.pop_front();
            if (!g_overflowLogged)
                engine::log::Warn("Event queue full ({} waiting): the oldest events are dropped",
                                  kMaxPendingEvents);
            g_overflowLogged = true;
        }
        q.push_back({this, e, ev});
        if (m_bHw)
            native::AppNative::getInstance().sendHwLog(
                ToJson(HwLogParams::Create(e, ev, baseParams)));
        return;
    }
    // A copy, so "e" and "ev" of this event do not stay in baseParams for the next one.
    HttpParams params = baseParams;
    params.Set("e", e);
    params.Set("ev", ev);
    NetClient<AnyJson>::Builder()
        .Url(AliLogUrl())
        .WithPublicParams(false)
        .MaxReplyBytes(Components::NetWork::kMaxSmallReplyBytes)
        .Params(params)
        .Build()
        ->Get();
    if (m_bHw)
        native::AppNative::getInstance().sendHwLog(ToJson(HwLogParams::Create(e, ev, baseParams)));
}

}  // namespace game::net
