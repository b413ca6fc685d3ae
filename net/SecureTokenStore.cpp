/*
 * Turns a login token into prefixed text for storage and back, using a key kept in a file of its
 * own. Seal and Open both get the key from LoadKey, which looks in a map in memory, then in the
 * file, and makes a new key when neither has one. Both sides must agree on the sizes and the
 * associated data below. Seal reports failure by throwing, Open by returning nothing.
 */
#include "net/SecureTokenStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/log/Log.h"

namespace game::net {

namespace {

constexpr size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16;
// Covered by the tag but not stored with the token. Changing this text makes every token sealed
// before fail to open.
constexpr std::string_view kAad = "tidycrown-login-token";
using Key = std::array<unsigned char, kKeySize>;

// Guards s_mKeys and stays held while the key file is read or made, so two threads cannot each
// create a key.
std::mutex s_oMutex;
// Kept by path, so another data folder gets its own key instead of the first one loaded.
std::map<std::filesystem::path, Key> s_mKeys;

bool ReadKey(const std::filesystem::path& file, Key& key) {
    // O_NOFOLLOW makes the open fail when the key file itself is a symbolic link.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat st {};
    // Only a regular file of exactly 32 bytes counts; one of 31 or 33 is reported as unreadable.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              st.st_size == static_cast<off_t>(kKeySize) &&
              ::read(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize);
    // 077 masks the group and other bits: 0640 leaves 040 and is narrowed, 0600 leaves 0.
    if (ok && (st.st_mode & 077)) {
        // Someone widened it: the key is only for this user.
        engine::log::Warn("key store file was readable by others; access narrowed");
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    return ok;
}

void WriteNewKey(const std::filesystem::path& file, Key& key) {
    if (RAND_bytes(key.data(), static_cast<int>(kKeySize)) != 1)
        throw std::runtime_error("no random key could be made");
    // The key goes to a ".new" file that is flushed and then renamed, so the real name never
    // points to a half-written key. A leftover ".new" must go first, since O_EXCL fails on an
    // existing file.
    auto tmp = file;
    tmp += ".new";
    ::unlink(tmp.c_str());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create the key store file");
    bool ok =
        ::write(fd, key.data(), kKeySize) == static_cast<ssize_t>(kKeySize) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        throw std::runtime_error("cannot write the key store file");
    }
}

Key LoadKey() {
    auto file = SecureTokenStore::KeyFile();
    std::lock_guard lock(s_oMutex);
    if (auto it = s_mKeys.find(file); it != s_mKeys.end())
        return it->second;
    std::error_code ec;
    // An error here is not checked; if the folder is missing, creating the key file in it throws.
    std::filesystem::create_directories(file.parent_path(), ec);
    ::chmod(file.parent_path().c_str(), 0700);
    Key key{};
    if (!ReadKey(file, key)) {
        if (std::filesystem::exists(file, ec))
            engine::log::Warn("key store file unreadable; a new key replaces it");
        WriteNewKey(file, key);
    }
    // Reached only after a successful read or write, so a failed attempt leaves no entry and the
    // next call tries again.
    s_mKeys[file] = key;
    return key;
}

std::string Base64(const unsigned char* data, size_t n) {
    // Four characters for every three bytes, rounded up: 33 bytes give 44. EVP_EncodeBlock also
    // writes a closing zero, which lands on the string's own terminator.
    std::string out(4 * ((n + 2) / 3), '\0');
    int len =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
    out.resize(static_cast<size_t>(len));
    return out;
}

std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<unsigned char> out(text.size() / 4 * 3);
    int len = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                              static_cast<int>(text.size()));
    if (len < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, so they are cut off here: "QQ==" decodes to 3
    // bytes, has 2 pads and leaves 1.
    size_t pad = 0;
    if (!text.empty() && text.back() == '=')
        ++pad;
    if (text.size() > 1 && text[text.size() - 2] == '=')
        ++pad;
    out.resize(static_cast<size_t>(len) - pad);
    return out;
}

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

}  // namespace

std::filesystem::path SecureTokenStore::KeyFile() {
    return engine::Paths::DataDir() / "keystore" / "device.key";
}

bool SecureTokenStore::IsSealed(std::string_view stored) {
    return stored.rfind(kPrefix, 0) == 0;
}

std::string SecureTokenStore::Seal(std::string_view clear) {
    Key key = LoadKey();
    // GCM cipher text is as long as the clear text. A 5-byte token takes 12 + 5 + 16 = 33 bytes:
    // nonce at 0, cipher text at 12, tag at 17.
    std::vector<unsigned char> buf(kNonceSize + clear.size() + kTagSize);
    // A fresh nonce for each call, because GCM must not use one twice with the same key. Sealing
    // the same token twice therefore gives different texts.
    if (RAND_bytes(buf.data(), static_cast<int>(kNonceSize)) != 1)
        throw std::runtime_error("no random nonce could be made");
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The order matters: associated data (null output) before the token, and the tag only after
    // the final step. The first failure stops the chain.
    bool ok =
        ctx &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), buf.data()) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(kAad.data()),
                          static_cast<int>(kAad.size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), buf.data() + kNonceSize, &len,
                          reinterpret_cast<const unsigned char*>(clear.data()),
                          static_cast<int>(clear.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), buf.data() + kNonceSize + len, &len) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            buf.data() + kNonceSize + clear.size()) == 1;
    if (!ok)
        throw std::runtime_error("the token could not be encrypted");
    return std::string(kPrefix) + Base64(buf.data(), buf.size());
}

std::optional<std::string> SecureTokenStore::Open(std::string_view stored) {
    if (!IsSealed(stored))
        return std::string(stored);
    auto raw = Unbase64(stored.substr(kPrefix.size()));
    // Exactly 28 bytes is allowed: that is a sealed empty token.
    if (!raw || raw->size() < kNonceSize + kTagSize)
        return std::nullopt;
    Key key;
    try {
        key = LoadKey();
    } catch (const std::exception& e) {
        engine::log::Warn("stored token not readable: {}", e.what());
        return std::nullopt;
    }
    size_t n = raw->size() - kNonceSize - kTagSize;
    std::string clear(n, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    int len = 0;
    // The tag is set before the final step, which compares it. Until that step succeeds, the bytes
    // in `clear` are unverified and must not be returned.
    bool ok =
        ctx &&
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), raw->data()) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(kAad.data()),
                          static_cast<int>(kAad.size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()), &len,
                          raw->data() + kNonceSize, static_cast<int>(n)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            raw->data() + kNonceSize + n) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(clear.data()) + len,
                            &len) == 1;
    if (!ok)
        return std::nullopt;
    return clear;
}

}  // namespace game::net
