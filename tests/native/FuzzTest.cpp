/*
 * Sends random answers to the bridge's handlers and random text through the URL codec. RandomText
 * mixes pure noise with text that is nearly or fully well formed, so that decoder, JSON parser and
 * callbacks are all exercised. The first test counts what reaches the callbacks and checks that it
 * is valid UTF-8; the second encodes text and decodes it again. The generators have fixed seeds,
 * so a failing run can be repeated with the same build.
 */
#include <random>

#include "NativeFixture.h"
#include "engine/log/Log.h"
#include "native/UrlCodec.h"

using namespace game::native;

namespace {

class Fuzz : public game::testing::NativeFixture {};

// Every handler of the bridge, and names it does not have.
std::vector<std::string> Handlers() {
    // The names are asked from the bridge at run time, so a handler added there is covered without
    // a change here.
    std::vector<std::string> names = NativeBridge::HandlerNames();
    names.insert(names.end(), {"refreshCidInfoCallback", "", "noSuchHandler"});
    return names;
}

// Texts that look like answers often enough to reach the parsers.
std::string RandomText(std::mt19937& rng) {
    // Escapes, broken escapes and parts of UTF-8 characters. %c3 and %a9 form a valid character
    // only side by side in that order, and %ed%a0%80 spells a surrogate, which UTF-8 forbids.
    static const char* kPieces[] = {
        "%7b",     "%7d",       "%22",    "%3a",       "%2c",        "status", "msg",
        "callTag", "width",     "height", "1",         "0",          "-",      "%5b",
        "%5d",     "null",      "true",   "%",         "%g",         "%c3",    "%a9",
        "%ff",     "%ed%a0%80", "+",      "%e4%b8%ad", "9999999999", ".5",     "e9",
        "%00",     "success",   "fail",   "\xff",      "%5c"};
    // Four kinds of text with equal chances. The length counts bytes or pieces depending on the
    // kind, and 0 gives an empty answer for all but the record kind, which still sends {}.
    std::uniform_int_distribution<int> kind(0, 3), len(0, 24), byte(0, 255);
    std::string s;
    int n = len(rng);
    switch (kind(rng)) {
        case 0:  // raw bytes
            for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(byte(rng)));
            break;
        case 1: {  // percent-soup
            // The bounds of the distribution are inclusive, hence the size minus one.
            std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
            for (int i = 0; i < n; ++i) s += kPieces[pick(rng)];
            break;
        }
        case 2: {  // well-encoded JSON-ish records with random member types
            // Values of right and wrong type for the members below. 3000000000 does not fit a
            // 32-bit int and 1.5 is not whole, while 1 and -7 are also tags the test registers, so
            // a record can hit a waiting banner.
            static const char* kValues[] = {"\"1\"",
                                            "\"0\"",
                                            "1",
                                            "\"success\"",
                                            "\"fail\"",
                                            "[]",
                                            "{}",
                                            "null",
                                            "true",
                                            "1.5",
                                            "3000000000",
                                            "-7",
                                            "\"\xe4\xb8\xad\""};
            static const char* kNames[] = {"status", "msg", "width", "height", "callTag", "x"};
            // The upper bound 5 is the last index of kNames and has to change with that table.
            std::uniform_int_distribution<size_t> v(0, std::size(kValues) - 1), m(0, 5);
            std::string json = "{";
            // Gives 0 to 3 members. Names are drawn independently, so the same one may occur twice
            // in a record.
            for (int i = 0; i < n % 4; ++i)
                json +=
                    (i ? "," : "") + std::string("\"") + kNames[m(rng)] + "\":" + kValues[v(rng)];
            json += "}";
            s = UrlEncode(json);
            break;
        }
        default:  // encoded random bytes: decodes, then may fail UTF-8
            for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(byte(rng)));
            s = UrlEncode(s);
    }
    return s;
}

