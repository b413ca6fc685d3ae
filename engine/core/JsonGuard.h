#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Guards for readers of outside or stored JSON (host answers, server replies, stored records,
// atlas files, shot scripts). The JSON library copies, compares and prints nested values
// recursively, so a reader checks the nesting before it parses.

// Nesting deeper than this is refused by every reader of outside data; the game's own records
// nest four levels at most.
inline constexpr size_t kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text`, counted without parsing (brackets
// inside strings do not count). Stops counting once `stopAt` is passed.
size_t JsonDepth(std::string_view text, size_t stopAt = static_cast<size_t>(-1));
inline bool JsonDepthWithin(std::string_view text, size_t limit = kMaxJsonDepth) {
    return JsonDepth(text, limit) <= limit;
}

// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace engine
