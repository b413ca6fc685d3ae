/*
 * Enciphers and deciphers whole files through an AesStream laid over a FileStream. The pass phrase
 * and salt come from the settings, or from the build's macros when a setting is empty or
 * malformed. Both directions look the pair up anew for each file, so a file can be read back only
 * while the lookups give the values it was written with.
 */
#include "data/EncryptHelper.h"

#include <stdexcept>

#include "data/AesStream.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"

#ifndef TC_CIPHER_PASSWORD
#error "TC_CIPHER_PASSWORD comes from the build (data/CMakeLists.txt)"
#endif
#ifndef TC_CIPHER_SALT_HEX
#error "TC_CIPHER_SALT_HEX comes from the build (data/CMakeLists.txt)"
#endif

namespace game {

std::vector<uint8_t> EncryptHelper::FromHex(std::string_view hex) {
    auto nibble = [&](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        throw std::invalid_argument("Not a hexadecimal text");
    };
    // Tested first, so that the loop below reads whole pairs; an empty text is accepted and gives
    // no bytes.
    if (hex.size() % 2)
        throw std::invalid_argument("Not a hexadecimal text");
    std::vector<uint8_t> out(hex.size() / 2);
    // The high digit comes first: "3f" gives 3 << 4 | 15 = 63.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(nibble(hex[2 * i]) << 4 | nibble(hex[2 * i + 1]));
    return out;
}

std::string EncryptHelper::DefaultPassword() {
    return TC_CIPHER_PASSWORD;
}

std::vector<uint8_t> EncryptHelper::DefaultUniqueSalt() {
    return FromHex(TC_CIPHER_SALT_HEX);
}

bool EncryptHelper::IsValidPassword(std::string_view password) {
    if (password.size() != kPasswordLength)
        return false;
    // The range runs from '!' to '~', so a space is refused. Bytes from 0x80 up fail either way:
    // as a signed char they are negative, as an unsigned one they exceed 0x7e.
    for (char c : password)
        if (c < 0x21 || c > 0x7e)
            return false;
    return true;
}

std::string EncryptHelper::Password() {
    std::string password = engine::Settings::GetString(kPasswordKey, "");
    if (password.empty())
        return DefaultPassword();
    if (!IsValidPassword(password)) {
        // Never the value itself: it is a secret.
        engine::log::Error(
            "Setting {} is not {} printable ASCII characters (it has {} bytes); the build's "
            "pass phrase is used",
            kPasswordKey, kPasswordLength, password.size());
        return DefaultPassword();
    }
    return password;
}

// An empty setting counts as unset and is not logged. A text that is not hexadecimal and one of
// the wrong length are both logged, without their value, and fall through to the build's salt.
std::vector<uint8_t> EncryptHelper::UniqueSalt() {
    std::string hex = engine::Settings::GetString(kSaltKey, "");
    if (hex.empty())
        return DefaultUniqueSalt();
    try {
        std::vector<uint8_t> salt = FromHex(hex);
        if (salt.size() == kSaltLength)
            return salt;
        engine::log::Error("Setting {} holds {} bytes, not {}; the build's salt is used", kSaltKey,
                           salt.size(), kSaltLength);
    } catch (const std::invalid_argument&) {
        engine::log::Error("Setting {} is not hexadecimal; the build's salt is used", kSaltKey);
    }
    return DefaultUniqueSalt();
}

void EncryptHelper::ExportEncryptBinary(std::span<const uint8_t> bytes,
                                        const std::filesystem::path& exportPath) {
    auto salt = UniqueSalt();
    AesStream stream(std::make_shared<FileStream>(exportPath, FileStream::Mode::Create), Password(),
                     salt);
    // The stream enciphers in place; the caller's bytes stay as they are.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    stream.Write(copy.data(), 0, copy.size());
    stream.Close();
}

std::vector<uint8_t> EncryptHelper::DecryptBinary(const std::filesystem::path& decryptFilePath) {
    auto salt = UniqueSalt();
    AesStream stream(std::make_shared<FileStream>(decryptFilePath, FileStream::Mode::Read),
                     Password(), salt);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.Length()));
    size_t done = 0;
    // Read may return less than asked, so each turn goes on from `done`. A zero ends the loop, and
    // the resize below drops the unfilled tail.
    while (done < bytes.size()) {
        size_t n = stream.Read(bytes.data(), done, bytes.size() - done);
        if (n == 0)
            break;
        done += n;
    }
    bytes.resize(done);
    stream.Close();
    return bytes;
}

void EncryptHelper::ExportDecryptBinary(const std::filesystem::path& decryptFilePath,
                                        const std::filesystem::path& exportPath) {
    // The whole content is deciphered in memory first, so if that throws, an existing export file
    // has not been touched.
    std::vector<uint8_t> bytes = DecryptBinary(decryptFilePath);
    FileStream out(exportPath, FileStream::Mode::Create);
    out.Write(bytes.data(), 0, bytes.size());
    out.Close();
}

}  // namespace game
