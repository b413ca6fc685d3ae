/*
 * Builds the attribution server's URLs anew on each call, so a development server named during the
 * run applies from the next request on.
 */
#include "net/ApiConst.h"

#include "engine/core/Settings.h"
#include "native/GlobalConst.h"

namespace game::net {

std::string ApiConst::AttributionHost() {
    if (!native::GlobalConst::DevServerOrigin().empty())
        return native::GlobalConst::DevServerOrigin();
    // The settings are not read before the store is open; the default host serves until then.
    if (!engine::Settings::IsOpen())
        return kDefaultAttributionHost;
    return engine::Settings::GetString(kAttributionHostKey, kDefaultAttributionHost);
}

std::string ApiConst::GET_APP_CID() {
    return AttributionHost() + "/sa/adm/api/attribution/getAppCid";
}

std::string ApiConst::SUBMIT_TASK() {
    return AttributionHost() + "/sa/adm/api/attribution/submitTask";
}

}  // namespace game::net
