/*
 * Converts bytes to Base64 text and back with OpenSSL's one-shot block functions. The encoding
 * methods end in Encode, and the two ToBase64StringFor methods then swap the three characters that
 * are not letters or digits. Decode checks the text itself before OpenSSL sees it and accepts just
 * the standard alphabet, so swapped text has to be mapped back before it is decoded.
 */
#include "data/Base64Helper.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace game {
namespace {

std::string UrlSafe(std::string s) {
    for (char& c : s) {
        if (c == '+')
            c = '*';
        else if (c == '/')
            c = '-';
        else if (c == '=')
            c = '.';
    }
    return s;
}

std::span<const uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string Base64Helper::Encode(std::span<const uint8_t> bytes) {
    // Four characters for each started group of three bytes: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty())
        return out;
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::vector<uint8_t> Base64Helper::Decode(std::string_view text) {
    auto bad = [] { return std::invalid_argument("The text is not Base64"); };
    if (text.size() % 4)
        throw bad();
    // Checked here because EVP_DecodeBlock trims white space at the ends; "=" passes in the last
    // two places alone.
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool ok =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '+' || c == '/' ||
            (c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '='));
        if (!ok)
            throw bad();
    }
    std::vector<uint8_t> out(text.size() / 4 * 3);
    if (text.empty())
        return out;
    int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()));
    if (n < 0)
        throw bad();
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" gives 3, and taking off 2 leaves the
    // one byte "M".
    size_t pad = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    out.resize(static_cast<size_t>(n) - pad);
    return out;
}

std::string Base64Helper::Base64Encode(std::string_view source) {
    return Encode(Bytes(source));
}

std::string Base64Helper::Base64Decode(std::string_view text) {
    auto bytes = Decode(text);
    return std::string(bytes.begin(), bytes.end());
}

std::string Base64Helper::Base64Encode2(std::string_view source) {
    std::string s(source);
    std::string b = Base64Encode(s);
    // Ends after at most two spaces, once the length is a multiple of three.
    while (b.find('=') != std::string::npos) {
        s += ' ';
        b = Base64Encode(s);
    }
    return b;
}

std::string Base64Helper::ToBase64StringForUrl(std::span<const uint8_t> bytes) {
    return UrlSafe(Encode(bytes));
}

std::string Base64Helper::ToBase64StringForBody(std::string_view text) {
    return UrlSafe(Encode(Bytes(text)));
}

}  // namespace game
