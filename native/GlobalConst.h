#pragma once

#include <string>

namespace game::native {

// Base addresses of the game's API servers. The hosts are build settings kept in the settings
// store, so a build or a test points them elsewhere without code changes:
//   "ApiHostRelease"   production host name       -> https://<host>/zunt
//   "ApiHostReleaseHw" secondary production host  -> https://<host>/vesk
//   "ApiHostDebug"     development origin         -> <scheme://host[:port]>/zunt_dev
// The development origin carries its scheme so that a loopback development server can serve it.
class GlobalConst {
public:
    static inline const std::string kReleaseHostKey = "ApiHostRelease";
    static inline const std::string kReleaseHwHostKey = "ApiHostReleaseHw";
    static inline const std::string kDebugOriginKey = "ApiHostDebug";
    static inline const std::string kDefaultReleaseHost = "api.pelmora.com";
    static inline const std::string kDefaultReleaseHwHost = "api-ru.pelmora.com";
    static inline const std::string kDefaultDebugOrigin = "https://dev-api.pelmora.com";

    // Set at start-up from the device record's isOnlineServer.
    static inline bool IS_ONLINE = false;
    static inline bool isHwApp = false;

    static std::string API_HOST_RELEASE();
    static std::string API_HOST_RELEASE_HW();
    static std::string API_HOST_DEBUG();
    // A development server for this run only (--dev-server-url): it stands in for the
    // development origin and is never stored, so a later run does not inherit it. Empty: none.
    static void SetDevServerOrigin(std::string origin) { s_sDevServerOrigin = std::move(origin); }
    static const std::string& DevServerOrigin() { return s_sDevServerOrigin; }
    // The base every relative request path is put behind.
    static std::string GetApiHost();

private:
    static inline std::string s_sDevServerOrigin;
};

}  // namespace game::native
