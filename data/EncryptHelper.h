#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace game {

// Whole-file encryption with AesStream. The pass phrase and salt are settings: the settings
// store keys below when present (the salt as hexadecimal text), else the build's defaults
// (CMake cache variables TC_CIPHER_PASSWORD and TC_CIPHER_SALT_HEX).
class EncryptHelper {
public:
    static constexpr const char* kPasswordKey = "Cipher_Password";
    static constexpr const char* kSaltKey = "Cipher_UniqueSalt";

    // The pass phrase is 8 printable ASCII characters and the salt 9 bytes (written as 18
    // hexadecimal digits); a setting of another shape is refused (logged) and the build's
    // value used, since every package would otherwise decipher as garbage.
    static constexpr size_t kPasswordLength = 8;
    static constexpr size_t kSaltLength = 9;
    static bool IsValidPassword(std::string_view password);
    static std::string Password();
    static std::vector<uint8_t> UniqueSalt();
    static std::string DefaultPassword();
    static std::vector<uint8_t> DefaultUniqueSalt();

    // Creates or overwrites the file with the enciphered bytes.
    static void ExportEncryptBinary(std::span<const uint8_t> bytes,
                                    const std::filesystem::path& exportPath);
    // The deciphered content of the whole file.
    static std::vector<uint8_t> DecryptBinary(const std::filesystem::path& decryptFilePath);
    static void ExportDecryptBinary(const std::filesystem::path& decryptFilePath,
                                    const std::filesystem::path& exportPath);

    // Hexadecimal text ↔ bytes; throws std::invalid_argument on a malformed text.
    static std::vector<uint8_t> FromHex(std::string_view hex);
};

}  // namespace game
