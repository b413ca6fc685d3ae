/*
 * Checks the rectangle packer at three levels: small hand-computed layouts for each placement
 * rule, random runs tested against general invariants, and fixed runs compared with recorded
 * digests. An insert picks a free rectangle by the given rule, cuts the placed area out of the
 * free rectangles it overlaps and prunes those that lie inside others; a returned height of 0
 * means that nothing was placed. Many expectations compare the free list with its order, because
 * ties between equal scores can depend on that order. The packer's lists are public, and some
 * tests edit them directly to set up a situation.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/atlas/MaxRectsBinPack.h"

namespace atlas {
// Makes the packer forget that its free list is already pruned, so that the next prune cannot take
// the shortcut.
struct MaxRectsBinPackPeer {
    static void ForgetPruned(MaxRectsBinPack& p) { p.m_bPrunedKnown = false; }
};
}  // namespace atlas

using atlas::FreeRectChoiceHeuristic;
using atlas::MaxRectsBinPack;
using engine::Rect;

namespace {

// The rules that choose a place; None is left out because an insert with it is refused.
constexpr FreeRectChoiceHeuristic kRules[] = {
    FreeRectChoiceHeuristic::RectBestShortSideFit, FreeRectChoiceHeuristic::RectBestLongSideFit,
    FreeRectChoiceHeuristic::RectBestAreaFit, FreeRectChoiceHeuristic::RectBottomLeftRule,
    FreeRectChoiceHeuristic::RectContactPointRule};

// Edges may coincide, so two equal rectangles contain each other; the free list check below
// therefore rejects duplicates too.
bool Contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

bool Inside(const Rect& r, const MaxRectsBinPack& p) {
    return Contains(Rect{0, 0, float(p.binWidth), float(p.binHeight)}, r);
}

// Every invariant the packer promises, plus completeness: each pixel of the bin is either used
// or covered by a free rectangle (a split that drops space would fail here).
void ExpectConsistent(const MaxRectsBinPack& p, const std::string& where) {
    // The ASSERT macros return from this function only, so a caller that loops has to test
    // HasFatalFailure itself to stop.
    const auto& used = p.usedRectData;
    const auto& free = p.freeRectangles;
    for (size_t i = 0; i < used.size(); ++i) {
        ASSERT_TRUE(Inside(used[i].texRect, p)) << where << " used " << i;
        for (size_t j = i + 1; j < used.size(); ++j)
            ASSERT_FALSE(used[i].texRect.Overlaps(used[j].texRect))
                << where << " used " << i << " and " << j;
        // Used and free areas must be disjoint, whereas free rectangles may overlap one another:
        // each is as large as the space allows, so the same pixel can lie in several.
        for (size_t k = 0; k < free.size(); ++k)
            ASSERT_FALSE(used[i].texRect.Overlaps(free[k]))
                << where << " used " << i << " and free " << k;
    }
    for (size_t k = 0; k < free.size(); ++k) {
        ASSERT_TRUE(Inside(free[k], p)) << where << " free " << k;
        // Containment has a direction, so every ordered pair is tested, unlike the overlap test
        // above, which needs each pair just once.
        for (size_t l = 0; l < free.size(); ++l) {
            if (k != l) {
                ASSERT_FALSE(Contains(free[l], free[k]))
                    << where << " free " << k << " inside " << l;
            }
        }
    }
    std::vector<char> covered(static_cast<size_t>(p.binWidth) * p.binHeight, 0);
    // Marks pixels row by row, with the far edges excluded: a rectangle at x 10 of width 10 covers
    // columns 10 to 19.
    auto paint = [&](const Rect& r) {
        for (int y = int(r.y); y < int(r.yMax()); ++y)
            for (int x = int(r.x); x < int(r.xMax()); ++x)
                covered[static_cast<size_t>(y) * p.binWidth + x] = 1;
    };
    for (const auto& u : used) paint(u.texRect);
    for (const auto& f : free) paint(f);
    for (size_t i = 0; i < covered.size(); ++i)
        ASSERT_TRUE(covered[i]) << where << " pixel " << i % p.binWidth << "," << i / p.binWidth
                                << " is lost";
}

}  // namespace

TEST(MaxRectsBinPack, InitMakesTheWholeBinFreeAndClearResetsIt) {
    MaxRectsBinPack p(300, 200, true);
    EXPECT_EQ(p.freeRectangles, (std::vector<Rect>{{0, 0, 300, 200}}));
    p.Insert("a", 10, 10, FreeRectChoiceHeuristic::RectBestAreaFit);
    // Clearing drops the placements but keeps the bin size and the rotation setting.
    p.ClearAllRect();
    EXPECT_TRUE(p.usedRectData.empty());
    EXPECT_EQ(p.freeRectangles, (std::vector<Rect>{{0, 0, 300, 200}}));
    EXPECT_TRUE(p.allowRotations);
}

TEST(MaxRectsBinPack, ShortSideRuleTieGoesToSmallerLongSide) {
    MaxRectsBinPack p(2048, 2048, false);
    Rect a = p.Insert("a", 100, 50, FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_EQ(a, (Rect{0, 0, 100, 50}));
    // The two strips overlap in the lower right area. Each keeps its full extent, so that a later
    // rectangle can use whichever is better.
    EXPECT_EQ(p.freeRectangles, (std::vector<Rect>{{0, 50, 2048, 1998}, {100, 0, 1948, 2048}}));
    // For 50 x 100 the first strip leaves 1998 and 1898, the second 1898 and 1948. The shorter
    // leftovers tie at 1898, so the longer ones decide, 1948 against 1998, and the second strip
    // wins.
    Rect b = p.Insert("b", 50, 100, FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_EQ(b, (Rect{100, 0, 50, 100}));
    ASSERT_EQ(p.usedRectData.size(), 2u);
    EXPECT_EQ(p.usedRectData[0].texName, "a");
    EXPECT_EQ(p.usedRectData[1].texName, "b");
}

// Hand-made free lists where each rule picks a different place.
TEST(MaxRectsBinPack, EachRulePicksByItsOwnScore) {
    struct Case {
        const char* what;
        FreeRectChoiceHeuristic rule;
        std::vector<Rect> free;
        std::vector<Rect> used;
        int w, h;
        Rect expected;
    };
    // In the first pair of cases a 20 x 20 image leaves 1 and 80 in the 21 x 100 rectangle but 20
    // and 20 in the 40 x 40 one, so the short side rule takes the first and the long side rule the
    // second. In the next pair the areas are 2100 and 900: the area rule takes the smaller, while
    // the short side rule still prefers a leftover of 1 to one of 10. In the area tie both have
    // 1600, and the shorter leftover decides, 0 against 20.
    const Case cases[] = {
        {"short side",
         FreeRectChoiceHeuristic::RectBestShortSideFit,
         {{0, 0, 21, 100}, {100, 0, 40, 40}},
         {},
         20,
         20,
         {0, 0, 20, 20}},
        {"long side",
         FreeRectChoiceHeuristic::RectBestLongSideFit,
         {{0, 0, 21, 100}, {100, 0, 40, 40}},
         {},
         20,
         20,
         {100, 0, 20, 20}},
        {"short side ignores area",
         FreeRectChoiceHeuristic::RectBestShortSideFit,
         {{0, 0, 100, 21}, {200, 0, 30, 30}},
         {},
         20,
         20,
         {0, 0, 20, 20}},
        {"area",
         FreeRectChoiceHeuristic::RectBestAreaFit,
         {{0, 0, 100, 21}, {200, 0, 30, 30}},
         {},
         20,
         20,
         {200, 0, 20, 20}},
        {"area tie by short side",
         FreeRectChoiceHeuristic::RectBestAreaFit,
         {{0, 0, 40, 40}, {100, 0, 80, 20}},
         {},
         20,
         20,
         {100, 0, 20, 20}},
        {"bottom left tie by x",
         FreeRectChoiceHeuristic::RectBottomLeftRule,
         {{50, 10, 100, 100}, {0, 20, 100, 100}, {10, 10, 100, 100}},
         {},
         20,
         20,
         {10, 10, 20, 20}},
        {"too small rectangles are skipped",
         FreeRectChoiceHeuristic::RectBottomLeftRule,
         {{0, 0, 19, 100}, {30, 0, 100, 19}, {5, 50, 20, 20}},
         {},
         20,
         20,
         {5, 50, 20, 20}},
        {"contact counts bin edges and neighbours",
         FreeRectChoiceHeuristic::RectContactPointRule,
         {{50, 0, 50, 100}, {0, 50, 100, 50}},
         {{0, 0, 50, 50}},
         20,
         50,
         {0, 50, 20, 50}},
        {"contact tie keeps the first",
         FreeRectChoiceHeuristic::RectContactPointRule,
         {{50, 0, 50, 100}, {0, 50, 100, 50}},
         {{0, 0, 50, 50}},
         20,
         20,
         {50, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        MaxRectsBinPack p(1000, 1000, false);
        // Contact is scored against the bin's edges as well, so the bin shrinks until the
        // rectangles reach them. For 20 x 50, the place at (50, 0) touches the neighbour along 50
        // and the edge along 20, 70 in all; (0, 50) touches edges along 50 and 20 and the
        // neighbour along 20, 90 in all, and wins. For 20 x 20 both places score 40, so the
        // earlier one stays.
        if (c.rule == FreeRectChoiceHeuristic::RectContactPointRule)
            p.Init(100, 100, false);
        p.freeRectangles = c.free;
        // The used entries matter only to the contact rule, which counts them as neighbours.
        for (const Rect& u : c.used) p.usedRectData.push_back({u, "u"});
        EXPECT_EQ(p.Insert("n", c.w, c.h, c.rule), c.expected) << c.what;
    }
}

TEST(MaxRectsBinPack, SplitAppendsTheFourPartsInOrderAndLeavesOthers) {
    MaxRectsBinPack p(100, 100, false);
    // The exact fit is consumed whole; the big rectangle around it is cut on both axes.
    p.freeRectangles = {{0, 40, 50, 20}, {0, 20, 100, 80}, {0, 0, 100, 10}};
    // The first rectangle fits with nothing left over, the second would leave 50 and 60, and the
    // third is only 10 high.
    Rect r = p.Insert("n", 50, 20, FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_EQ(r, (Rect{0, 40, 50, 20}));
    // The untouched rectangle moves to the front and the new parts follow. Cutting rows 40 to 59
    // out of the one that spans 20 to 99 leaves 20 rows before and 40 after, each at full width,
    // then the right half at full height. There is no left part because the cut starts at x 0.
    EXPECT_EQ(
        p.freeRectangles,
        (std::vector<Rect>{{0, 0, 100, 10}, {0, 20, 100, 20}, {0, 60, 100, 40}, {50, 20, 50, 80}}));
}

TEST(MaxRectsBinPack, PruneDropsContainedRectangles) {
    MaxRectsBinPack p(100, 100, false);
    p.freeRectangles = {{0, 0, 10, 10}, {0, 0, 100, 100}, {60, 60, 10, 10}};
    p.Insert("n", 5, 5, FreeRectChoiceHeuristic::RectBottomLeftRule);
    // The image lands at (0, 0) and cuts both rectangles that start there. The strips of the 10 x
    // 10 one lie inside those of the large one, and so does the square at (60, 60), so only the
    // two large strips remain.
    EXPECT_EQ(p.freeRectangles, (std::vector<Rect>{{0, 5, 100, 95}, {5, 0, 95, 100}}));
}

TEST(MaxRectsBinPack, RotationTurnsTheRectangleWhenAllowed) {
    MaxRectsBinPack p(10, 30, true);
    // The size returned is the one after turning, so callers must read width and height from the
    // result and not from their request.
    EXPECT_EQ(p.Insert("r", 30, 10, FreeRectChoiceHeuristic::RectBestShortSideFit),
              (Rect{0, 0, 10, 30}));
    MaxRectsBinPack q(10, 30, false);
    EXPECT_EQ(q.Insert("r", 30, 10, FreeRectChoiceHeuristic::RectBestShortSideFit).height, 0);
}

TEST(MaxRectsBinPack, RefusalsChangeNothing) {
    for (auto rule : kRules) {
        MaxRectsBinPack p(64, 64, false);
        p.Insert("a", 40, 40, rule);
        auto before = p.freeRectangles;
        // The 40 x 40 image leaves strips 24 wide and 24 high, so 30 x 30 fits in neither.
        EXPECT_EQ(p.Insert("big", 30, 30, rule).height, 0);
        EXPECT_EQ(p.Insert("zero", 0, 5, rule).height, 0);
        EXPECT_EQ(p.Insert("neg", 5, -5, rule).height, 0);
        EXPECT_EQ(p.Insert("none", 1, 1, FreeRectChoiceHeuristic::None).height, 0);
        EXPECT_EQ(p.freeRectangles, before);
        EXPECT_EQ(p.usedRectData.size(), 1u);
    }
}

// A refused size is remembered, so that it and larger sizes are refused without a scan; it must
// fit again as soon as space comes back, however it comes back, and a call with no rule (or an
// unknown one) teaches nothing.
TEST(MaxRectsBinPack, ARefusedSizeFitsAgainOnceSpaceComesBack) {
    enum class Back { Delete, Clear, EditedList };
    for (auto rule : kRules) {
        for (Back back : {Back::Delete, Back::Clear, Back::EditedList}) {
            MaxRectsBinPack p(64, 64, false);
            p.Insert("a", 40, 40, rule);
            // These two refusals come from the rule and not from lack of space. If 1 x 1 were
            // remembered as too big, every later insert in this test would be refused.
            EXPECT_EQ(p.Insert("x", 1, 1, FreeRectChoiceHeuristic::None).height, 0);
            EXPECT_EQ(p.Insert("x", 1, 1, static_cast<FreeRectChoiceHeuristic>(7)).height, 0);
            EXPECT_EQ(p.Insert("x", 30, 30, rule).height, 0);
            // At least as large as the refused 30 x 30 on both sides, so it may be turned down
            // without looking at the free list.
            EXPECT_EQ(p.Insert("x", 35, 31, rule).height, 0);
            EXPECT_EQ(p.Insert("small", 20, 20, rule).height, 20) << "smaller sizes still fit";
            EXPECT_EQ(p.Insert("tiny", 1, 1, rule).height, 1);
            switch (back) {
                case Back::Delete:
                    p.Delete("a");
                    break;
                case Back::Clear:
                    p.ClearAllRect();
                    break;
                // No packer method runs here; the next insert must notice by itself that the
                // public list has changed and drop what it remembered.
                case Back::EditedList:
                    p.freeRectangles.push_back({0, 0, 40, 40});
                    p.usedRectData.erase(p.usedRectData.begin());
                    break;
            }
            EXPECT_EQ(p.Insert("again", 30, 30, rule).height, 30)
                << "rule " << int(rule) << " back " << int(back);
        }
    }
}

TEST(MaxRectsBinPack, DeleteFreesTheFirstOfThatNameUnmerged) {
    MaxRectsBinPack p(100, 100, false);
    // All three score the same height, so the tie goes to the smallest free x and they line up at
    // x 0, 10 and 20.
    p.Insert("a", 10, 10, FreeRectChoiceHeuristic::RectBottomLeftRule);
    p.Insert("b", 10, 10, FreeRectChoiceHeuristic::RectBottomLeftRule);
    p.Insert("a", 10, 10, FreeRectChoiceHeuristic::RectBottomLeftRule);
    auto freeBefore = p.freeRectangles;
    p.Delete("a");
    ASSERT_EQ(p.usedRectData.size(), 2u);
    EXPECT_EQ(p.usedRectData[0].texName, "b");
    // The entry left under the name "a" is the later one, at x 20.
    EXPECT_EQ(p.usedRectData[1].texRect, (Rect{20, 0, 10, 10}));
    // The freed place is appended as it was, without joining it to the free space around it.
    freeBefore.push_back({0, 0, 10, 10});
    EXPECT_EQ(p.freeRectangles, freeBefore);
    p.Delete("missing");
    EXPECT_EQ(p.freeRectangles, freeBefore);
}

TEST(MaxRectsBinPack, OccupancyIsUsedAreaOverBinArea) {
    MaxRectsBinPack p(2048, 2048, false);
    EXPECT_FLOAT_EQ(p.Occupancy(), 0.0f);
    p.Insert("a", 1024, 1024, FreeRectChoiceHeuristic::RectBestShortSideFit);
    EXPECT_FLOAT_EQ(p.Occupancy(), 0.25f);
    // The bin's area is 2 to the power 32 and the used area half of that. Neither fits a 32 bit
    // int, so the areas must be computed in a wider type.
    MaxRectsBinPack big(65536, 65536, false);
    big.Insert("a", 65536, 32768, FreeRectChoiceHeuristic::RectBestAreaFit);
    EXPECT_FLOAT_EQ(big.Occupancy(), 0.5f);
}

// Random inserts and deletes under every rule, with and without rotations.
TEST(MaxRectsBinPack, RandomInsertsAndDeletesKeepThePackingSound) {
    for (auto rule : kRules) {
        for (bool rotations : {false, true}) {
            // The seed is fixed per combination, so a failing step can be reproduced from the
            // rule, rotation and step in the message.
            std::mt19937 rng(1234u + static_cast<unsigned>(rule) * 7 + rotations);
            std::uniform_int_distribution<int> size(1, 20), action(0, 9);
            // Unequal sides reveal a mix-up of width and height, and the small bin fills up
            // quickly, so refusals and reused places occur as well.
            MaxRectsBinPack p(64, 48, rotations);
            int next = 0, placed = 0;
            for (int step = 0; step < 300; ++step) {
                std::string where = "rule " + std::to_string(int(rule)) + " rot " +
                                    std::to_string(rotations) + " step " + std::to_string(step);
                // About three steps in ten delete, as long as something is placed.
                if (action(rng) < 3 && !p.usedRectData.empty()) {
                    std::uniform_int_distribution<size_t> pick(0, p.usedRectData.size() - 1);
                    // Copied, because the entry it comes from is removed by the delete.
                    std::string name = p.usedRectData[pick(rng)].texName;
                    size_t count = p.usedRectData.size();
                    p.Delete(name);
                    ASSERT_EQ(p.usedRectData.size(), count - 1) << where;
                } else {
                    int w = size(rng), h = size(rng);
                    // The counter advances even when the insert is refused, so no name occurs
                    // twice and a delete removes exactly the entry picked.
                    Rect r = p.Insert("r" + std::to_string(next++), w, h, rule);
                    if (r.height != 0) {
                        ++placed;
                        bool asAsked = r.width == w && r.height == h;
                        bool turned = rotations && r.width == h && r.height == w;
                        ASSERT_TRUE(asAsked || turned) << where;
                    }
                }
                ExpectConsistent(p, where);
                if (HasFatalFailure())
                    return;
            }
            // Without this, a packer that refused nearly everything would pass all the checks
            // above.
            EXPECT_GT(placed, 50);
        }
    }
}

// The quick prune must give exactly the list (order included) of the full pairwise pass.
TEST(MaxRectsBinPack, QuickPruneMatchesTheFullPass) {
    for (auto rule : kRules) {
        std::mt19937 rng(99u + static_cast<unsigned>(rule));
        std::uniform_int_distribution<int> size(4, 120), action(0, 9);
        MaxRectsBinPack quick(512, 512, false), full(512, 512, false);
        for (int step = 0; step < 600; ++step) {
            // Repeated before every step so that this packer goes through the full pass each time,
            // while the other is free to take the shortcut.
            atlas::MaxRectsBinPackPeer::ForgetPruned(full);
            if (action(rng) < 3 && !quick.usedRectData.empty()) {
                std::uniform_int_distribution<size_t> pick(0, quick.usedRectData.size() - 1);
                // A name taken from one packer is valid for the other, since both have made the
                // same placements up to here.
                std::string name = quick.usedRectData[pick(rng)].texName;
                quick.Delete(name);
                full.Delete(name);
            } else {
                int w = size(rng), h = size(rng);
                std::string name = "r" + std::to_string(step);
                ASSERT_EQ(quick.Insert(name, w, h, rule), full.Insert(name, w, h, rule))
                    << "rule " << int(rule) << " step " << step;
            }
            // Compared after every step, so the first difference is reported where it arises and
            // not many steps later.
            ASSERT_EQ(quick.freeRectangles, full.freeRectangles)
                << "rule " << int(rule) << " step " << step;
        }
    }
}

// Fixed sequences against digests of every placement and of the final free list (order
// included), recorded from the packer as first built, before its scans were made faster: the
// faster scans and prune must place exactly as it did. 2 000 rectangles of 16..96 into 2048,
// or 600 into 512 with a delete after every third insert; upright, or with rotations.
TEST(MaxRectsBinPack, FixedSequencesPlaceAsRecorded) {
    struct Case {
        bool rotations, deletes;
        uint64_t digest[5];  // by rule
    };
    const Case cases[] = {
        {false,
         false,
         {0xf374a4b7fd5964b6ull, 0xb8d11ca8eaef117aull, 0xd6cba25dc489c2c0ull,
          0xab1848792ac33fedull, 0xd55934f2a17d3fddull}},
        {false,
         true,
         {0x0e5f8aa2f481edaaull, 0x6730fff3785f3abeull, 0x1fbe50791d625836ull,
          0xa19d8f303f440293ull, 0xabfd35a1ea44f9ddull}},
        {true,
         false,
         {0x6e27af0339ee412dull, 0x91f27dc0467cac61ull, 0x084ba7c795f74847ull,
          0x8c8e438b96761a46ull, 0x2cc89d341a127805ull}},
        {true,
         true,
         {0x6b6af3d4e307cd57ull, 0xa1cd3ae1a2fc0b22ull, 0x5193ada12ca6969bull,
          0x75b6a4f7adc39461ull, 0xf1fdfbbd87b879daull}},
    };
    // Multiplying after each XOR makes the result depend on the order of the values. The float
    // goes through a signed integer because converting a negative float straight to an unsigned
    // type is undefined, and -1 is mixed in below.
    auto mix = [](uint64_t h, float v) {
        return (h ^ static_cast<uint64_t>(static_cast<int64_t>(v))) * 1099511628211ull;
    };
    for (const Case& c : cases) {
        for (int rule = 0; rule < 5; ++rule) {
            // The same seed for each rule, so within one case all five rules are given the same
            // rectangles.
            std::mt19937 rng(2024);
            std::uniform_int_distribution<int> side(16, 96);
            int bin = c.deletes ? 512 : 2048;
            MaxRectsBinPack p(bin, bin, c.rotations);
            for (int i = 0, n = c.deletes ? 600 : 2000; i < n; ++i) {
                // Separate declarators fix the order of the draws, width first. Drawing both
                // inside a function call's arguments would leave the order open and could change
                // every digest.
                int w = side(rng), h = side(rng);
                p.Insert("r" + std::to_string(i), w, h, static_cast<FreeRectChoiceHeuristic>(rule));
                // Runs after the inserts 2, 5, 8 and so on, and picks among all names so far. The
                // name may belong to a rectangle that was refused or is already deleted, in which
                // case nothing happens, but the draw still advances the generator.
                if (c.deletes && i % 3 == 2)
                    p.Delete("r" + std::to_string(rng() % static_cast<unsigned>(i + 1)));
            }
            uint64_t h = 1469598103934665603ull;
            for (const auto& d : p.usedRectData)
                for (float v : {d.texRect.x, d.texRect.y, d.texRect.width, d.texRect.height})
                    h = mix(h, v);
            // Marks the border between placements and free list with a value that no coordinate or
            // size takes.
            h = mix(h, -1);
            for (const Rect& r : p.freeRectangles)
                for (float v : {r.x, r.y, r.width, r.height}) h = mix(h, v);
            EXPECT_EQ(h, c.digest[rule])
                << "rule " << rule << " rotations " << c.rotations << " deletes " << c.deletes;
        }
    }
}
