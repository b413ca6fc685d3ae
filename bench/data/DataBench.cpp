// Saving the player record (per save: median and p99) and the asset cipher's throughput next
// to OpenSSL's own AES-128-CTR over the same 16 MiB.

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>

#include "data/AesStream.h"
#include "data/GameDataHooks.h"
#include "data/LocalGameData.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

namespace {

using namespace game;

// A runtime and a settings store in a temporary folder for the whole program.
struct Env {
    // The runtime member is constructed before this body, so it exists when the settings store
    // opens. The process id in the folder name keeps two simultaneous runs apart.
    Env() {
        dir = std::filesystem::temp_directory_path() /
              ("tidycrown-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::Settings::Open(dir / "settings.db");
        GameDataHooks::SetStarNumSource([](int32_t level) { return 20 + level; });
    }
    // The store is closed before its folder is removed. The error_code overload reports a failed
    // removal without throwing, which matters in a destructor.
    ~Env() {
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    engine::Runtime runtime;
    std::filesystem::path dir;
};

// Built on the first call and destroyed at normal program exit. Benchmarks that touch the record
// call this before creating one, so the store and the star hook are in place; the cipher
// benchmarks do without it.
Env& E() {
    static Env env;
    return env;
}

// A record as it looks after some weeks of play.
std::shared_ptr<LocalGameData> PlayedRecord() {
    auto r = LocalGameData::Create();
    r->m_iUserLevel = 60;
    r->CheckAwardData();
    r->m_iGoldValue = 12345;
    r->m_sNickName = "玩家 Player";
    return r;
}

// Takes the samples by value, so sorting leaves the caller's order alone. The index is p times the
// count, capped at the last element: 2000 samples give index 1000 for 0.5 and 1980 for 0.99. At
// least one sample is required.
double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

void BM_SaveRecord(benchmark::State& state) {
    E();
    auto r = PlayedRecord();
    std::vector<double> us;
    for (auto _ : state) {
        // Changes the record before the clock starts, so that successive saves do not carry
        // identical content.
        r->m_iGoldValue++;
        auto t0 = std::chrono::steady_clock::now();
        LocalGameData::SaveData(*r);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    state.counters["median_us"] = Percentile(us, 0.5);
    state.counters["p99_us"] = Percentile(us, 0.99);
    state.counters["bytes"] = static_cast<double>(r->ToJsonText().size());
}
// The fixed count gives the percentiles a known sample size: 19 of the 2000 samples rank above the
// one reported as p99.
BENCHMARK(BM_SaveRecord)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The economy operation as pages call it: change, publish, save.
void BM_EconomyOperation(benchmark::State& state) {
    E();
    LocalGameData::SetInstance(PlayedRecord());
    std::vector<double> us;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        LocalGameData::Instance().UpdateItemData(GOLD_TYPE, 1);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    state.counters["median_us"] = Percentile(us, 0.5);
    state.counters["p99_us"] = Percentile(us, 0.99);
}
BENCHMARK(BM_EconomyOperation)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// Measures building the JSON text alone, without a save, for comparison with the two benchmarks
// above.
void BM_RecordToJson(benchmark::State& state) {
    E();
    auto r = PlayedRecord();
    for (auto _ : state) benchmark::DoNotOptimize(r->ToJsonText());
}
BENCHMARK(BM_RecordToJson)->Unit(benchmark::kMicrosecond);

constexpr size_t kSize = 16u << 20;
const std::vector<uint8_t> kSalt = {0x5a, 0x17, 0xc3, 0xe0, 0x9b, 0x2d, 0x4f, 0x88, 0x61};

// The fixed seed yields the same bytes on each call, so the ciphers work on equal input.
std::vector<uint8_t> Data() {
    std::vector<uint8_t> v(kSize);
    std::mt19937 rng(1);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

void BM_AesStream_KeyStream16MiB(benchmark::State& state) {
    auto data = Data();
    // The underlying stream can be empty here, because ApplyKeyStream is handed the buffer to work
    // on directly.
    AesStream s(std::make_shared<MemoryStream>(), "Tc8Crown", kSalt);
    for (auto _ : state) {
        s.ApplyKeyStream(0, data.data(), data.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_AesStream_KeyStream16MiB)->Unit(benchmark::kMillisecond);

// Reading a package as the view locator does: 64 KiB reads through the stream.
void BM_AesStream_Read16MiB(benchmark::State& state) {
    auto mem = std::make_shared<MemoryStream>(Data());
    AesStream s(mem, "Tc8Crown", kSalt);
    std::vector<uint8_t> out(kSize);
    for (auto _ : state) {
        // Rewinds for each pass; without this the second pass would start at the end of the data.
        s.SetPosition(0);
        // Full 65536-byte reads cover the 16 MiB in 256 calls. The request is capped at what is
        // left of the buffer, and the loop ends when Read returns 0.
        size_t at = 0;
        while (size_t n = s.Read(out.data(), at, std::min<size_t>(65536, kSize - at))) at += n;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_AesStream_Read16MiB)->Unit(benchmark::kMillisecond);

void BM_OpenSsl_Aes128Ctr16MiB(benchmark::State& state) {
    auto data = Data();
    unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    for (auto _ : state) {
        // Initialising inside the loop restarts the counter for each pass; the cost of the key
        // setup is small beside 16 MiB of data.
        EVP_EncryptInit_ex(ctx, EVP_aes_128_ctr(), nullptr, key, iv);
        int len = 0;
        // Encrypts in place, which OpenSSL allows when input and output are the same buffer. CTR
        // mode adds no padding, so the update call delivers all the bytes and no final call is
        // needed. The size must fit an int, as 16777216 does.
        EVP_EncryptUpdate(ctx, data.data(), &len, data.data(), static_cast<int>(data.size()));
        benchmark::ClobberMemory();
    }
    EVP_CIPHER_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_OpenSsl_Aes128Ctr16MiB)->Unit(benchmark::kMillisecond);

}  // namespace
