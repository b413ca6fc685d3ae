#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game::net {

// The desktop stand-in for the platform's secure key store, used to keep the login token
// encrypted at rest: a random 256-bit key made once per install in
// "<data folder>/keystore/device.key" (folder 0700, file 0600), and AES-256-GCM.
class SecureTokenStore {
public:
    static constexpr std::string_view kPrefix = "enc1:";

    // "enc1:" + base64(nonce | cipher text | tag). Throws std::runtime_error when no key can be
    // made or read.
    static std::string Seal(std::string_view clear);
    // A sealed text decrypted; any other text is taken as a clear value of older data and
    // returned unchanged. None when a sealed text does not decrypt (another install's key, or
    // tampered data).
    static std::optional<std::string> Open(std::string_view stored);
    static bool IsSealed(std::string_view stored);
    static std::filesystem::path KeyFile();
};

}  // namespace game::net
