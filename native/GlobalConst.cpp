/*
 * Picks the base address for API requests from the online flag, the app flag and a host or origin
 * read from the settings store on each call.
 */
#include "native/GlobalConst.h"

#include "engine/core/Settings.h"

namespace game::native {

std::string GlobalConst::API_HOST_RELEASE() {
    return "https://" + engine::Settings::GetString(kReleaseHostKey, kDefaultReleaseHost) + "/zunt";
}

std::string GlobalConst::API_HOST_RELEASE_HW() {
    return "https://" + engine::Settings::GetString(kReleaseHwHostKey, kDefaultReleaseHwHost) +
           "/vesk";
}

std::string GlobalConst::API_HOST_DEBUG() {
    if (!s_sDevServerOrigin.empty())
        return s_sDevServerOrigin + "/zunt_dev";
    return engine::Settings::GetString(kDebugOriginKey, kDefaultDebugOrigin) + "/zunt_dev";
}

// isHwApp matters only while IS_ONLINE is set; otherwise both kinds of app get the development
// address.
std::string GlobalConst::GetApiHost() {
    if (IS_ONLINE)
        return isHwApp ? API_HOST_RELEASE_HW() : API_HOST_RELEASE();
    return API_HOST_DEBUG();
}

}  // namespace game::native
