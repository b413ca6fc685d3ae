/*
 * Exercises a store that packs named images into fixed-size atlases grouped by class, and that
 * saves and reloads them. An insert tries the open atlases of the class, then opens a new one from
 * the class configuration; the list of atlases keeps the newest at index 0, and a map leads from
 * image name to atlas. Saving writes a .png and a .json per atlas and puts the list of files into
 * the settings store under a key, which loading reads back. Most tests share a fixture with a test
 * world and one store, while the last ones replace the process-wide instance and reload from a
 * second process.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "framework/atlas/MultiAtlas.h"
#include "tests/framework/atlas/AtlasTestUtil.h"

using atlas::AtlasConfig;
using atlas::DynamicAtlas;
using atlas::FreeRectChoiceHeuristic;
using atlas::MultiAtlas;
using atlas::MultiAtlasFiles;
using atlas_test::BlockIs;
using atlas_test::ColorFor;
using atlas_test::Solid;
using engine::Color;
using engine::Rect;
namespace fs = std::filesystem;

namespace {

const Color kRed{1, 0, 0, 1};

class MultiAtlasTest : public ::testing::Test {
protected:
    // Declared before the store, so it is built first and destroyed last: the store lives entirely
    // inside the test world.
    engine::testing::World world;
    MultiAtlas store;

    // Class 1 atlases of 64 x 64 by default in these tests.
    void SetUp() override {
        // This is one recorded configuration, which the counts of atlasConfigs() below include.
        store.UpdateAtlasConfig(64, 64, "MultiAtlas", 1,
                                FreeRectChoiceHeuristic::RectBestShortSideFit);
    }
    // The result does not mean success or failure. True says an open atlas took the image or the
    // name was already known; false says a new atlas had to be opened, or that the image fits
    // nowhere. GetTextureInfo tells the last two apart.
    bool Put(const std::string& name, int w, int h, int classid = 1) {
        return store.InsertTexture(*Solid(name, w, h, kRed), classid);
    }
    static int Files(const fs::path& dir) {
        // directory_iterator throws on a missing folder, and the folder may not exist before the
        // first save.
        if (!fs::exists(dir))
            return 0;
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path AtlasDir() const { return world.dataDir() / "DynamicAtlases"; }
};

}  // namespace

TEST_F(MultiAtlasTest, ConfigurationsDefaultAndUpdateOnlyWhatIsGiven) {
    // Asking for an unknown class records the defaults for it, so the getter changes the store:
    // class 1 from SetUp plus class 9 makes 2.
    AtlasConfig fresh = store.GetAtlasConfig(9);
    EXPECT_EQ(fresh.ClassId, 9);
    EXPECT_EQ(fresh.Width, 2048);
    EXPECT_EQ(fresh.Height, 2048);
    EXPECT_EQ(fresh.Name, "MultiAtlas");
    EXPECT_EQ(fresh.Method, FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_EQ(store.atlasConfigs().size(), 2u);
    store.GetAtlasConfig(9);
    EXPECT_EQ(store.atlasConfigs().size(), 2u) << "at most one per class";

    store.UpdateAtlasConfig(300, 200, "Seven", 7, FreeRectChoiceHeuristic::RectBottomLeftRule);
    // For a class that has a configuration, 0, an empty name and None each mean "keep the old
    // value".
    store.UpdateAtlasConfig(0, 0, "", 7, FreeRectChoiceHeuristic::None);
    AtlasConfig seven = store.GetAtlasConfig(7);
    EXPECT_EQ(seven.Width, 300);
    EXPECT_EQ(seven.Height, 200);
    EXPECT_EQ(seven.Name, "Seven");
    EXPECT_EQ(seven.Method, FreeRectChoiceHeuristic::RectBottomLeftRule);

    // Height and method are given, width and name are not: 300 x 200 becomes 300 x 150.
    store.UpdateAtlasConfig(0, 150, "", 7, FreeRectChoiceHeuristic::RectBestAreaFit);
    seven = store.GetAtlasConfig(7);
    EXPECT_EQ(seven.Width, 300);
    EXPECT_EQ(seven.Height, 150);
    EXPECT_EQ(seven.Method, FreeRectChoiceHeuristic::RectBestAreaFit);

    // The name becomes part of a file name, so one with a path in it is refused, and the stored
    // configuration stays as it was.
    EXPECT_THROW(store.UpdateAtlasConfig(0, 0, "../up", 7, FreeRectChoiceHeuristic::None),
                 std::invalid_argument);
    EXPECT_EQ(store.GetAtlasConfig(7).Name, "Seven");
}

TEST_F(MultiAtlasTest, NewAtlasGoesFirstAndSameNamesGetATimestamp) {
    auto first = store.NewAtlas(1);
    EXPECT_EQ(first->TextureName(), "MultiAtlas");
    EXPECT_EQ(first->Width(), 64);
    // The test world's clock reads 2026-03-10 12:00:00.0000 local.
    auto second = store.NewAtlas(1);
    // The plain name is taken, so the date, the time and four digits of the second's fraction are
    // appended: 2026 03 10, 12 00 00, 0000.
    EXPECT_EQ(second->TextureName(), "MultiAtlas202603101200000000");
    auto third = store.NewAtlas(1);
    EXPECT_EQ(third->TextureName(), "MultiAtlas202603101200000000_2")
        << "opened within the same tick, still a name of its own";
    // The fraction is cut, not rounded: 123456 microseconds give 1234, where rounding would give
    // 1235. This time is earlier than the one before, yet the atlas still goes to the front,
    // because the list follows the order of opening and not the clock.
    world.clock().SetWallClock(world.clock().FromLocal({2026, 3, 10, 9, 5, 7}) +
                               std::chrono::microseconds(123456));
    auto fourth = store.NewAtlas(1);
    EXPECT_EQ(fourth->TextureName(), "MultiAtlas202603100905071234");
    ASSERT_EQ(store.atlasList().size(), 4u);
    EXPECT_EQ(store.atlasList()[0], fourth);
    EXPECT_EQ(store.atlasList()[3], first);

    auto custom = store.NewAtlas(32, 16, "Custom", 4, FreeRectChoiceHeuristic::RectBottomLeftRule);
    EXPECT_EQ(custom->Width(), 32);
    EXPECT_EQ(custom->Method(), FreeRectChoiceHeuristic::RectBottomLeftRule);
    EXPECT_EQ(store.GetAtlasConfig(4).Name, "Custom") << "NewAtlas records the configuration";
    // The overload that takes a name checks it as UpdateAtlasConfig does.
    EXPECT_THROW(store.NewAtlas(16, 16, "a/b", 5, FreeRectChoiceHeuristic::None),
                 std::invalid_argument);
}

TEST_F(MultiAtlasTest, InsertTextureFillsTheNewestAtlasOfTheClassFirst) {
    // The image covers the whole 64 x 64 atlas, so nothing more fits until it is deleted.
    EXPECT_FALSE(Put("a", 64, 64)) << "no atlas yet: one is opened";
    ASSERT_EQ(store.atlasList().size(), 1u);
    auto full = store.atlasList()[0];

    atlas_test::InfoLogs infoLogs;
    engine::log::Capture log;
    // A known name counts as inserted even with another size: the 10 x 10 image is dropped and the
    // 64 x 64 one stays, so the atlas still holds one image.
    EXPECT_TRUE(Put("a", 10, 10));
    EXPECT_TRUE(log.Contains("has exist texture"));
    EXPECT_EQ(full->Lenght(), 1);

    EXPECT_FALSE(Put("b", 32, 32)) << "the full atlas refuses, a second is opened";
    ASSERT_EQ(store.atlasList().size(), 2u);
    auto newer = store.atlasList()[0];
    EXPECT_NE(newer, full);
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
    // name is the timestamp added because "MultiAtlas" is in use.
    EXPECT_EQ(newer->TextureName().rfind("MultiAtlas2026", 0), 0u);

    EXPECT_TRUE(Put("c", 32, 32));
    EXPECT_EQ(store.textureAtlasMap().at("c"), newer);

    // Room only in the older atlas after a delete there: the image goes back to it.
    EXPECT_TRUE(store.DeleteTexture("a"));
    // The newer atlas already holds two 32 x 32 images, so at most 32 of its 64 rows are free over
    // the full width and 33 do not fit. The older one is empty again after the delete.
    EXPECT_TRUE(Put("d", 64, 33));
    EXPECT_EQ(store.textureAtlasMap().at("d"), full);
    EXPECT_EQ(store.atlasList().size(), 2u);

    // Another class never shares an atlas.
    store.UpdateAtlasConfig(64, 64, "Other", 2, FreeRectChoiceHeuristic::RectBestShortSideFit);
    // An 8 x 8 image would fit beside the others in the class 1 atlases, so only the class can be
    // the reason for a new one.
    EXPECT_FALSE(Put("e", 8, 8, 2));
    EXPECT_EQ(store.atlasList()[0]->classID(), 2);
    EXPECT_EQ(store.atlasList()[0]->TextureName(), "Other");

    auto info = store.GetTextureInfo("c");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Texture, newer->Texture());
    // Reads the pixels at the reported place, which shows that the rectangle and the texture
    // belong together.
    EXPECT_TRUE(BlockIs(*newer->Texture(), int(info->Rect.x), int(info->Rect.y), 32, 32, kRed));
}

TEST_F(MultiAtlasTest, AnImageThatFitsNoFreshAtlasLeavesNothingBehind) {
    engine::log::Capture log;
    // One pixel wider than a 64 x 64 atlas. The result is the same false as when an atlas is
    // opened, so the checks that follow look at the store itself.
    EXPECT_FALSE(Put("giant", 65, 10));
    EXPECT_TRUE(log.Contains("giant (65 x 10) fits no atlas of class 1"));
    EXPECT_TRUE(store.atlasList().empty()) << "no empty atlas is kept";
    EXPECT_TRUE(store.textureAtlasMap().empty()) << "no name is recorded";
    store.SaveOnDisk("k");
    EXPECT_EQ(Files(AtlasDir()), 0);

    // The name is free for an image of it that fits.
    EXPECT_FALSE(Put("giant", 60, 10)) << "a new atlas is opened for it";
    // Had the failed attempt left the name in the map, the second Put would have been taken for a
    // duplicate and returned true.
    auto info = store.GetTextureInfo("giant");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Rect, (Rect{0, 0, 60, 10}));
    EXPECT_EQ(store.atlasList().size(), 1u);
}

TEST_F(MultiAtlasTest, AConfigurationWithoutSizeOrNameIsRefused) {
    // Class 5 has no configuration yet, so a zero or an empty name has no old value to fall back
    // on and cannot mean "keep" as it does for a configured class.
    for (auto [w, h, name] : {std::tuple{0, 64, "Five"}, {64, -1, "Five"}, {64, 64, ""}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + name);
        EXPECT_THROW(
            store.UpdateAtlasConfig(w, h, name, 5, FreeRectChoiceHeuristic::RectBestShortSideFit),
            std::invalid_argument);
    }
    // The one entry is class 1 from SetUp.
    EXPECT_EQ(store.atlasConfigs().size(), 1u) << "nothing is added";
    EXPECT_FALSE(Put("five", 8, 8, 5)) << "the defaults serve the class";
    // 2048 is the default width, so no part of the refused configurations was kept.
    EXPECT_EQ(store.atlasList()[0]->Width(), 2048);
    EXPECT_TRUE(store.GetTextureInfo("five"));
}

TEST_F(MultiAtlasTest, MissingNamesAreLoggedAndRandomDeleteOnEmptyFails) {
    engine::log::Capture log;
    EXPECT_FALSE(store.RandomDeleteTexture());
    EXPECT_TRUE(log.Contains("not exist texture"));
    EXPECT_EQ(store.GetRandomName(), "");
    // The same text is expected after each call, so the log is emptied in between; otherwise an
    // earlier message would satisfy the next check.
    log.Clear();
    EXPECT_FALSE(store.GetTextureInfo("nope"));
    EXPECT_TRUE(log.Contains("not exist texture"));
    log.Clear();
    EXPECT_FALSE(store.DeleteTexture("nope"));
    EXPECT_TRUE(log.Contains("not exist texture"));
}

TEST_F(MultiAtlasTest, RandomDeleteRemovesOneKnownImage) {
    // A fixed seed keeps the draws below from changing between runs.
    store.SetRandomSeed(42);
    std::set<std::string> names{"p", "q", "r", "s"};
    for (const auto& n : names) Put(n, 8, 8);
    std::set<std::string> seen;
    // With even odds, a given name is missed in 40 draws with a chance of 0.75^40, about 1 in
    // 100000. A range that is one too short would leave a name out for good.
    for (int i = 0; i < 40; ++i) seen.insert(store.GetRandomName());
    EXPECT_EQ(seen, names) << "every position can be chosen";
    EXPECT_TRUE(store.RandomDeleteTexture());
    // The four 8 x 8 images share one 64 x 64 atlas, so the name map and the atlas must both go
    // from 4 to 3.
    EXPECT_EQ(store.textureAtlasMap().size(), 3u);
    EXPECT_EQ(store.atlasList()[0]->Lenght(), 3);
}

TEST_F(MultiAtlasTest, AddAtlasMapsNamesOrRefusesWholly) {
    Put("shared", 8, 8);
    // Built outside the store, so its images are unknown to the store until AddAtlas maps them.
    auto a = std::make_shared<DynamicAtlas>(64, "Loose", 1);
    a->Insert(*Solid("fresh", 8, 8, kRed));
    a->Insert(*Solid("shared", 8, 8, kRed));
    engine::log::Capture log;
    // One name clash refuses the whole atlas: "fresh" would have been free, but it must not be
    // mapped either, or the map would point to an atlas that is not in the list.
    EXPECT_FALSE(store.AddAtlas(a));
    EXPECT_TRUE(log.Contains("has exists"));
    EXPECT_EQ(store.atlasList().size(), 1u);
    EXPECT_EQ(store.textureAtlasMap().count("fresh"), 0u);

    auto b = std::make_shared<DynamicAtlas>(64, "Loose2", 1);
    b->Insert(*Solid("x", 8, 8, kRed));
    EXPECT_TRUE(store.AddAtlas(b));
    EXPECT_EQ(store.atlasList()[0], b);
    EXPECT_EQ(store.textureAtlasMap().at("x"), b);
}

TEST_F(MultiAtlasTest, AtlasDeleteAndClearAtlasRemoveFilesAtlasesAndNames) {
    store.UpdateAtlasConfig(64, 64, "Two", 2, FreeRectChoiceHeuristic::RectBestShortSideFit);
    // Each of these fills an atlas, so class 1 gets two and class 2 one: three atlases with a .png
    // and a .json each make 6 files.
    Put("a1", 64, 64);
    Put("a2", 64, 64);
    Put("b1", 8, 8, 2);
    store.SaveOnDisk("k");
    EXPECT_EQ(Files(AtlasDir()), 6);

    // Fetched before the delete, since this second atlas carries a timestamped name and its map
    // entry is about to go.
    std::string a2Atlas = store.textureAtlasMap().at("a2")->TextureName();
    store.AtlasDelete(a2Atlas);
    EXPECT_EQ(Files(AtlasDir()), 4);
    EXPECT_EQ(store.atlasList().size(), 2u);
    EXPECT_EQ(store.textureAtlasMap().count("a2"), 0u);
    EXPECT_THROW(store.AtlasDelete("../k"), std::invalid_argument);

    // Clears one class: the remaining class 1 atlas goes with its 2 files, and the 2 of class 2
    // stay.
    store.ClearAtlas(1);
    EXPECT_EQ(store.atlasList().size(), 1u);
    EXPECT_EQ(store.atlasList()[0]->classID(), 2);
    EXPECT_EQ(store.textureAtlasMap().count("a1"), 0u);
    EXPECT_EQ(store.textureAtlasMap().count("b1"), 1u);
    EXPECT_EQ(Files(AtlasDir()), 2);

    Put("a3", 8, 8);
    store.SaveOnDisk("k");
    // -1 stands for all classes. The insert and save before it make sure that there is more than
    // one class to clear, in memory and on disk.
    store.ClearAtlas(-1);
    EXPECT_TRUE(store.atlasList().empty());
    EXPECT_TRUE(store.textureAtlasMap().empty());
    EXPECT_EQ(Files(AtlasDir()), 0);
}

TEST_F(MultiAtlasTest, SaveOnDiskKeepsTheFileListAndLoadFromDiskReadsItBack) {
    // "a" fills the first atlas, so "b" and "c" share a second one and the saved list has two
    // entries.
    Put("a", 64, 64);
    Put("b", 20, 20);
    Put("c", 10, 30);
    fs::path elsewhere = world.dataDir() / "elsewhere";
    store.SaveOnDisk("atlases", elsewhere.string());
    auto files = MultiAtlasFiles::FromJson(engine::Settings::GetString("atlases"));
    ASSERT_EQ(files.files.size(), 2u);
    EXPECT_EQ(files.files[0].name, store.atlasList()[0]->TextureName());
    // The folder is stored with a closing slash, so that a file name can be appended directly.
    EXPECT_EQ(files.files[0].path, elsewhere.string() + "/");
    EXPECT_TRUE(fs::exists(elsewhere / (files.files[1].name + ".png")));

    // No configuration is set here: the sizes and positions have to come from the files.
    MultiAtlas other;
    other.LoadFromDisk("atlases");
    ASSERT_EQ(other.atlasList().size(), 2u);
    for (const char* n : {"a", "b", "c"}) {
        auto was = store.GetTextureInfo(n), now = other.GetTextureInfo(n);
        ASSERT_TRUE(now) << n;
        EXPECT_EQ(now->Rect, was->Rect) << n;
        // The loaded texture is another object, so the contents are compared and not the pointers.
        EXPECT_EQ(now->Texture->pixels(), was->Texture->pixels()) << n;
    }
}

TEST_F(MultiAtlasTest, LoadFromDiskSkipsCorruptAtlasesAndStopsAtMissingOnes) {
    engine::log::Capture log;
    // A missing key and unreadable JSON are both logged and leave the store empty; neither throws.
    store.LoadFromDisk("absent");
    EXPECT_TRUE(log.Contains("missing from the settings store"));
    engine::Settings::SetString("junk", "{not json");
    store.LoadFromDisk("junk");
    EXPECT_TRUE(log.Contains("junk"));
    EXPECT_TRUE(store.atlasList().empty());

    for (int i = 0; i < 4; ++i) {
        auto a = store.NewAtlas(32, 32, "L" + std::to_string(i), 1,
                                FreeRectChoiceHeuristic::RectBestShortSideFit);
        // Inserted directly into the atlas, so the name map of this store does not learn of the
        // images. Saving goes by the atlases and writes them all the same.
        a->Insert(*Solid("img" + std::to_string(i), 8, 8, kRed));
    }
    store.SaveOnDisk("list");  // newest first: L3, L2, L1, L0
    std::string dir = DynamicAtlas::FileInfo::DefaultPath();
    // Two kinds of damage with different results: a file with broken content costs only its own
    // atlas, a file that is absent ends the loading.
    std::ofstream(dir + "L2.png", std::ios::trunc) << "broken";
    fs::remove(dir + "L1.json");

    MultiAtlas other;
    log.Clear();
    other.LoadFromDisk("list");
    EXPECT_TRUE(log.Contains(dir + "L2.png")) << "the corrupt file is named";
    EXPECT_TRUE(log.Contains("Load atlas L1 is not exists!"));
    ASSERT_EQ(other.atlasList().size(), 1u) << "L2 skipped, L1 missing ends the list";
    EXPECT_EQ(other.atlasList()[0]->TextureName(), "L3");
    EXPECT_TRUE(other.GetTextureInfo("img3"));
    // L0 is intact on disk, but it stands after L1 in the list and is not reached.
    EXPECT_FALSE(other.textureAtlasMap().count("img0"));

    // A listed name that would leave the folder is refused, not followed.
    engine::Settings::SetString("evil", R"({"files":[{"name":"../../x","path":"/tmp/"},)"
                                        R"({"name":"L3","path":")" +
                                            dir + R"("}]})");
    MultiAtlas third;
    log.Clear();
    third.LoadFromDisk("evil");
    EXPECT_TRUE(log.Contains("../../x"));
    // The refused entry comes first and the good L3 is still loaded, so a refusal skips one entry
    // and does not end the list as a missing file does.
    EXPECT_EQ(third.atlasList().size(), 1u);
}

// A loaded atlas whose name is already open gets a name of its own, so the two never save
// over each other's files.
TEST_F(MultiAtlasTest, LoadedAtlasesKeepNamesApartFromOpenOnes) {
    Put("a", 8, 8);
    store.SaveOnDisk("k");
    MultiAtlas other;
    other.UpdateAtlasConfig(64, 64, "MultiAtlas", 1, FreeRectChoiceHeuristic::RectBestShortSideFit);
    // Opens an atlas with the same name as the saved one, which sets up the clash for the load.
    other.InsertTexture(*Solid("b", 8, 8, kRed), 1);
    engine::log::Capture log;
    other.LoadFromDisk("k");
    EXPECT_TRUE(log.Contains("an atlas named MultiAtlas is already open"));
    ASSERT_EQ(other.atlasList().size(), 2u);
    EXPECT_NE(other.atlasList()[0]->TextureName(), other.atlasList()[1]->TextureName());
    // The renaming has to reach both the atlas name and the texture name, or the two would
    // disagree in the next save.
    EXPECT_EQ(other.atlasList()[0]->Name(), other.atlasList()[0]->TextureName());

    // Saves over the same files and key. If both atlases still shared a name, one would overwrite
    // the other and "a" or "b" would be gone in the third store.
    other.SaveOnDisk("k");
    MultiAtlas third;
    third.LoadFromDisk("k");
    EXPECT_TRUE(third.GetTextureInfo("a"));
    EXPECT_TRUE(third.GetTextureInfo("b"));
}

// What a data file claims is checked: a Name that would leave the folder, or rotated images
// (writes are upright), refuse the file with a line that names it; the rest still load.
TEST_F(MultiAtlasTest, TamperedDataFilesAreRefused) {
    // The list is saved newest first, so Good comes last and loads only if both refused files
    // before it are passed over.
    for (const char* n : {"Good", "BadName", "Rotated"}) {
        auto a = store.NewAtlas(32, 32, n, 1, FreeRectChoiceHeuristic::RectBestShortSideFit);
        a->Insert(*Solid(std::string("img") + n, 8, 8, kRed));
    }
    store.SaveOnDisk("list");
    std::string dir = DynamicAtlas::FileInfo::DefaultPath();
    // Replaces the first match of a text in a saved data file. The assertion makes a changed file
    // format show up as a failure here, instead of leaving the file as it was. It returns from the
    // lambda only, not from the test.
    auto edit = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::ifstream in(dir + name + ".json");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, from.size(), to);
        std::ofstream(dir + name + ".json", std::ios::trunc) << text;
    };
    edit("BadName", R"("Name":"BadName")", R"("Name":"../evil")");
    edit("Rotated", R"("allowRotations":false)", R"("allowRotations":true)");

    MultiAtlas other;
    engine::log::Capture log;
    other.LoadFromDisk("list");
    EXPECT_TRUE(log.Contains(dir + "BadName.json"));
    EXPECT_TRUE(log.Contains(dir + "Rotated.json"));
    ASSERT_EQ(other.atlasList().size(), 1u);
    EXPECT_EQ(other.atlasList()[0]->TextureName(), "Good");
}

// An atlas that cannot be written is logged and left out; the others are saved and listed.
TEST_F(MultiAtlasTest, ASaveThatFailsForOneAtlasStillSavesAndListsTheRest) {
    for (const char* n : {"First", "Stuck", "Last"}) {
        auto a = store.NewAtlas(32, 32, n, 1, FreeRectChoiceHeuristic::RectBestShortSideFit);
        a->Insert(*Solid(std::string("img") + n, 8, 8, kRed));
    }
    // A folder that is not empty takes the place of the image file, so the file can be neither
    // opened for writing nor simply replaced. Stuck is the middle one of three, so First is saved
    // only if the loop goes on after the error.
    fs::create_directories(AtlasDir() / "Stuck.png" / "in-the-way");
    engine::log::Capture log;
    EXPECT_NO_THROW(store.SaveOnDisk("list"));
    EXPECT_TRUE(log.Contains("atlas Stuck is not saved"));
    auto files = MultiAtlasFiles::FromJson(engine::Settings::GetString("list"));
    ASSERT_EQ(files.files.size(), 2u);
    EXPECT_EQ(files.files[0].name, "Last");
    EXPECT_EQ(files.files[1].name, "First");
    MultiAtlas other;
    other.LoadFromDisk("list");
    EXPECT_EQ(other.atlasList().size(), 2u);
}

TEST(MultiAtlasInstance, IsCreatedOnceAndCanBeReplaced) {
    MultiAtlas& a = MultiAtlas::Instance();
    EXPECT_EQ(&MultiAtlas::Instance(), &a);
    auto replacement = std::make_unique<MultiAtlas>();
    // Kept for the comparison, since the unique_ptr is moved away on the next line.
    MultiAtlas* raw = replacement.get();
    MultiAtlas::SetInstance(std::move(replacement));
    EXPECT_EQ(&MultiAtlas::Instance(), raw);
    MultiAtlas::SetInstance(nullptr);
    EXPECT_NE(&MultiAtlas::Instance(), nullptr);
}

// Saves in a child process, loads in this one with a fresh world on the same data folder.
TEST(MultiAtlasPersistence, SavedStoreReloadsInANewProcess) {
    const int kImages = 30;
    // Created before the fork, so both processes know the same path.
    fs::path dir = engine::testing::MakeTempDir("tidycrown-atlas");
    // Called after a World is built, so that the shared folder replaces the world's own as the
    // data folder.
    auto useDir = [&] {
        engine::Paths::SetDataDir(dir);
        engine::Settings::Open(dir / "settings.db");
    };
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The exit code is the only result the parent sees: 0 is good, 2 an exception, 3 too few
        // atlases.
        int code = 1;
        try {
            engine::testing::World world;
            useDir();
            MultiAtlas::SetInstance(std::make_unique<MultiAtlas>());
            MultiAtlas& store = MultiAtlas::Instance();
            store.UpdateAtlasConfig(64, 64, "MultiAtlas", 1,
                                    FreeRectChoiceHeuristic::RectBestShortSideFit);
            store.UpdateAtlasConfig(96, 96, "Badges", 2,
                                    FreeRectChoiceHeuristic::RectBottomLeftRule);
            // Every third image goes to class 2, which makes 10 there and 20 in class 1. The
            // smallest image has 20 x 18 = 360 pixels, so a 64 x 64 atlas of 4096 holds at most 11
            // and class 1 needs two or more. With Badges that is at least 3 atlases.
            for (int i = 0; i < kImages; ++i)
                store.InsertTexture(
                    *Solid("img" + std::to_string(i), 20 + i % 7, 18 + i % 5, ColorFor(i)),
                    i % 3 == 0 ? 2 : 1);
            store.SaveOnDisk("k", "");
            // Closed before the child ends, as the parent opens the same settings file next.
            engine::Settings::Close();
            code = store.atlasList().size() >= 3 ? 0 : 3;
        } catch (...) {
            code = 2;
        }
        // Ends the child at once, without exit handlers. A normal return would let it run the rest
        // of the test program a second time.
        _exit(code);
    }
    int status = 0;
    // Waits for the child to end, so the files are complete before they are read.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    {
        engine::testing::World world;
        useDir();
        MultiAtlas::SetInstance(std::make_unique<MultiAtlas>());
        MultiAtlas& store = MultiAtlas::Instance();
        EXPECT_TRUE(store.atlasList().empty());
        store.LoadFromDisk("k");
        EXPECT_GE(store.atlasList().size(), 3u);
        EXPECT_EQ(store.textureAtlasMap().size(), static_cast<size_t>(kImages));
        std::set<std::string> atlasNames;
        for (const auto& a : store.atlasList()) atlasNames.insert(a->TextureName());
        EXPECT_TRUE(atlasNames.count("MultiAtlas"));
        EXPECT_TRUE(atlasNames.count("Badges"));
        // The second class 1 atlas was opened while the child's test clock stood at its start
        // time, so its name is known in advance.
        EXPECT_TRUE(atlasNames.count("MultiAtlas202603101200000000"));
        for (int i = 0; i < kImages; ++i) {
            std::string name = "img" + std::to_string(i);
            auto info = store.GetTextureInfo(name);
            ASSERT_TRUE(info) << name;
            EXPECT_EQ(store.textureAtlasMap().at(name)->classID(), i % 3 == 0 ? 2 : 1) << name;
            EXPECT_EQ(info->Rect.width, 20 + i % 7) << name;
            EXPECT_EQ(info->Rect.height, 18 + i % 5) << name;
            // Sizes, class and color are computed from i by the same formulas as in the child, so
            // images that changed places would be noticed.
            EXPECT_TRUE(BlockIs(*info->Texture, int(info->Rect.x), int(info->Rect.y),
                                int(info->Rect.width), int(info->Rect.height), ColorFor(i)))
                << name;
        }
        // Drops the store while this block's world still exists.
        MultiAtlas::SetInstance(nullptr);
    }
    std::error_code ec;
    // The error_code form does not throw, so a failed cleanup does not fail the test.
    fs::remove_all(dir, ec);
}
