#pragma once

// Form URL encoding over UTF-8, the encoding of both directions of the native call protocol.

#include <optional>
#include <string>
#include <string_view>

namespace game::native {

// A-Z, a-z, 0-9 and ! ( ) * - . _ stay; a space becomes '+'; every other byte becomes '%'
// and two lower-case hexadecimal digits.
std::string UrlEncode(std::string_view text);

// '+' becomes a space and "%hh" (either case) the byte hh. Answers come from outside the
// game, so a '%' without two hexadecimal digits after it, or a result that is not valid
// UTF-8, gives no text at all; `error` then says why.
std::optional<std::string> UrlDecode(std::string_view text, std::string* error = nullptr);

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace game::native
