#pragma once

// Display widths of nicknames. A character counts 1, except characters outside ASCII and the
// question mark, which count 2 (a Chinese or Japanese character is about two letters wide).
// Texts are UTF-8; each byte that does not start or continue a valid sequence counts as one
// character outside ASCII.

#include <string>
#include <string_view>

namespace game {

class StringAlgorithm {
public:
    // The width of the whole text; 0 for an empty one.
    static int GetStrLength(std::string_view text);
    // The text whole when its width stays within `limit`; otherwise the characters before the
    // one that takes the running width past `limit`, followed by "...".
    static std::string ShortenToWidth(std::string_view text, int limit);
};

}  // namespace game
