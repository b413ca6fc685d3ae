#pragma once

#include <string>

namespace game::net {

// Server endpoints. The attribution server's base URL is the setting "AttributionHost".
struct ApiConst {
    static inline const std::string LOGIN = "/client/user/login";
    static inline const std::string kAttributionHostKey = "AttributionHost";
    static inline const std::string kDefaultAttributionHost = "https://sa.pelmora.com";

    static std::string AttributionHost();
    static std::string GET_APP_CID();
    static std::string SUBMIT_TASK();
};

}  // namespace game::net
