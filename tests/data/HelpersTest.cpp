/*
 * Checks the small helpers that work beside the player record: text encodings and digests, time
 * formats, preferences, and files in the native folder. Most tests compare one call with a known
 * answer, and bad input is tried next to good input, because some helpers throw while others
 * return an empty result. Tests that depend on the clock, the settings or the data folder create a
 * World first. The platform and the data folder are global, so a test that changes them sets them
 * back before it ends.
 */
#include <gtest/gtest.h>
#include <fstream>

#include "data/Base64Helper.h"
#include "data/GameTime.h"
#include "data/JsonTool.h"
#include "data/MD5.h"
#include "data/NativePersistent.h"
#include "data/PrefsConst.h"
#include "data/PrefsTools.h"
#include "data/TimeAlgorithm.h"
#include "data/TimeStamp.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/host/HostInterop.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/World.h"
#include "framework/async/Executors.h"

namespace game::testing {
namespace {

TEST(Base64HelperTest, EncodeDecodeAndTheUrlForms) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"贪吃", "6LSq5ZCD"}};
    // Each pair is checked in both directions. The Chinese text is six bytes in UTF-8, so it
    // becomes eight characters without padding.
    for (const auto& [plain, b64] : cases) {
        EXPECT_EQ(Base64Helper::Base64Encode(plain), b64);
        EXPECT_EQ(Base64Helper::Base64Decode(b64), plain);
    }
    // In order: a length that is not a multiple of four, a single character that holds too few
    // bits for a byte, a character outside the alphabet, and padding at the front.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "=Zg="})
        EXPECT_THROW(Base64Helper::Base64Decode(bad), std::invalid_argument) << bad;

    // Spaces are appended until the form has no "="; a form without "=" is returned as it is.
    const std::vector<std::pair<std::string, std::string>> encode2 = {
        {"foo", "Zm9v"}, {"fo", "Zm8g"}, {"f", "ZiAg"}, {"", ""}};
    // "f" encodes to "Zg==", "f " to "ZiA=" and "f  " to "ZiAg", which has no padding. Whoever
    // decodes this form gets up to two extra spaces at the end.
    for (const auto& [plain, b64] : encode2)
        EXPECT_EQ(Base64Helper::Base64Encode2(plain), b64) << plain;

    const std::vector<uint8_t> bytes = {0xfb, 0xff, 0xbf, 0x01};  // "+/+/AQ=="
    EXPECT_EQ(Base64Helper::Encode(bytes), "+/+/AQ==");
    // The URL form writes "*" for "+", "-" for "/" and "." for "=". This is not the common
    // URL-safe alphabet, so an ordinary decoder will not read it.
    EXPECT_EQ(Base64Helper::ToBase64StringForUrl(bytes), "*-*-AQ..");
    EXPECT_EQ(Base64Helper::ToBase64StringForBody("f"), "Zg..");
}

