#pragma once

// Reading server replies and stored net records (include from .cpp files only: the JSON
// library is heavy).

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/JsonGuard.h"

namespace game::net::reply {

// Parses a reply. Failures throw std::runtime_error naming only the kind of fault and its byte
// position: the parser's own message quotes the text around the fault, and a login reply
// carries the token.
inline nlohmann::json Parse(std::string_view text) {
    if (!engine::JsonDepthWithin(text))
        throw std::runtime_error("not JSON: nested deeper than " +
                                 std::to_string(engine::kMaxJsonDepth));
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw std::runtime_error("not JSON: syntax error at byte " + std::to_string(e.byte));
    }
}

}  // namespace game::net::reply
