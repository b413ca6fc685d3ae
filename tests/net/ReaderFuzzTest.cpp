// Seeded fuzzing of every reader of outside or stored JSON: host answers through the bridge's
// handlers, server replies, the stored player record, shot scripts and the atlas file list.
// Valid texts are mutated (bytes flipped, inserted, cut, spliced, nested very deep, numbers out
// of range, bytes that are not UTF-8) and each reader must answer without crashing, with no
// exception beyond its contract. CI runs a small count; TC_FUZZ_ROUNDS and TC_FUZZ_SEED give
// longer or other runs (README).

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "data/LocalGameData.h"
#include "engine/core/Settings.h"
#include "engine/render/ShotScript.h"
#include "framework/atlas/MultiAtlas.h"
#include "native/NativeRecords.h"
#include "native/UrlCodec.h"
#include "net/AliLog.h"
#include "net/BaseModel.h"
#include "net/HttpCore.h"
#include "net/UserModel.h"
#include "tests/native/NativeFixture.h"

namespace {

using namespace game::native;
using namespace game::net;

// Damaged JSON, made from a fixed list of valid texts, goes through the bridge's handlers,
// straight into the readers, and through the stored player record. Next picks a text from Seeds
// and Mutate damages it; both draw from the one generator the test owns, so a seed fixes the
// sequence of random numbers. ReadEverywhere is the common sink of the first two tests, while the
// third loads the record and checks its ranges. The round count and the seed are read from the
// environment at each call, and an unset or empty variable gives the default.
size_t Rounds(size_t inCi) {
    const char* v = std::getenv("TC_FUZZ_ROUNDS");
    return v && *v ? std::strtoull(v, nullptr, 10) : inCi;
}

// The tests add 0, 1 and 2 to this value, so each runs its own sequence. strtoul reads a text
// without leading digits as 0, so such a value gives seed 0 and not the default.
uint32_t Seed() {
    const char* v = std::getenv("TC_FUZZ_SEED");
    return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : 20261225u;
}

// Built on first use, which happens inside a running test and not before main, because one of the
// texts needs a game record to be created. Later calls return the same list, so references to its
// strings stay valid.
const std::vector<std::string>& Seeds() {
    static const std::vector<std::string> seeds = [] {
        std::vector<std::string> s = {
            ToJson(PlaceholderDevice()),
            ToJson(PlaceholderLanguage()),
            PrivacyInfo::TestInfo(),
            R"({"status":"1","msg":"success"})",
            R"({"width":300,"height":50,"callTag":1})",
            R"({"nickname":"Ann"})",
            R"({"code":1,"msg":"ok","data":{"token":"SECRET-TOKEN","uuid":"u1","gold":5,"create_time":"1"}})",
            R"({"code":1,"msg":"ok","data":{"cid":"9","at":"a","st":"1"}})",
            R"({"e":"hw_event","ev":"a b|c"})",
            R"([{"wait":3},{"tap":[1,2]},{"tapButton":"Play"},{"key":"Escape"},{"text":"hi"}])",
            R"({"files":[{"name":"a","path":"p"}]})",
        };
        // Taken from a fresh record, so this text follows whatever fields ToJsonText writes and
        // cannot go stale as a hand-written one would.
        s.push_back(game::LocalGameData::Create()->ToJsonText());
        return s;
    }();
    return seeds;
}

// Applies one to four edits in a row, each to the result of the one before, so damage adds up. The
// text is taken by value, which leaves the shared seed intact.
std::string Mutate(std::mt19937& rng, std::string s) {
    // Gives a number from 0 to n - 1. For n = 0 the upper bound would wrap round to the largest
    // size_t, so that case answers 0 without a draw.
    auto pick = [&](size_t n) {
        return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0;
    };
    static const char* kValues[] = {"[]",
                                    "{}",
                                    "null",
                                    "true",
                                    "\"x\"",
                                    "-1",
                                    "1.5",
                                    "99999999999999999999",
                                    "-1e999",
                                    "1e400",
                                    "18446744073709551616",
                                    "\"\\ud800\"",
                                    "\"\\u0000\""};
    static const char* kBytes[] = {"\xff", "\xfe\xfe", "\xed\xa0\x80", "\xc3", "\x00",
                                   "\x01", "\"",       "\\",           "{",    "]"};
    for (size_t n = 1 + pick(4); n > 0; --n) {
        // May equal the length, so an insert can also append. It is drawn again for each edit
        // because the length changes.
        size_t at = pick(s.size() + 1);
        switch (pick(10)) {
            case 0:
                // An earlier edit may have left nothing to index. The mask runs from 1 to 255 and
                // is never 0, so the chosen byte really changes.
                if (!s.empty())
                    s[pick(s.size())] ^= static_cast<char>(1 + pick(255));
                break;
            case 1:
                s.insert(at, kBytes[pick(std::size(kBytes))]);
                break;
            case 2:
                // Takes out up to 15 bytes; erase stops at the end of the text by itself.
                s.erase(at, pick(16));
                break;
            case 3:
                s.resize(at);
                break;
            case 4: {
                // The position is never past the end, so the subtraction cannot wrap. The run is
                // doubled in place: "ab,cd" at 1 with length 2 becomes "ab,b,cd".
                size_t len = pick(s.size() - at + 1);
                s.insert(at, s.substr(at, len));
                break;
            }
            case 5: {  // very deep nesting, closed or not
                // Half of the cases stay within 100 levels, the rest go up to 20000, where a
                // reader that recurses without a depth limit can run out of stack.
                size_t depth = 1 + pick(pick(2) ? 100 : 20000);
                char open = pick(2) ? '[' : '{';
                std::string deep = open == '[' ? std::string(depth, '[') : std::string();
                // An object needs a key at each level. Depth 2 gives {"a":{"a": and the closed
                // form adds the 1 and two braces, {"a":{"a":1}}.
                if (open == '{')
                    for (size_t i = 0; i < depth; ++i) deep += "{\"a\":";
                if (pick(2))
                    deep += open == '[' ? std::string(depth, ']') : "1" + std::string(depth, '}');
                s.insert(at, deep);
                break;
            }
            case 6:
            case 7: {  // a value of another kind after a colon
                // The search only goes forward, so an edit that lands behind the last colon
                // changes nothing.
                size_t colon = s.find(':', at);
                if (colon != std::string::npos)
                    s.insert(colon + 1, kValues[pick(std::size(kValues))]);
                break;
            }
            case 8: {
                // A piece of a seed text, perhaps the same one, lands in the middle of this one.
                // Starting at its very end is allowed and gives an empty piece.
                const std::string& other = Seeds()[pick(Seeds().size())];
                size_t from = pick(other.size() + 1);
                s.insert(at, other.substr(from, pick(other.size() - from + 1)));
                break;
            }
            default:
                // Throws the text away for 0 to 63 arbitrary bytes; later edits may still work on
                // them.
                s = std::string(pick(64), '\0');
                for (char& c : s) c = static_cast<char>(pick(256));
        }
    }
    return s;
}

std::string Next(std::mt19937& rng) {
    const auto& seeds = Seeds();
    return Mutate(rng, seeds[std::uniform_int_distribution<size_t>(0, seeds.size() - 1)(rng)]);
}

// Feeds one text to every reader of outside JSON; the readers answer with a flag, and the two
// that throw by contract throw std::exception only.
void ReadEverywhere(const std::string& text) {
// The braces give each record type its own scope, so the same two names can be declared again for
// the next type.
#define TC_READ(T)                      \
    {                                   \
        T record;                       \
        std::string error;              \
        FromJson(text, record, &error); \
    }
    TC_NATIVE_RECORDS(TC_READ)
#undef TC_READ
    VideoResult video;
    // The answers of the readers are ignored, since a mutated text can still be valid and either
    // result is then right.
    VideoAnswerFromJson(text, video);
    Components::NetWork::BaseModel<UserModel> login;
    FromJson(text, login);
    Components::NetWork::BaseModel<CidModel> cid;
    FromJson(text, cid);
    Components::NetWork::AnyJson any;
    FromJson(text, any);
    AliLogInfo event;
    FromJson(text, event);
    UserModel user;
    FromJson(text, user);
    Components::NetWork::detail::BodyForLog(text);
    try {
        // The catch is narrow on purpose of the contract: a std::out_of_range, for example, is no
        // runtime_error and would escape to the caller.
        engine::ShotScript::Parse(text);
    } catch (const std::runtime_error&) {
    }
    try {
        atlas::MultiAtlasFiles::FromJson(text);
    } catch (const std::exception&) {
    }
}

class ReaderFuzz : public game::testing::NativeFixture {};

TEST_F(ReaderFuzz, MutatedAnswersThroughEveryHostHandler) {
    const std::vector<std::string> handlers = NativeBridge::HandlerNames();
    std::mt19937 rng(Seed());
    size_t delivered = 0;
    // What reaches the game's callbacks goes on to the readers behind them.
    auto text = [&](const std::string& t) {
        ++delivered;
        ReadEverywhere(t);
    };
    // This and the callbacks below hold the test's locals by reference, so they may be called only
    // while the test body runs.
    NativeUiHooks::Instance().m_fnSubmitTask = [&](const std::string& t, engine::Component&) {
        text(t);
    };
    NativeBannerCallback banner([&](const NativeBanner&) { ++delivered; });
    // The level is shared by the whole process, so it is kept here and put back after the loop.
    engine::log::Level level = engine::log::GetLevel();
    engine::log::SetLevel(engine::log::Level::Error);  // drops are warnings; escapes are errors
    engine::log::Capture log;
    std::uniform_int_distribution<size_t> handler(0, handlers.size() - 1);
    for (size_t round = 0, n = Rounds(40); round < n; ++round) {
        NativeBridge& b = bridge();
        // Set anew in each round, so a callback that gets cleared while an answer is handled is
        // missing for the rest of that round at most.
        b.deviceBack = b.checkPermissionBack = b.commonBack = b.bannerBack = b.userInfoBack =
            b.changeUserBack = b.nativeDialogCallback = b.logOutback = b.hideSplashMaskBack =
                b.ReportAliLogHandler = b.updatePersonalHandler = b.refreshUserInfoBack =
                    b.languageBack = b.uploadFileBack = text;
        b.videoBack = [&](const VideoResult&) { ++delivered; };
        b.checkNetAvailableBack = [&](bool) { ++delivered; };
        // Adds the callback only if key 1 is absent. The seed text with a width and a height
        // carries the same number as its callTag.
        b.nativeCallBacks.try_emplace(1, banner);
        for (int i = 0; i < 20; ++i) {
            // The handler is drawn apart from the text, so handlers also get answers shaped for
            // others. One answer in four goes out unencoded and tries the decoder itself.
            std::string answer = Next(rng);
            // Mostly well encoded, so that the text gets past the decoder.
            engine::host::SendMessage("NativeBridge", handlers[handler(rng)],
                                      rng() % 4 ? UrlEncode(answer) : answer);
        }
        world.RunFrames(1);
    }
    engine::log::SetLevel(level);
    EXPECT_EQ(log.Count("failed"), 0u);
    // With the default count 800 answers are sent, and at least 41 callback calls must come of
    // them.
    EXPECT_GT(delivered, Rounds(40));  // the answers reached the callbacks, not only the drops
}

// There are no expectations here: a crash or an exception that leaves ReadEverywhere is what fails
// the test. The default is 400 texts.
TEST_F(ReaderFuzz, MutatedTextsThroughEveryReader) {
    std::mt19937 rng(Seed() + 1);
    for (size_t round = 0, n = Rounds(40) * 10; round < n; ++round) ReadEverywhere(Next(rng));
}

TEST_F(ReaderFuzz, MutatedStoredRecordsAlwaysLoadInRange) {
    using game::LocalGameData;
    std::mt19937 rng(Seed() + 2);
    const std::string seed = LocalGameData::Create()->ToJsonText();
    engine::log::Level level = engine::log::GetLevel();
    engine::log::SetLevel(engine::log::Level::Error);
    for (size_t round = 0, n = Rounds(40) / 2; round < n; ++round) {
        // Seven in eight texts come from a real record; the eighth is an already mutated text of
        // any kind, mutated once more.
        std::string stored = Mutate(rng, rng() % 8 ? seed : Next(rng));
        engine::Settings::SetString(LocalGameData::m_sSaveKey, stored);
        auto r = LocalGameData::LoadData();
        // Even a text that cannot be parsed has to yield a record and not null.
        ASSERT_TRUE(r);
        ASSERT_GE(r->m_iEnergyValue, 0);
        ASSERT_LE(r->m_iEnergyValue, LocalGameData::kMaxEnergy);
        ASSERT_GE(r->m_iGoldValue, 0);
        ASSERT_GE(r->m_iUserLevel, 1);
        ASSERT_LE(r->m_iUserLevel, LocalGameData::kMaxUserLevel);
        ASSERT_GE(r->m_iGameLevel, 1);
        // One past the last level is a legal value: it is the state once every level is won.
        ASSERT_LE(r->m_iGameLevel, LocalGameData::kLastGameLevel + 1);
        ASSERT_GE(r->_CurLocalization, 0);
        ASSERT_LE(r->_CurLocalization, 3);
        ASSERT_LE(r->m_lLevelAwardDatas.size(),
                  static_cast<size_t>(LocalGameData::kMaxUserLevel + 1));
        ASSERT_EQ(r->LevelAwardDatas().size(), r->m_lLevelAwardDatas.size());
        // rfind at position 0 is a prefix test. Deleting in the loop relies on Keys() giving a
        // list of its own, not a view of the live settings.
        for (const std::string& k : engine::Settings::Keys())
            if (k.rfind("GameData_Unreadable_", 0) == 0)
                engine::Settings::DeleteKey(k);
    }
    engine::log::SetLevel(level);
}

}  // namespace
