/*
 * Exercises the atlas end to end: images go in by name, their pixels land in one shared texture,
 * and lookups, sprites, deletes and saved files are checked against both the texture and the
 * packer behind it. Inserting only writes pixels and marks the atlas as not applied; looking an
 * image up, or an explicit apply, uploads what is pending. The later tests save an atlas as a PNG
 * plus a JSON data file, damage or remove one of them, and check what loading reports. Expected
 * rectangles follow from the packer's placement rule, so a change in that rule shows up here as
 * well.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "engine/core/Paths.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "framework/atlas/DynamicAtlas.h"
#include "tests/framework/atlas/AtlasTestUtil.h"

using atlas::DynamicAtlas;
using atlas::FreeRectChoiceHeuristic;
using atlas_test::BlockIs;
using atlas_test::Solid;
using engine::Color;
using engine::Rect;
namespace fs = std::filesystem;

namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

class DynamicAtlasTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no two tests share this object.
    engine::testing::World world;

    // Reads in binary so that PNG bytes come back unaltered; a file that cannot be opened yields
    // an empty string rather than an error.
    static std::string ReadAll(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the caller's next line can read it.
    static void WriteAll(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
};

}  // namespace

// Covers both constructors: one side for a square atlas, or width and height. Without an explicit
// rule the atlas uses the short side fit.
TEST_F(DynamicAtlasTest, ConstructionMakesABlankTextureAndAFullFreeBin) {
    DynamicAtlas a(256, "Icons", 3);
    EXPECT_EQ(a.Name(), "Icons");
    EXPECT_EQ(a.TextureName(), "Icons");
    EXPECT_EQ(a.classID(), 3);
    EXPECT_EQ(a.Method(), FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_EQ(a.Texture()->width(), 256);
    EXPECT_EQ(a.Rect(), (Rect{0, 0, 256, 256}));
    EXPECT_FALSE(a.rectsPack().allowRotations);
    EXPECT_EQ(a.rectsPack().freeRectangles, (std::vector<Rect>{{0, 0, 256, 256}}));
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 256, 256, Color::Clear()));

    DynamicAtlas b(128, 64, "Wide", 1, FreeRectChoiceHeuristic::RectBottomLeftRule);
    EXPECT_EQ(b.Width(), 128);
    EXPECT_EQ(b.Height(), 64);
    EXPECT_EQ(b.Rect(), (Rect{0, 0, 128, 64}));
}

TEST_F(DynamicAtlasTest, InsertCopiesPixelsAndUploadsLazilyOnce) {
    DynamicAtlas a(2048, "A", 0);
    auto red = Solid("red", 100, 50, kRed);
    auto green = Solid("green", 50, 100, kGreen);
    // Taken after construction, so that whatever the constructor uploaded is not counted against
    // the inserts.
    uint64_t version = a.Texture()->contentVersion();
    EXPECT_TRUE(a.Insert(*red));
    EXPECT_FALSE(a.IsApplied());
    EXPECT_TRUE(a.Insert(*green));
    EXPECT_EQ(a.Texture()->contentVersion(), version) << "writes alone must not upload";

    // This lookup triggers the upload: both pending inserts go up together, so the version rises
    // by one and not by two.
    auto info = a.Get("green");
    ASSERT_TRUE(info);
    EXPECT_TRUE(a.IsApplied());
    uint64_t applied = a.Texture()->contentVersion();
    EXPECT_EQ(applied, version + 1);
    a.Get("red");
    a.Apply();
    EXPECT_EQ(a.Texture()->contentVersion(), applied) << "nothing new to upload";

    EXPECT_EQ(info->Rect, (Rect{100, 0, 50, 100}));
    EXPECT_EQ(info->Texture, a.Texture());
    // Offset and tiling are the rectangle divided by the atlas size: x 100 of 2048 and width 50 of
    // 2048.
    EXPECT_FLOAT_EQ(info->UvOffset.x, 100.0f / 2048);
    EXPECT_FLOAT_EQ(info->UvOffset.y, 0.0f);
    EXPECT_FLOAT_EQ(info->Tilling.x, 50.0f / 2048);
    EXPECT_FLOAT_EQ(info->Tilling.y, 100.0f / 2048);
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 100, 50, kRed));
    EXPECT_TRUE(BlockIs(*a.Texture(), 100, 0, 50, 100, kGreen));
    // The area right below the red image must stay blank; a copy that ran past its 50 rows would
    // show here.
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 50, 100, 50, Color::Clear()));

    auto sprite = info->GetSprite();
    // The sprite carries the image's own name, not the atlas's, while its texture is the shared
    // one. The pivot defaults to the centre.
    EXPECT_EQ(sprite->path(), "green");
    EXPECT_EQ(sprite->texture(), a.Texture());
    EXPECT_EQ(sprite->rect(), info->Rect);
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(info->GetSprite({0, 1})->pivot(), (engine::Vec2{0, 1}));
}

// A name that is already placed counts as success even when the new image differs in size and
// colour: the first image stays and the atlas remains applied.
TEST_F(DynamicAtlasTest, InsertOfAPlacedNameWritesNothingAndTooBigFails) {
    DynamicAtlas a(64, "A", 0);
    ASSERT_TRUE(a.Insert(*Solid("x", 10, 10, kRed)));
    a.Apply();
    EXPECT_TRUE(a.Insert(*Solid("x", 20, 20, kBlue)));
    EXPECT_TRUE(a.IsApplied());
    EXPECT_EQ(a.Lenght(), 1);
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 10, 10, kRed));
    // The second image was 20 wide, so blue in columns 10 to 19 would mean that it had been
    // written after all.
    EXPECT_TRUE(BlockIs(*a.Texture(), 10, 0, 10, 20, Color::Clear()));

    auto free = a.rectsPack().freeRectangles;
    // One pixel wider than the bin is enough to be refused, and the refusal must leave the free
    // list as it was.
    EXPECT_FALSE(a.Insert(*Solid("huge", 65, 10, kBlue)));
    EXPECT_EQ(a.Lenght(), 1);
    EXPECT_EQ(a.rectsPack().freeRectangles, free);
    EXPECT_FALSE(a.Get("huge"));
    // A rectangle of zero height is what the packer returns for a refusal, so writing to one has
    // to fail.
    EXPECT_FALSE(a.Write(*Solid("y", 4, 4, kBlue), Rect{0, 0, 4, 0}));
}

// The source is 20 x 20 but the target 5 x 5, so the copy is cut to the target; the blocks to the
// right and below prove that nothing spilled over.
TEST_F(DynamicAtlasTest, WriteStaysInsideItsRectangle) {
    DynamicAtlas a(64, "A", 0);
    ASSERT_TRUE(a.Write(*Solid("big", 20, 20, kBlue), Rect{10, 10, 5, 5}));
    EXPECT_TRUE(BlockIs(*a.Texture(), 10, 10, 5, 5, kBlue));
    EXPECT_TRUE(BlockIs(*a.Texture(), 15, 10, 5, 5, Color::Clear()));
    EXPECT_TRUE(BlockIs(*a.Texture(), 10, 15, 5, 5, Color::Clear()));
}

TEST_F(DynamicAtlasTest, DeleteBlanksAndFreesThePlaceForReuse) {
    DynamicAtlas a(2048, "A", 0);
    a.Insert(*Solid("first", 100, 50, kRed));
    a.Insert(*Solid("second", 50, 100, kGreen));
    EXPECT_TRUE(a.Delete("first"));
    EXPECT_EQ(a.Lenght(), 1);
    EXPECT_FALSE(a.Get("first"));
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 100, 50, Color::Clear()));
    EXPECT_TRUE(BlockIs(*a.Texture(), 100, 0, 50, 100, kGreen));
    // The freed 100 x 50 place fits exactly, with nothing left over on either side, so the short
    // side rule prefers it to the large free areas.
    ASSERT_TRUE(a.Insert(*Solid("third", 100, 50, kBlue)));
    EXPECT_EQ(a.Get("third")->Rect, (Rect{0, 0, 100, 50}));
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 100, 50, kBlue));

    EXPECT_FALSE(a.Delete("nobody"));
    EXPECT_EQ(a.Lenght(), 2);
}

// Deleting alone would leave the free list in pieces: the strips beside and below the 30 x 30
// image plus its own place. With no image left, the atlas goes back to a single free rectangle and
// takes a new texture instead of blanking the old one.
TEST_F(DynamicAtlasTest, DeletingTheLastImageResetsTheAtlas) {
    DynamicAtlas a(128, "A", 0);
    a.Insert(*Solid("only", 30, 30, kRed));
    auto oldTexture = a.Texture();
    EXPECT_FALSE(a.ClearRect()) << "an image is still placed";
    EXPECT_TRUE(a.Delete("only"));
    EXPECT_EQ(a.Lenght(), 0);
    EXPECT_EQ(a.rectsPack().freeRectangles, (std::vector<Rect>{{0, 0, 128, 128}}));
    EXPECT_NE(a.Texture(), oldTexture);
    EXPECT_EQ(a.TextureName(), "A");
    EXPECT_TRUE(BlockIs(*a.Texture(), 0, 0, 128, 128, Color::Clear()));
    EXPECT_TRUE(BlockIs(*oldTexture, 0, 0, 30, 30, kRed)) << "old sprites keep their pixels";
}

TEST_F(DynamicAtlasTest, IndexedAccessFollowsPlacementOrder) {
    DynamicAtlas a(64, "A", 0);
    a.Insert(*Solid("p", 8, 8, kRed));
    a.Insert(*Solid("q", 8, 8, kGreen));
    EXPECT_EQ(a.Get(0).Name, "p");
    EXPECT_EQ(a[1].Name, "q");
    // Access by index applies pending writes too, just as lookup by name does.
    EXPECT_TRUE(a.IsApplied());
    // Two images make 0 and 1 the valid indices, so 2 is the first one past the end.
    EXPECT_THROW(a.Get(2), std::out_of_range);
    EXPECT_THROW(a[-1], std::out_of_range);
    EXPECT_EQ(a.GetRectLists().size(), 2u);
}

TEST_F(DynamicAtlasTest, OccupancyOfAQuarter) {
    DynamicAtlas a(2048, "A", 0);
    a.Insert(*Solid("q", 1024, 1024, kRed));
    EXPECT_FLOAT_EQ(a.Occupancy(), 0.25f);
}

TEST_F(DynamicAtlasTest, SaveWritesPngAndJsonAndLoadRestoresEverything) {
    DynamicAtlas a(256, 128, "Saved", 5, FreeRectChoiceHeuristic::RectBestAreaFit);
    a.Insert(*Solid("r", 30, 20, kRed));
    a.Insert(*Solid("g", 20, 40, kGreen));
    a.Insert(*Solid("b", 64, 10, kBlue));
    // Deleting the middle image leaves a gap, so the saved free list holds a returned place and
    // not just the remains of splits.
    a.Delete("g");
    atlas_test::InfoLogs infoLogs;
    engine::log::Capture log;
    DynamicAtlas::FileInfo info = a.Save();
    EXPECT_TRUE(a.IsApplied());
    EXPECT_EQ(info.name, "Saved");
    EXPECT_EQ(info.path, (engine::Paths::DataDir() / "DynamicAtlases").string() + "/");
    EXPECT_TRUE(log.Contains(info.path.substr(0, info.path.size() - 1)));
    ASSERT_TRUE(fs::exists(info.path + "Saved.png"));
    ASSERT_TRUE(fs::exists(info.path + "Saved.json"));

    auto j = nlohmann::json::parse(ReadAll(info.DataFile()));
    EXPECT_EQ(j["Name"], "Saved");
    EXPECT_EQ(j["classID"], 5);
    EXPECT_EQ(j["Width"], 256);
    EXPECT_EQ(j["Height"], 128);
    // The rule is stored as its enum number, so renumbering the enum would change the meaning of
    // files already saved.
    EXPECT_EQ(j["Method"], 2);
    EXPECT_EQ(j["rectsPack"]["binWidth"], 256);
    EXPECT_EQ(j["rectsPack"]["allowRotations"], false);
    ASSERT_EQ(j["rectsPack"]["usedRectData"].size(), 2u);
    // Used entries keep their insertion order; with "g" gone, "b" moves up to index 1.
    EXPECT_EQ(j["rectsPack"]["usedRectData"][1]["texName"], "b");
    EXPECT_EQ(j["rectsPack"]["usedRectData"][1]["texRect"]["width"], 64.0);
    EXPECT_EQ(j["rectsPack"]["freeRectangles"].size(), a.rectsPack().freeRectangles.size());
    // Whether the writes are uploaded is a state of the running atlas and does not belong in the
    // file.
    EXPECT_FALSE(j.contains("IsApplied"));

    auto loaded = DynamicAtlas::Load(info);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Name(), "Saved");
    EXPECT_EQ(loaded->TextureName(), "Saved");
    EXPECT_EQ(loaded->classID(), 5);
    EXPECT_EQ(loaded->Width(), 256);
    EXPECT_EQ(loaded->Height(), 128);
    EXPECT_EQ(loaded->Method(), FreeRectChoiceHeuristic::RectBestAreaFit);
    EXPECT_EQ(loaded->rectsPack().freeRectangles, a.rectsPack().freeRectangles);
    for (const char* name : {"r", "b"}) {
        auto before = a.Get(name), after = loaded->Get(name);
        ASSERT_TRUE(after) << name;
        EXPECT_EQ(after->Rect, before->Rect) << name;
    }
    EXPECT_FALSE(loaded->Get("g"));
    EXPECT_EQ(loaded->Texture()->pixels(), a.Texture()->pixels());

    // The reloaded packer goes on from where it was: the freed place is used again.
    ASSERT_TRUE(loaded->Insert(*Solid("g2", 20, 40, kGreen)));
    // The original atlas serves as the reference: with equal free lists and the same rule, both
    // must choose the same place.
    EXPECT_TRUE(a.Insert(*Solid("g2", 20, 40, kGreen)));
    EXPECT_EQ(loaded->Get("g2")->Rect, a.Get("g2")->Rect);
}

TEST_F(DynamicAtlasTest, LoadOfMissingFilesAndDeleteFile) {
    DynamicAtlas a(32, "Gone", 0);
    // An explicit file info overrides the atlas's own name and the default folder: the atlas is
    // called "Gone" but its files are called "Other".
    auto info = a.Save(DynamicAtlas::FileInfo("Other", world.dataDir().string() + "/x/"));
    EXPECT_EQ(info.name, "Other");
    ASSERT_TRUE(fs::exists(world.dataDir() / "x" / "Other.png"));
    fs::remove(info.TextureFile());
    // Loading needs both files, whereas deleting succeeds if at least one of them was there.
    EXPECT_FALSE(DynamicAtlas::Load(info)) << "the texture file is missing";
    EXPECT_TRUE(DynamicAtlas::DeleteFile(info)) << "one file was still there";
    EXPECT_FALSE(fs::exists(info.DataFile()));
    EXPECT_FALSE(DynamicAtlas::DeleteFile(info));
    // Starts at the value that would be wrong here, so the check fails if loading never sets the
    // status.
    DynamicAtlas::LoadStatus status = DynamicAtlas::LoadStatus::Loaded;
    EXPECT_FALSE(DynamicAtlas::Load(info, &status));
    EXPECT_EQ(status, DynamicAtlas::LoadStatus::Missing);
}

TEST_F(DynamicAtlasTest, CorruptFilesAreSkippedWithTheFileNamed) {
    struct Case {
        const char* what;
        bool corruptPng;
        // Says which of the two files the log has to name. A size mismatch is made by editing the
        // data file, yet it is reported against the PNG.
        bool namesPng;
        std::function<std::string(std::string)> edit;  // data file text -> new text
    };
    // Builds an edit that changes the first match only. The strings are captured by value because
    // the closure outlives this call, and a missing match fails the test, so a change of file
    // format cannot leave a case without its damage.
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string s) {
            auto at = s.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos)
                s.replace(at, from.size(), to);
            return s;
        };
    };
    // The patterns include the opening quote, so "Width" does not match inside "binWidth". They
    // also rely on the data file being written without spaces after the colons.
    const Case cases[] = {
        {"not json", false, false, [](std::string) { return std::string("{\"Name\": "); }},
        {"missing member", false, false, replace("\"classID\"", "\"classId\"")},
        {"wrong type", false, false, replace("\"Width\":64", "\"Width\":\"64\"")},
        {"unknown method", false, false, replace("\"Method\":0", "\"Method\":7")},
        {"image outside the bin", false, false, replace("\"x\":0.0", "\"x\":60.0")},
        {"size differs from the png", false, true, replace("\"Width\":64", "\"Width\":128")},
        {"png garbage", true, true, nullptr},
        {"png header declares a huge size", true, true, nullptr},
    };
    for (const Case& c : cases) {
        // Saving a good atlas again on each pass overwrites both files, so the damage of one case
        // does not carry over to the next.
        DynamicAtlas a(64, "Broken", 0);
        a.Insert(*Solid("img", 10, 10, kRed));
        auto info = a.Save();
        if (c.edit)
            WriteAll(info.DataFile(), c.edit(ReadAll(info.DataFile())));
        if (c.corruptPng && std::string(c.what) == "png header declares a huge size") {
            // A header that declares 16384 x 16384, as a file of a few bytes may.
            std::string png = ReadAll(info.TextureFile());
            // A PNG starts with an 8 byte signature, then a 4 byte length and the 4 byte type of
            // the header chunk, so width and height sit at bytes 16 to 23, high byte first: 00 00
            // 40 00 is 16384. The length 8 is passed because the literal contains zero bytes.
            png.replace(16, 8, std::string("\x00\x00\x40\x00\x00\x00\x40\x00", 8));
            WriteAll(info.TextureFile(), png);
            // The data file is made to agree with the header, so that a plain size mismatch cannot
            // be the reason for the refusal.
            WriteAll(info.DataFile(),
                     replace("\"Height\":64", "\"Height\":16384")(
                         replace("\"Width\":64", "\"Width\":16384")(ReadAll(info.DataFile()))));
        } else if (c.corruptPng) {
            WriteAll(info.TextureFile(), "\x89PNG not really");
        }
        // Capturing starts after the save and the damage, so only lines logged by the load can
        // satisfy the checks.
        engine::log::Capture log;
        DynamicAtlas::LoadStatus status = DynamicAtlas::LoadStatus::Loaded;
        EXPECT_FALSE(DynamicAtlas::Load(info, &status)) << c.what;
        EXPECT_EQ(status, DynamicAtlas::LoadStatus::Corrupt) << c.what;
        std::string file = c.namesPng ? info.TextureFile() : info.DataFile();
        EXPECT_TRUE(log.Contains(file)) << c.what;
        if (std::string(c.what) == "png header declares a huge size") {
            EXPECT_TRUE(log.Contains("declares 16384 x 16384 in its header"));
        }
    }
}

TEST_F(DynamicAtlasTest, NamesThatWouldLeaveTheAtlasFolderAreRefused) {
    for (const char* bad : {"../evil", "a/b", "..", ".", "", "dir\\name"}) {
        EXPECT_THROW(DynamicAtlas(16, bad, 0), std::invalid_argument) << bad;
        EXPECT_THROW(DynamicAtlas::FileInfo(bad, DynamicAtlas::FileInfo::DefaultPath()),
                     std::invalid_argument)
            << bad;
        // Filling the fields by hand bypasses the check in the constructor, so loading and
        // deleting must each check the name themselves before they touch a path.
        DynamicAtlas::FileInfo raw;
        raw.name = bad;
        raw.path = DynamicAtlas::FileInfo::DefaultPath();
        EXPECT_THROW(DynamicAtlas::Load(raw), std::invalid_argument) << bad;
        EXPECT_THROW(DynamicAtlas::DeleteFile(raw), std::invalid_argument) << bad;
    }
    try {
        DynamicAtlas::FileInfo("../x", "");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("../x"), std::string::npos);
    }
    // Two dots within a longer name do not lead out of the folder; only a name that is ".." as a
    // whole does.
    EXPECT_NO_THROW(DynamicAtlas(16, "fine..name", 0));
}
