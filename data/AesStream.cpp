/*
 * Derives an AES key once in the constructor and keeps the keyed cipher context until Close. Read
 * and Write both go through ApplyKeyStream, which enciphers a run of counter blocks and XORs the
 * result over the caller's bytes. The position comes from the base stream, so this class keeps no
 * offset of its own.
 */
#include "data/AesStream.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace game {
namespace {

constexpr size_t kBlock = 16;
// Counter blocks enciphered per EVP call: one context, many blocks, so the set-up cost of a
// call is spread over 64 KiB.
constexpr size_t kBatchBlocks = 4096;

EVP_CIPHER_CTX* Ctx(void* p) {
    return static_cast<EVP_CIPHER_CTX*>(p);
}

}  // namespace

AesStream::AesStream(std::shared_ptr<Stream> baseStream, std::string_view password,
                     std::span<const uint8_t> salt)
    : m_pBase(std::move(baseStream)) {
    if (!m_pBase)
        throw std::invalid_argument("baseStream");
    unsigned char key[16];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), kIterations, EVP_sha1(), sizeof key,
                          key) != 1)
        throw std::runtime_error("Key derivation failed");
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx)
        throw std::runtime_error("Cannot create a cipher context");
    // ECB serves here only as the bare block function for counter blocks. Deciphering also uses
    // the encrypt direction, since XOR undoes itself.
    if (EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is freed by hand.
        EVP_CIPHER_CTX_free(ctx);
        throw std::runtime_error("Cannot set up AES-128");
    }
    // Without padding, the output is exactly as long as the whole blocks put in.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    OPENSSL_cleanse(key, sizeof key);
    m_pCipher = ctx;
}

AesStream::~AesStream() {
    try {
        Close();
    } catch (...) {
        // A destructor cannot report; Close() reports when called explicitly.
    }
}

void AesStream::Close() {
    if (m_bClosed)
        return;
    // Set first, so a second call cannot free the context again, even if closing the base stream
    // throws.
    m_bClosed = true;
    EVP_CIPHER_CTX_free(Ctx(m_pCipher));
    m_pCipher = nullptr;
    if (AutoDisposeBaseStream)
        m_pBase->Close();
}

void AesStream::ApplyKeyStream(int64_t position, uint8_t* data, size_t count) {
    if (m_bClosed)
        throw std::runtime_error("Cannot access a closed stream");
    if (position < 0)
        throw std::out_of_range("Stream position must not be negative");
    thread_local std::vector<uint8_t> counters, pads;
    // The pads are key stream: wiped when the call ends, however it ends.
    struct Wipe {
        std::vector<uint8_t>& pads;
        size_t used = 0;
        ~Wipe() { OPENSSL_cleanse(pads.data(), used); }
    } wipe{pads};
    // Position 35 gives block 3 and k 3: the fourth byte of the third pad.
    int64_t block = position / static_cast<int64_t>(kBlock) + 1;
    size_t k = static_cast<size_t>(position % static_cast<int64_t>(kBlock));
    size_t done = 0;
    while (done < count) {
        // Rounds up to whole blocks: k 3 with 20 bytes left needs (3 + 20 + 15) / 16 = 2.
        size_t blocks = std::min(kBatchBlocks, (k + (count - done) + kBlock - 1) / kBlock);
        if (counters.size() < blocks * kBlock)
            counters.assign(kBatchBlocks * kBlock, 0);  // upper halves stay 0
        pads.resize(counters.size());
        wipe.used = std::max(wipe.used, blocks * kBlock);
        uint8_t* c = counters.data();
        for (size_t b = 0; b < blocks; ++b) {
            auto n = static_cast<uint64_t>(block + static_cast<int64_t>(b));
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(c + b * kBlock, &n, 8);
            } else {
                for (int i = 0; i < 8; ++i) c[b * kBlock + i] = static_cast<uint8_t>(n >> (8 * i));
            }
        }
        int outLen = 0;
        const int inLen = static_cast<int>(blocks * kBlock);
        if (EVP_EncryptUpdate(Ctx(m_pCipher), pads.data(), &outLen, counters.data(), inLen) != 1 ||
            outLen != inLen)
            throw std::runtime_error("AES encryption failed");
        // The first batch loses the k bytes skipped at its start: two blocks from k 3 cover at
        // most 29 bytes.
        size_t n = std::min(count - done, blocks * kBlock - k);
        uint8_t* d = data + done;
        const uint8_t* p = pads.data() + k;
        size_t i = 0;
        // Eight bytes at a time; memcpy allows for unaligned buffers.
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, d + i, 8);
            std::memcpy(&b, p + i, 8);
            a ^= b;
            std::memcpy(d + i, &a, 8);
        }
        for (; i < n; ++i) d[i] ^= p[i];
        done += n;
        block += static_cast<int64_t>(blocks);
        // Later batches start on a block boundary.
        k = 0;
    }
}

size_t AesStream::Read(uint8_t* buffer, size_t offset, size_t count) {
    // Taken before the read, which moves the position on.
    int64_t p = m_pBase->Position();
    size_t n = m_pBase->Read(buffer, offset, count);
    // Only the n bytes delivered are deciphered; the rest of the buffer stays untouched.
    ApplyKeyStream(p, buffer + offset, n);
    return n;
}

void AesStream::Write(uint8_t* buffer, size_t offset, size_t count) {
    ApplyKeyStream(m_pBase->Position(), buffer + offset, count);
    m_pBase->Write(buffer, offset, count);
}

}  // namespace game
