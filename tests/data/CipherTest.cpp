/*
 * Checks a seekable AES stream against a key stream worked out separately with OpenSSL, then the
 * helper that encrypts and decrypts whole files. Pad computes the 16 bytes for one counter block
 * and Expected XORs them onto plain bytes at a given position; the stream tests compare those
 * bytes with what AesStream leaves in a memory stream. The helper tests run inside a World, which
 * supplies a data directory for the files, and they change the password and salt in the settings
 * store to see which values are accepted.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <array>
#include <filesystem>
#include <random>

#include "data/AesStream.h"
#include "data/EncryptHelper.h"
#include "data/NativePersistent.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

namespace game::testing {
namespace {

// Pad and the streams under test have to use the same password and salt, or the expected bytes
// would not match.
const std::string kPass = "Pa55word";
const std::vector<uint8_t> kSalt = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// The pad of counter block n, worked out on its own: PBKDF2-HMAC-SHA1 ×1000 → 16-byte key,
// AES-128 of (n as 8 little-endian bytes, 8 zero bytes).
std::array<uint8_t, 16> Pad(int64_t n) {
    unsigned char key[16];
    EXPECT_EQ(PKCS5_PBKDF2_HMAC(kPass.data(), static_cast<int>(kPass.size()), kSalt.data(),
                                static_cast<int>(kSalt.size()), 1000, EVP_sha1(), 16, key),
              1);
    unsigned char in[16] = {};
    // Writes the block number with its lowest byte first: n = 258 gives in[0] = 2 and in[1] = 1.
    // The upper eight bytes stay zero.
    for (int i = 0; i < 8; ++i)
        in[i] = static_cast<unsigned char>(static_cast<uint64_t>(n) >> (8 * i));
    std::array<uint8_t, 16> out{};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr);
    // The input is exactly one block, so with padding off this single update yields the whole pad
    // and no final step is needed.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    int len = 0;
    EVP_EncryptUpdate(ctx, out.data(), &len, in, 16);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

// The expected cipher text of `plain` placed at stream position `pos`.
std::vector<uint8_t> Expected(const std::vector<uint8_t>& plain, int64_t pos) {
    std::vector<uint8_t> out = plain;
    for (size_t i = 0; i < out.size(); ++i) {
        int64_t p = pos + static_cast<int64_t>(i);
        // Blocks are counted from 1, so position 21 uses byte 5 of block 2. The position is
        // absolute in the stream, not relative to the buffer. Pad derives the key anew for each
        // byte, which is slow, so long data is checked at selected positions instead.
        out[i] ^= Pad(p / 16 + 1)[static_cast<size_t>(p % 16)];
    }
    return out;
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated.
std::vector<uint8_t> Plain(size_t n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

TEST(AesStreamTest, KeyStreamAtPositionsZeroFiveAndSixteen) {
    const auto plain = Plain(40);
    struct Case {
        int64_t pos;
        size_t count;
    };
    // 20 bytes from 0 (blocks 1 and 2); from 5 (block 1 at k = 5, then block 2 from 16); from 16.
    for (Case c : {Case{0, 20}, Case{5, 20}, Case{16, 4}, Case{16, 24}}) {
        // Filled with as many zero bytes as the start position, so the stream can be placed there
        // and the cipher text is appended right after them.
        auto mem =
            std::make_shared<MemoryStream>(std::vector<uint8_t>(static_cast<size_t>(c.pos), 0));
        AesStream s(mem, kPass, kSalt);
        s.SetPosition(c.pos);
        std::vector<uint8_t> buf(plain.begin(), plain.begin() + static_cast<long>(c.count));
        // Write encrypts the caller's buffer in place. The expected bytes are therefore built from
        // a fresh copy of the plain data and not from this buffer.
        s.Write(buf.data(), 0, buf.size());
        std::vector<uint8_t> want(plain.begin(), plain.begin() + static_cast<long>(c.count));
        want = Expected(want, c.pos);
        EXPECT_EQ(buf, want) << "the caller's buffer holds the cipher text, at " << c.pos;
        EXPECT_EQ(std::vector<uint8_t>(mem->Bytes().begin() + c.pos, mem->Bytes().end()), want);
    }
}

TEST(AesStreamTest, SeekingReadsTheSamePlainBytes) {
    const auto plain = Plain(20);
    auto mem = std::make_shared<MemoryStream>();
    {
        AesStream s(mem, kPass, kSalt);
        // Set before the writer leaves its scope, so that the memory stream remains usable for the
        // reader below.
        s.AutoDisposeBaseStream = false;
        auto buf = plain;
        s.Write(buf.data(), 0, buf.size());
    }
    EXPECT_TRUE(mem->CanRead()) << "the base stream stays open when asked";
    AesStream s(mem, kPass, kSalt);
    s.Seek(16, SeekOrigin::Begin);
    uint8_t tail[8] = {};
    // Six bytes are requested but the stream has 20 and the position is 16, so 4 are returned.
    // They start at offset 2 of the array, which is why elements 2 to 5 are compared.
    EXPECT_EQ(s.Read(tail, 2, 6), 4u);
    EXPECT_EQ(std::vector<uint8_t>(tail + 2, tail + 6),
              std::vector<uint8_t>(plain.begin() + 16, plain.end()));
    // Moves backwards into the middle of block 1: the key stream depends on the position alone,
    // not on what was read before.
    s.SetPosition(5);
    uint8_t mid[3];
    s.Read(mid, 0, 3);
    EXPECT_EQ(std::vector<uint8_t>(mid, mid + 3),
              std::vector<uint8_t>(plain.begin() + 5, plain.begin() + 8));
    s.Close();
    EXPECT_FALSE(mem->CanRead()) << "closing closes the base stream by default";
}

TEST(AesStreamTest, LargeStreamsInOddPiecesMatchOneWhole) {
    // Crosses the internal batch of counter blocks many times, at unaligned positions.
    const auto plain = Plain(300000, 11);
    auto whole = std::make_shared<MemoryStream>();
    AesStream a(whole, kPass, kSalt);
    auto buf = plain;
    a.Write(buf.data(), 0, buf.size());

    auto pieces = std::make_shared<MemoryStream>();
    AesStream b(pieces, kPass, kSalt);
    size_t at = 0, step = 1;
    while (at < plain.size()) {
        size_t n = std::min(step, plain.size() - at);
        std::vector<uint8_t> part(plain.begin() + static_cast<long>(at),
                                  plain.begin() + static_cast<long>(at + n));
        b.Write(part.data(), 0, n);
        at += n;
        // The pieces grow as 1, 10, 37, 118, 361 and so on, so they start at positions such as 1,
        // 11 and 166, inside a block. The last piece is cut to what remains.
        step = step * 3 + 7;
    }
    EXPECT_EQ(whole->Bytes(), pieces->Bytes());
    // Spot checks against the block rule, including one past 65536 bytes.
    for (int64_t pos : {0, 15, 16, 65535, 65536, 65541, 299999}) {
        std::vector<uint8_t> one{plain[static_cast<size_t>(pos)]};
        // Position 65541 is byte 5 of block 4097, a number that needs a second counter byte.
        EXPECT_EQ(whole->Bytes()[static_cast<size_t>(pos)], Expected(one, pos)[0]) << pos;
    }
    // The base stream is rewound directly, without telling the cipher stream. The read that
    // follows still decrypts from the start, so the position is taken from the base stream.
    whole->SetPosition(0);
    std::vector<uint8_t> back(plain.size());
    EXPECT_EQ(a.Read(back.data(), 0, back.size()), plain.size());
    EXPECT_EQ(back, plain);
}

TEST(EncryptHelperTest, FilesRoundTripWithTheSettingsSecrets) {
    engine::testing::World world;
    EXPECT_EQ(EncryptHelper::Password(), EncryptHelper::DefaultPassword());
    EXPECT_EQ(EncryptHelper::Password().size(), 8u);
    EXPECT_EQ(EncryptHelper::UniqueSalt(), EncryptHelper::DefaultUniqueSalt());
    EXPECT_EQ(EncryptHelper::UniqueSalt().size(), 9u);

    const auto plain = Plain(5000);
    auto enc = world.dataDir() / "pack.bin";
    auto dec = world.dataDir() / "pack.plain";
    EncryptHelper::ExportEncryptBinary(plain, enc);
    auto raw = NativePersistent::ReadFile(enc);
    // The encrypted file has exactly the plain length: no header and no padding are added.
    ASSERT_EQ(raw.size(), plain.size());
    EXPECT_NE(raw, plain);
    EXPECT_EQ(EncryptHelper::DecryptBinary(enc), plain);
    EncryptHelper::ExportDecryptBinary(enc, dec);
    EXPECT_EQ(NativePersistent::ReadFile(dec), plain);

    // Other secrets from the settings store give other cipher text.
    engine::Settings::SetString(EncryptHelper::kPasswordKey, "Other123");
    // The salt is stored as hexadecimal text, two digits per byte, so 18 digits give 9 bytes.
    engine::Settings::SetString(EncryptHelper::kSaltKey, "000102030405060708");
    EXPECT_EQ(EncryptHelper::UniqueSalt(), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Decrypting with other secrets is not reported as an error; it returns different bytes. A
    // file that does not exist, in contrast, throws.
    EXPECT_NE(EncryptHelper::DecryptBinary(enc), plain);
    EXPECT_THROW(EncryptHelper::DecryptBinary(world.dataDir() / "missing.bin"),
                 std::ios_base::failure);

    // A package that may not be written is still read: the running program is such a file,
    // for every user.
    std::vector<uint8_t> program;
    ASSERT_NO_THROW(program = EncryptHelper::DecryptBinary("/proc/self/exe"));
    EXPECT_EQ(program.size(), std::filesystem::file_size("/proc/self/exe"));
}

TEST(EncryptHelperTest, CipherSettingsOfTheWrongShapeAreRefused) {
    engine::testing::World world;
    // After the first two, which have the wrong length, every value is eight bytes long and fails
    // on its content: a space, the control character 127, and a letter that takes two bytes in
    // UTF-8.
    for (const char* password : {"x", "Other1234", "Othe r12", "Other\17712", "Othér12"}) {
        SCOPED_TRACE(password);
        engine::Settings::SetString(EncryptHelper::kPasswordKey, password);
        // Created anew for each value, so a message logged for an earlier one cannot satisfy the
        // check.
        engine::log::Capture log;
        EXPECT_EQ(EncryptHelper::Password(), EncryptHelper::DefaultPassword());
        EXPECT_TRUE(log.Contains("Setting Cipher_Password is not 8 printable ASCII characters"));
        // A rejected password must not be repeated in the log. The one-letter value is left out
        // because a single letter could occur in any message by chance.
        if (std::string_view(password).size() > 3) {
            EXPECT_FALSE(log.Contains(password));
        }
    }
    // One byte, eleven bytes, and the right 18 characters with two that are not hexadecimal
    // digits. Each falls back to the default salt and logs the setting's name.
    for (const char* salt : {"ab", "000102030405060708090a", "zz0102030405060708"}) {
        SCOPED_TRACE(salt);
        engine::Settings::SetString(EncryptHelper::kSaltKey, salt);
        engine::log::Capture log;
        EXPECT_EQ(EncryptHelper::UniqueSalt(), EncryptHelper::DefaultUniqueSalt());
        EXPECT_TRUE(log.Contains("Setting Cipher_UniqueSalt"));
    }
}

}  // namespace
}  // namespace game::testing
