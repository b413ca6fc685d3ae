#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "data/Stream.h"

namespace game {

// A stream that enciphers what it writes and deciphers what it reads, AES-128 in a counter
// mode keyed by PBKDF2-HMAC-SHA1 (1000 rounds) of a pass phrase and salt. Byte P of the base
// stream is combined with byte P mod 16 of the AES encryption of the counter block
// (P / 16 + 1 as a little-endian 64-bit integer, then 8 zero bytes). The key stream depends
// only on the absolute position, so reading may start anywhere and both directions are the
// same operation. One thread at a time.
class AesStream final : public Stream {
public:
    AesStream(std::shared_ptr<Stream> baseStream, std::string_view password,
              std::span<const uint8_t> salt);
    ~AesStream() override;
    AesStream(const AesStream&) = delete;
    AesStream& operator=(const AesStream&) = delete;

    // Closing this stream also closes the base stream (default true).
    bool AutoDisposeBaseStream = true;

    bool CanRead() const override { return m_pBase->CanRead(); }
    bool CanSeek() const override { return m_pBase->CanSeek(); }
    bool CanWrite() const override { return m_pBase->CanWrite(); }
    int64_t Length() const override { return m_pBase->Length(); }
    int64_t Position() const override { return m_pBase->Position(); }
    void SetPosition(int64_t position) override { m_pBase->SetPosition(position); }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        return m_pBase->Seek(offset, origin);
    }
    void SetLength(int64_t length) override { m_pBase->SetLength(length); }
    void Flush() override { m_pBase->Flush(); }
    // Reads from the base stream, then deciphers the bytes read.
    size_t Read(uint8_t* buffer, size_t offset, size_t count) override;
    // Enciphers buffer[offset...] in place (the caller's buffer holds the enciphered bytes
    // afterwards), then writes it to the base stream.
    void Write(uint8_t* buffer, size_t offset, size_t count) override;
    void Close() override;

    // XORs `data` with the key stream as it runs from stream position `position`.
    void ApplyKeyStream(int64_t position, uint8_t* data, size_t count);

    static constexpr int kIterations = 1000;

private:
    std::shared_ptr<Stream> m_pBase;
    void* m_pCipher = nullptr;  // EVP_CIPHER_CTX, kept out of this header
    bool m_bClosed = false;
};

}  // namespace game
