#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class Base64Helper {
public:
    static std::string Base64Encode(std::string_view source);
    // Throws std::invalid_argument when `text` is not Base64.
    static std::string Base64Decode(std::string_view text);
    // The source with spaces appended until its Base64 form has no "=".
    static std::string Base64Encode2(std::string_view source);
    // Base64 with "+" → "*", "/" → "-", "=" → ".".
    static std::string ToBase64StringForUrl(std::span<const uint8_t> bytes);
    static std::string ToBase64StringForBody(std::string_view text);

    static std::string Encode(std::span<const uint8_t> bytes);
    static std::vector<uint8_t> Decode(std::string_view text);
};

}  // namespace game
