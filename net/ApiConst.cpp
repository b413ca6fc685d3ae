#include "net/ApiConst.h"

#include "engine/core/Settings.h"
#include "native/GlobalConst.h"

namespace tc {

std::string ApiConst::AttributionHost() {
    if (!GlobalConst::DevServerOrigin().empty())
        return GlobalConst::DevServerOrigin();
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

}  // namespace tc
