#pragma once

#include <cstdint>

namespace Components::NetWork {

enum class HttpMethod { GET = 0, POST = 1 };

// Outcomes the request runner reports through a client's failure callback.
struct HttpError {
    static constexpr const char* RESPONSE_NULL_MSG = "response is null";
    static constexpr int64_t RESPONSE_NULL_CODE = 900001;
};

}  // namespace Components::NetWork
