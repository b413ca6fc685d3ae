#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/HttpParams.h"

namespace game::net {

using Components::NetWork::HttpParams;

// The event record the native host sends to have an event reported ("reportAliLog").
struct AliLogInfo {
    std::string e;
    std::string ev;
};
bool FromJson(std::string_view text, AliLogInfo& out, std::string* error = nullptr);

// The event record the Ruveda edition also hands to the native host.
struct HwLogParams {
    std::string gameid;
    std::string cid = "0";
    std::string v;
    std::string uid;
    std::string ct;
    std::string fu = "0";
    std::string useragent;
    std::string wxscene;
    std::string e;
    std::string ev;

    static HwLogParams Create(const std::string& e, const std::string& ev,
                              const HttpParams& baseParams);
};
std::string ToJson(const HwLogParams& record);

// One usage event per GET of the log service's tracking URL: the base parameters, then "e" and
// "ev". Fire and forget: no reply is read, nothing is retried. The log project and endpoint are
// settings per edition; "<prefix>Origin" (scheme://host[:port]) replaces both, for a local server.
class AliLogBase {
public:
    static inline const std::string LOGSTORE = "nginx-ingress";

    virtual ~AliLogBase() = default;

    HttpParams baseParams;

    // Rebuilds the base parameters from the current device, attribution and login records.
    void ResetValue();
    // Offline (HttpCore::Offline), the event waits in a queue shared by both reporters; past
    // kMaxPendingEvents the oldest is dropped (logged once per overflow).
    void Report(const std::string& e, const std::string& ev);

    static constexpr size_t kMaxPendingEvents = 256;
    static size_t PendingCount();
    // Sends the waiting events, oldest first (a server has been named).
    static void FlushPending();

    // "https://<project>" (setting "<prefix>Project").
    std::string PROJECT() const;
    // The regional endpoint (setting "<prefix>Host").
    std::string HOST() const;
    std::string AliLogUrl() const;

    // Setting keys.
    std::string ProjectKey() const { return m_sPrefix + "Project"; }
    std::string HostKey() const { return m_sPrefix + "Host"; }
    std::string OriginKey() const { return m_sPrefix + "Origin"; }

protected:
    AliLogBase(std::string prefix, std::string gameSuffix, std::string defaultProject, bool hw)
        : m_sPrefix(std::move(prefix)),
          m_sGameSuffix(std::move(gameSuffix)),
          m_sDefaultProject(std::move(defaultProject)),
          m_bHw(hw) {}

private:
    std::string m_sPrefix, m_sGameSuffix, m_sDefaultProject;
    bool m_bHw;
};

// The general edition's reporter.
class AliLog : public AliLogBase {
public:
    static AliLog* GetInstance();

private:
    AliLog() : AliLogBase("AliLog", "_zunt", "tidycrown-zunt", false) {}
};

// The Ruveda edition's reporter: no "st"/"at", and every event also goes to the native host.
class AliLogHw : public AliLogBase {
public:
    static AliLogHw* GetInstance();

private:
    AliLogHw() : AliLogBase("AliLogHw", "_tidycrown", "tidycrown-ru", true) {}
};

inline constexpr const char* kDefaultLogEndpoint = "log.pelmora.com";

}  // namespace game::net
