/*
 * Hashes the text in one OpenSSL EVP call and spells the digest as hexadecimal, throwing
 * std::runtime_error when the call fails.
 */
#include "data/MD5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace game {

std::string MD5::Md5String(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &n, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (unsigned int i = 0; i < n; ++i) {
        // High half first: byte 0x3f becomes "3", then "f".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

}  // namespace game
