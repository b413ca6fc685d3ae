#include "ui/pages/player/StringAlgorithm.h"

namespace game {
namespace {

// Length in bytes of the UTF-8 character at the start of `s`, and whether it is plain ASCII.
// A byte that starts no valid sequence is a character of its own.
size_t NextCharacter(std::string_view s, bool& ascii) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    ascii = lead < 0x80;
    size_t length = ascii                          ? 1
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                    : lead >= 0xE0                 ? 3
                    : lead >= 0xC2                 ? 2
                                                   : 1;
    if (length > s.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 1;
    return length;
}

int Width(std::string_view character, bool ascii) {
    return ascii && character != "?" ? 1 : 2;
}

}  // namespace

int StringAlgorithm::GetStrLength(std::string_view text) {
    int width = 0;
    while (!text.empty()) {
        bool ascii = false;
        size_t n = NextCharacter(text, ascii);
        width += Width(text.substr(0, n), ascii);
        text.remove_prefix(n);
    }
    return width;
}

std::string StringAlgorithm::ShortenToWidth(std::string_view text, int limit) {
    int width = 0;
    for (size_t at = 0; at < text.size();) {
        bool ascii = false;
        size_t n = NextCharacter(text.substr(at), ascii);
        width += Width(text.substr(at, n), ascii);
        if (width > limit)
            return std::string(text.substr(0, at)) + "...";
        at += n;
    }
    return std::string(text);
}

}  // namespace game