TEST(MD5Test, LowerCaseHex) {
    // Empty input is valid and has a digest of its own.
    EXPECT_EQ(MD5::Md5String(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(MD5::Md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5::Md5String("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
}

TEST(JsonToolTest, QuotesEscapedOnlyOnIos) {
    EXPECT_EQ(JsonTool::StringToDiagonal(R"({"a":"b"})"), R"({"a":"b"})");
    // The second argument asks for the escaping on any platform; without it the current platform
    // decides.
    EXPECT_EQ(JsonTool::StringToDiagonal(R"({"a":"b"})", true), R"({\"a\":\"b\"})");
    EXPECT_EQ(JsonTool::StringToDiagonal("", true), "");
    // The platform the program runs on decides, as it does for the native bridge.
    engine::host::SetPlatform(engine::host::Platform::IOS);
    EXPECT_EQ(JsonTool::StringToDiagonal(R"({"a":"b"})"), R"({\"a\":\"b\"})");
    // The platform outlives this test, and later tests expect Desktop.
    engine::host::SetPlatform(engine::host::Platform::Desktop);
}

TEST(TimeAlgorithmTest, MinutesAndSecondsOnly) {
    // The hours are parsed but not counted: "1:05:07" is 5 times 60 plus 7, or 307. Two parts are
    // read as hours and minutes, so "12:30" is 30 minutes, or 1800 seconds.
    const std::vector<std::pair<std::string, int>> cases = {
        {"00:02:30", 150}, {"1:05:07", 307}, {"0:00:00", 0}, {"00:59:59", 3599}, {"12:30", 1800}};
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(TimeAlgorithm::ConvertTimeToSecond(text), seconds) << text;
    // The parts must be complete and in range: an empty part, 60 minutes, a letter, a fourth part
    // and a three-digit hour are all refused with an exception.
    for (const char* bad : {"", "2:30:", "00:60:00", "a:00:00", "1:2:3:4", "100:00:00"})
        EXPECT_THROW(TimeAlgorithm::ConvertTimeToSecond(bad), std::invalid_argument) << bad;
}

TEST(GameTimeTest, OnePatternWrittenAndReadBack) {
    engine::testing::World world;
    EXPECT_EQ(GameTime::NowText(), "2026-03-10 12:00:00");
    auto parsed = GameTime::Parse("2026-03-10 12:00:00");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, world.clock().LocalNow());
    // Parse gives local time without a zone; ToWall applies the offset of UTC+8 to get back to the
    // clock's own time.
    EXPECT_EQ(GameTime::ToWall(*parsed), world.clock().Now());
    EXPECT_EQ(GameTime::Format(*GameTime::Parse("2024-02-29 23:59:59")), "2024-02-29 23:59:59");
    // Reading is strict: the digits must be padded, the separators exact, the date must exist
    // (2025 has no 29 February), and even one space at the end is refused. The failure is an empty
    // result, not an exception.
    for (const char* bad : {"", "2026-03-10", "2026-3-10 12:00:00", "2026-03-10T12:00:00",
                            "2025-02-29 00:00:00", "2026-13-01 00:00:00", "2026-03-10 24:00:00",
                            "1600-01-01 00:00:00", "2026/03/10 12:00:00", "2026-03-10 12:00:00 "})
        EXPECT_FALSE(GameTime::Parse(bad)) << bad;
}

TEST(TimeStampTest, LocalSecondsUniversalMillisAndDate) {
    engine::testing::World world;  // 2026-03-10 12:00:00 at UTC+8
    const int64_t utc = world.clock().UnixSeconds();
    world.clock().SetWallClock(world.clock().Now() + std::chrono::milliseconds(600));
    // Two conventions side by side: the seconds are shifted to local time and rounded, so 600
    // milliseconds add one, while the milliseconds stay in UTC and are exact.
    EXPECT_EQ(TimeStamp::GetTimeStamp(), std::to_string(utc + 8 * 3600 + 1)) << "local, rounded";
    EXPECT_EQ(TimeStamp::GetTimeStampMilli(), std::to_string(utc * 1000 + 600));
    EXPECT_EQ(TimeStamp::GetDate(), "20260310");
}

TEST(PrefsToolsTest, ValuesDefaultsAndTheNamedAccessors) {
    engine::testing::World world;
    EXPECT_EQ(PrefsTools::GetIntData("n", 7), 7);
    EXPECT_EQ(PrefsTools::GetStringData("s", "d"), "d");
    PrefsTools::PutIntData("n", 3);
    PrefsTools::PutStringData("s", "x");
    PrefsTools::PutFloatData("f", 1.5f);
    // Makes the reads below come from the file instead of from values held in memory.
    world.ReopenSettings();
    EXPECT_EQ(PrefsTools::GetIntData("n", 7), 3);
    EXPECT_EQ(PrefsTools::GetStringData("s", "d"), "x");
    EXPECT_FLOAT_EQ(PrefsTools::GetFloatData("f", 0), 1.5f);
    PrefsTools::DeleteData("n");
    // Deleting a key that does not exist is allowed and does nothing.
    PrefsTools::DeleteData("absent");
    EXPECT_EQ(PrefsTools::GetIntData("n", 7), 7);

    EXPECT_EQ(PrefsTools::getGuideData(), 0);
    EXPECT_EQ(PrefsTools::GetApiEnv("prod"), "prod");
    PrefsTools::setGuideData(1);
    PrefsTools::SetGuide01Count(2);
    PrefsTools::SetGuide02Count(3);
    PrefsTools::SetApiEnv("dev");
    PrefsTools::SetGameReview(1);
    PrefsTools::SetFindCount(9);
    EXPECT_EQ(PrefsTools::getGuideData(), 1);
    EXPECT_EQ(PrefsTools::GetGuide01Count(), 2);
    EXPECT_EQ(PrefsTools::GetGuide02Count(), 3);
    EXPECT_EQ(PrefsTools::GetApiEnv("prod"), "dev");
    EXPECT_EQ(PrefsTools::GetGameReview(), 1);
    EXPECT_EQ(PrefsTools::GetFindCount(), 9);
    // Reads the same value directly from Settings, which ties the accessor to its key; a changed
    // key would lose the values players have stored.
    EXPECT_EQ(engine::Settings::GetInt(PrefsConst::PREFS_FIND_COUNT_KEY), 9);
    PrefsTools::DeleteAll();
    // DeleteAll empties the whole of Settings, not just the keys with accessors. The player record
    // is stored there too, so it would go as well.
    EXPECT_TRUE(engine::Settings::Keys().empty());
}

TEST(NativePersistentTest, PathsBesideTheDataFolder) {
    engine::testing::World world;
    // The path lies beside the world's folder, in a parent that other runs may share. Using the
    // folder's name in the id keeps them apart.
    const std::string uuid = world.dataDir().filename().string() + "-u1";
    auto path = NativePersistent::PathForFile("a.png", "shots", uuid);
    EXPECT_EQ(path, world.dataDir().parent_path() / (uuid + "/GameData/shots/a.png"));
    // PathForFile creates the folders as a side effect, so the file can be written straight away.
    EXPECT_TRUE(std::filesystem::is_directory(path.parent_path()));
    const std::vector<uint8_t> bytes = {1, 2, 3};
    NativePersistent::SaveNativeFile(bytes, path);
    EXPECT_EQ(NativePersistent::ReadFile(path), bytes);
    // This folder is outside the world's data folder, so the test removes it itself.
    std::filesystem::remove_all(world.dataDir().parent_path() / uuid);

    // None of the three parts may lead out of the base folder. An absolute part such as "/etc"
    // matters because joining it to a path with std::filesystem discards everything before it.
    EXPECT_THROW(NativePersistent::PathForFile("../../x", "d", "u"), std::invalid_argument);
    EXPECT_THROW(NativePersistent::PathForFile("x", "/etc", "u"), std::invalid_argument);
    EXPECT_THROW(NativePersistent::PathForFile("x", "d", ".."), std::invalid_argument);
    EXPECT_THROW(NativePersistent::ReadFile(world.dataDir() / "none"), std::ios_base::failure);
}

// On iOS the base loses the data folder's last 5 characters, is cut before its last "/" and
// gains "Documents": ".../App/Library" gives ".../App/Documents".
TEST(NativePersistentTest, IosPathsGoToDocuments) {
    engine::testing::World world;
    std::filesystem::path app = world.dataDir() / "App";
    // Losing 5 characters turns "App/Library" into "App/Li", and the cut at the last "/" leaves
    // "App". The folder lies inside the world's data folder, so both results stay in there.
    engine::Paths::SetDataDir(app / "Library");
    engine::host::SetPlatform(engine::host::Platform::IOS);
    auto ios = NativePersistent::PathForFile("a.png", "shots", "u1");
    engine::host::SetPlatform(engine::host::Platform::Desktop);
    auto desktop = NativePersistent::PathForFile("a.png", "shots", "u1");
    engine::Paths::SetDataDir(world.dataDir());
    EXPECT_EQ(ios, app / "Documents/u1/GameData/shots/a.png");
    EXPECT_TRUE(std::filesystem::is_directory(ios.parent_path()));
    EXPECT_EQ(desktop, app / "u1/GameData/shots/a.png");
}

TEST(NativePersistentTest, ImagesRoundTripAsJpegOffTheMainThread) {
    engine::testing::World world;
    // Saving an image needs the executors, because the encoding and writing run on a worker.
    async::Executors::Initialize();  // as the game does at start-up
    auto path = world.dataDir() / "shot.jpg";
    engine::Texture2D image(64, 32, engine::Color(0.9f, 0.2f, 0.1f, 1));
    bool done = false, ok = false;
    // The callback refers to local variables, so the test has to wait for it before going on.
    NativePersistent::SaveNativeFile(image, path, [&](bool written) {
        done = true;
        ok = written;
    });
    // The write happens on a worker; its answer arrives on a frame.
    ASSERT_TRUE(world.RunUntil([&] { return done; }, 100000));
    EXPECT_TRUE(ok);
    auto back = NativePersistent::GetNativeFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 64);
    EXPECT_EQ(back->height(), 32);
    engine::Color c = back->GetPixel(10, 10);
    // JPEG loses some colour precision, so the channels are compared with a tolerance.
    EXPECT_NEAR(c.r, 0.9f, 0.05f);
    EXPECT_NEAR(c.b, 0.1f, 0.05f);
    auto sprite = NativePersistent::GetSprite(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->pivot(), engine::Vec2(0, 0));
    EXPECT_EQ(sprite->rect().width, 64);

    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(world.dataDir() / "junk.jpg") << "not an image";
    // A file that is no image and a file that is missing both give null, whereas ReadFile throws
    // for a missing file.
    EXPECT_EQ(NativePersistent::GetNativeFile(world.dataDir() / "junk.jpg"), nullptr);
    EXPECT_EQ(NativePersistent::GetSprite(world.dataDir() / "missing.jpg"), nullptr);
}

}  // namespace
}  // namespace game::testing
