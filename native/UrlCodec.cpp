/*
 * Encodes text for form URLs and decodes it strictly: UrlDecode undoes UrlEncode, then passes the
 * bytes it produced to IsValidUtf8 and gives no text unless they are well-formed. The functions
 * share no state, so they can be called in any order.
 */
#include "native/UrlCodec.h"

#include <cstdint>

namespace game::native {
namespace {

// '+' and '%' are missing here on purpose: a literal '+' is written as "%2b", so a bare '+' in
// encoded text can only mean a space.
bool Unreserved(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
        case '!':
        case '(':
        case ')':
        case '*':
        case '-':
        case '.':
        case '_':
            return true;
        default:
            return false;
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (char ch : text) {
        // char may be signed; without the cast a byte of 0x80 or more could give a negative index
        // into kHex. Byte 0xE9 gives digits 14 and 9, so "%e9".
        auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) {
            out.push_back(ch);
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::optional<std::string> UrlDecode(std::string_view text, std::string* error) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // The bounds are tested before each read, so a text ending in "%4" gives lo = -1 and
            // is refused instead of being read past its end.
            int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
            int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                if (error)
                    *error = "bad percent sequence at offset " + std::to_string(i);
                return std::nullopt;
            }
            out.push_back(static_cast<char>(hi * 16 + lo));
            // Skips the two digits; the loop's own ++i steps over the '%'.
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    // Checked only on the finished text, because one character may be spread over several percent
    // sequences.
    if (!IsValidUtf8(out)) {
        if (error)
            *error = "decoded text is not valid UTF-8";
        return std::nullopt;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0, n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        // 0x80-0xBF cannot start a character, 0xC0 and 0xC1 could only start overlong forms, and
        // lead bytes above 0xF4 would pass U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        if (cp >= 0xD800 && cp <= 0xDFFF)
            return false;
        i += len;
    }
    return true;
}

}  // namespace game::native