// Each round refills the slots, sends 50 messages and runs a frame. The callbacks only count, so
// the test is about what the bridge lets through and whether an exception escapes.
TEST_F(Fuzz, RandomAnswersToEveryHandlerNeverCrashAndOnlyValidTextGetsThrough) {
    std::mt19937 rng(20260310);
    size_t delivered = 0, invalid = 0;
    auto text = [&](const std::string& t) {
        ++delivered;
        if (!IsValidUtf8(t))
            ++invalid;
    };
    // submitTask hands its text on without decoding it, so this shows that raw bytes which are not
    // UTF-8 are held back on that path too.
    NativeUiHooks::Instance().m_fnSubmitTask = [&](const std::string& t, engine::Component&) {
        text(t);
    };
    std::vector<NativeBannerCallback> banners;
    for (int i = 0; i < 4; ++i) banners.emplace_back([&](const NativeBanner&) { ++delivered; });
    // Errors only: every drop is a warning, while an exception escaping a handler is an error.
    engine::log::Level level = engine::log::GetLevel();
    // The level is global, so the old one is kept and put back after the loop, ahead of the
    // expectations.
    engine::log::SetLevel(engine::log::Level::Error);
    engine::log::Capture log;
    const std::vector<std::string> handlers = Handlers();
    for (int round = 0; round < 400; ++round) {
        // Refilled every round because an accepted answer empties most of these slots. Without
        // this, later rounds would mostly test the case where nobody is waiting.
        NativeBridge& b = bridge();
        b.deviceBack = b.checkPermissionBack = b.commonBack = b.bannerBack = b.userInfoBack =
            b.changeUserBack = b.nativeDialogCallback = b.logOutback = b.hideSplashMaskBack =
                b.ReportAliLogHandler = b.updatePersonalHandler = b.refreshUserInfoBack =
                    b.languageBack = b.uploadFileBack = text;
        // Joining two valid UTF-8 texts gives a valid one, so a single check covers both members.
        b.videoBack = [&](const VideoResult& v) { text(v.status + v.msg); };
        b.checkNetAvailableBack = [&](bool) { ++delivered; };
        // try_emplace adds back only the banners that were answered and leaves waiting ones alone.
        // Writing to the map directly registers them without sending a request to the host.
        for (auto& cb : banners) b.nativeCallBacks.try_emplace(cb.GetHashCode(), cb);
        // Also tags the host might echo by chance.
        for (int tag : {0, 1, -7}) b.nativeCallBacks.try_emplace(tag, banners[0]);
        std::uniform_int_distribution<size_t> pick(0, handlers.size() - 1);
        for (int i = 0; i < 50; ++i)
            engine::host::SendMessage("NativeBridge", handlers[pick(rng)], RandomText(rng));
        world.RunFrames(1);
    }
    engine::log::SetLevel(level);
    EXPECT_EQ(log.Count("failed"), 0u);
    EXPECT_GT(delivered, 100u);  // the loop reached the callbacks, not only the error paths
    EXPECT_EQ(invalid, 0u);
}

TEST_F(Fuzz, EncodingThenDecodingGivesTheTextBack) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> cp(0, 0x10FFFF), len(0, 16);
    for (int i = 0; i < 5000; ++i) {
        std::string s;
        for (uint32_t k = 0, n = len(rng); k < n; ++k) {
            // Characters at even places use the whole range, and the modulo leaves them unchanged.
            // Those at odd places are cut down to ASCII, which a draw over the whole range would
            // give only once in 8704.
            uint32_t c = cp(rng) % (k % 2 ? 0x80 : 0x110000);
            // Surrogates cannot be written in UTF-8 and would fail the validity check below, so a
            // plain letter takes their place.
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 'x';
            if (c < 0x80) {
                s.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                // Two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                s += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            } else if (c < 0x10000) {
                // Three bytes, split into 4, 6 and 6 bits: 0x4E2D gives E4 B8 AD.
                s += {static_cast<char>(0xE0 | (c >> 12)),
                      static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (c & 0x3F))};
            } else {
                // Four bytes, split into 3, 6, 6 and 6 bits: the highest code point, 0x10FFFF,
                // gives F4 8F BF BF.
                s += {static_cast<char>(0xF0 | (c >> 18)),
                      static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                      static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                      static_cast<char>(0x80 | (c & 0x3F))};
            }
        }
        // Checks the encoder written out above, so that a failure on the next line points at the
        // codec. A rejected decode fails there too, since an empty optional does not equal a
        // string.
        ASSERT_TRUE(IsValidUtf8(s));
        ASSERT_EQ(UrlDecode(UrlEncode(s)), s);
    }
}

}  // namespace
