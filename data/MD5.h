#pragma once

#include <string>
#include <string_view>

namespace game {

class MD5 {
public:
    // MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
    static std::string Md5String(std::string_view text);
};

}  // namespace game
