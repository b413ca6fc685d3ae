/*
 * Checks the polygon operations and the small containers and sweep types that go with them. A
 * polygon is normally prepared by adding points, making them counter-clockwise and linking the
 * neighbours; only then can it answer containment and crossing queries. Point2 and SlopeRegion
 * objects come from pools that persist between tests, so the pool checks compare counts before and
 * after instead of expecting fixed numbers. Small literal outlines are used throughout so that the
 * expected results can be followed by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/log/Log.h"
#include "framework/geometry/LittlePool.h"
#include "framework/geometry/MultiSet.h"
#include "framework/geometry/Point2.h"
#include "framework/geometry/SegementsLoop.h"
#include "framework/geometry/SimplePolygon.h"
#include "framework/geometry/SlopeRegion.h"
#include "framework/geometry/SortableList.h"

using namespace geometry;
using engine::Vec2;
using Vecs = std::vector<Vec2>;

namespace {

// Keeps the points in the order given and does not link them, so tests can examine each
// preparation step separately.
SimplePolygon Make(const Vecs& pts, Vec2 original = {0, 0}) {
    SimplePolygon p;
    p.SetOriginal(original);
    p.AddPoints(pts);
    return p;
}

// Returns the points with the origin added, whereas LocalPoints() gives them without it.
Vecs Values(const SimplePolygon& p) {
    Vecs out;
    for (const auto& pt : p.Points()) out.push_back(pt->getValue());
    return out;
}

// Counter-clockwise from (0, 0), which makes it the expected result wherever a square is
// normalised.
const Vecs kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// A U opening upwards: the notch spans x 1..2, y 1..3.
const Vecs kU{{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// Compares by v alone, so elements with equal v are ties whatever their tag.
struct Num {
    int v = 0;
    int tag = 0;
    int CompareTo(const Num& o) const { return v < o.v ? -1 : v > o.v ? 1 : 0; }
};

}  // namespace

TEST(SimplePolygon, LoopDirection) {
    struct Case {
        const char* what;
        Vecs pts;
        bool ccw;
    };
    const Case cases[] = {
        {"square", kSquare, true},
        {"square reversed", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, false},
        {"U", kU, true},
        // Starting in the middle of the rightmost vertical edge: the extreme vertex must be a
        // corner, not the collinear one listed first.
        {"collinear on the right edge", {{2, 1}, {2, 2}, {0, 2}, {0, 0}, {2, 0}}, true},
        {"collinear on the right edge, clockwise", {{2, 1}, {2, 0}, {0, 0}, {0, 2}, {2, 2}}, false},
    };
    for (const auto& c : cases) {
        SimplePolygon p = Make(c.pts);
        // CalculateLoopDir returns true for counter-clockwise, the opposite of IsClockwise.
        EXPECT_EQ(p.CalculateLoopDir(), c.ccw) << c.what;
        EXPECT_EQ(p.IsClockwise(), !c.ccw) << c.what;
    }
}

TEST(SimplePolygon, MakeCounterClockwiseKeepsTheFirstPoint) {
    // Clockwise input: reversing must leave (0, 0) in front and turn round only the rest, giving
    // kSquare. The origin is added on top, so (1, 0) reads as (11, 20).
    SimplePolygon p = Make({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {10, 20});
    p.MakeCounterClockwise();
    EXPECT_EQ(p.LocalPoints(), kSquare);
    EXPECT_EQ(Values(p), (Vecs{{10, 20}, {11, 20}, {11, 21}, {10, 21}}));
    SimplePolygon q = Make(kSquare);
    // An outline that is already counter-clockwise comes back unchanged.
    q.MakeCounterClockwise();
    EXPECT_EQ(Values(q), kSquare);
}

TEST(SimplePolygon, OriginalMovesEveryPoint) {
    SimplePolygon p = Make(kSquare);
    // The origin changes after the points were added, so the existing points must move with it.
    p.SetOriginal({5, -1});
    EXPECT_EQ(Values(p), (Vecs{{5, -1}, {6, -1}, {6, 0}, {5, 0}}));
    // New points are local too: (0.5, 2) plus the origin (5, -1) gives (5.5, 1).
    p.AddPoint({0.5f, 2});
    EXPECT_EQ(Values(p).back(), Vec2(5.5f, 1));
    // Index 4 is the point just added, so the square is left.
    p.RemovePointAt(4);
    p.RemovePointAt(9);  // out of range: ignored
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(p.LocalPoints(), kSquare);
}

TEST(SimplePolygon, LinkNeighborsWrapsAround) {
    SimplePolygon p = Make(kSquare);
    p.LinkNeighbors();
    const auto& pts = p.Points();
    // m_left is the previous point and m_right the next one, and both wrap around at the ends.
    EXPECT_EQ(pts[0]->m_left, pts[3].get());
    EXPECT_EQ(pts[0]->m_right, pts[1].get());
    EXPECT_EQ(pts[3]->m_right, pts[0].get());
    // True for a step along m_right from point 1 to point 2, false for the same edge taken
    // backwards.
    EXPECT_TRUE(Point2::InOutOf(pts[1].get(), pts[2].get()));
    EXPECT_FALSE(Point2::InOutOf(pts[2].get(), pts[1].get()));
}

TEST(SimplePolygon, ContainsPoint) {
    SimplePolygon square = Make(kSquare);
    // The direction is settled before linking, so the links describe the final order of the
    // points.
    square.MakeCounterClockwise().LinkNeighbors();
    EXPECT_TRUE(square.ContainsPoint(0.5f, 0.5f));
    // The four probes outside lie to the right, to the left, above and below, so each way of
    // missing the square is covered.
    EXPECT_FALSE(square.ContainsPoint(2, 0.5f));
    EXPECT_FALSE(square.ContainsPoint(-1, 0.5f));
    EXPECT_FALSE(square.ContainsPoint(0.5f, 1.5f));
    EXPECT_FALSE(square.ContainsPoint(0.5f, -0.5f));

    struct Case {
        Vec2 p;
        bool in;
    };
    SimplePolygon u = Make(kU);
    u.MakeCounterClockwise().LinkNeighbors();
    // (1.5, 2) lies in the notch and (1.5, 0.5) under its floor at y = 1. (2.5, 2.9) is just below
    // the top of the right arm, and (1.5, 3.5) is above the whole shape.
    const Case cases[] = {{{0.5f, 2}, true},    {{1.5f, 2}, false},    {{1.5f, 0.5f}, true},
                          {{2.5f, 2.9f}, true}, {{1.5f, 3.5f}, false}, {{4, 1}, false}};
    for (const auto& c : cases) EXPECT_EQ(u.ContainsPoint(c.p), c.in) << c.p.x << "," << c.p.y;

    // A clockwise outline reversed first gives the same answers; an offset moves them.
    SimplePolygon moved = Make({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {10, 0});
    moved.MakeCounterClockwise().LinkNeighbors();
    EXPECT_TRUE(moved.ContainsPoint(10.5f, 0.5f));
    EXPECT_FALSE(moved.ContainsPoint(0.5f, 0.5f));
}

TEST(SimplePolygon, VerticalEdgesDoNotStayOnTheSweepLine) {
    // A notch whose right wall is vertical and whose corners sit straight above each other:
    // the turn at (3, 2) has its larger-x neighbour directly below.
    const Vecs notch{{0, 0}, {3, 0}, {3, 2}, {1, 2}, {1, 3}, {3, 3}, {3, 5}, {0, 5}};
    SimplePolygon p = Make(notch);
    p.MakeCounterClockwise().LinkNeighbors();
    EXPECT_TRUE(p.ContainsPoint(2, 1));
    // The notch spans x 1..3 and y 2..3 and is open to the right, with solid bars below and above
    // it.
    EXPECT_FALSE(p.ContainsPoint(2, 2.5f));
    EXPECT_TRUE(p.ContainsPoint(2, 4));
    // Both probes lie beyond x = 3, where the outline ends. An edge kept on the sweep line past
    // its end could still make them look inside.
    EXPECT_FALSE(p.ContainsPoint(4, 2.5f));
    EXPECT_FALSE(p.ContainsPoint(4, 4));
}

TEST(SimplePolygon, UnlinkedPolygonIsRejected) {
    SimplePolygon p = Make(kSquare);
    // Without neighbour links the query throws instead of returning an answer.
    EXPECT_THROW(p.ContainsPoint(0.5f, 0.5f), std::invalid_argument);
}

TEST(SimplePolygon, RepeatedQueriesReuseThePools) {
    SimplePolygon u = Make(kU);
    u.MakeCounterClockwise().LinkNeighbors();
    // A first query fills the pool: the regions it used are handed back when it ends.
    u.ContainsPoint(0.5f, 2);
    const size_t warm = SlopeRegion::Pool().Count();
    EXPECT_GT(warm, 0u);
    // The probes walk from x 0.25 to 2.15 through the left arm, the notch and the right arm. An
    // unchanged count shows that the regions taken were all given back.
    for (int i = 0; i < 20; ++i) u.ContainsPoint(0.25f + 0.1f * i, 1.5f);
    EXPECT_EQ(SlopeRegion::Pool().Count(), warm);
    const size_t points = Point2::Pool().Count();
    u.Clear();
    // Clear hands back the 8 points of the U, and adding the square takes 4 of them out again,
    // which leaves the pool 4 above its start.
    EXPECT_EQ(Point2::Pool().Count(), points + kU.size());
    u.AddPoints(kSquare);
    EXPECT_EQ(Point2::Pool().Count(), points + kU.size() - kSquare.size());
}

// The expected answers follow whether a vertex of one polygon lies in the other. Containment
// therefore counts as crossing, while the plus shape, whose edges cross without any vertex inside,
// does not.
TEST(SimplePolygon, CrossWith) {
    struct Case {
        const char* what;
        Vecs a, b;
        bool cross;
    };
    // Large enough to hold the 1..2 square entirely, so only the vertices of the inner polygon can
    // give the answer.
    const Vecs big{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const Case cases[] = {
        {"a corner of the second inside the first",
         kSquare,
         {{0.5f, 0.5f}, {2, 0.5f}, {2, 2}, {0.5f, 2}},
         true},
        {"a corner of the first inside the second",
         {{0.5f, 0.5f}, {2, 0.5f}, {2, 2}, {0.5f, 2}},
         kSquare,
         true},
        {"disjoint", kSquare, {{3, 3}, {4, 3}, {4, 4}, {3, 4}}, false},
        {"disjoint side by side", kSquare, {{2, 0}, {3, 0}, {3, 1}, {2, 1}}, false},
        {"one inside the other", big, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}, true},
        {"crossing edges, no vertex inside",
         {{0, 1}, {3, 1}, {3, 2}, {0, 2}},
         {{1, 0}, {2, 0}, {2, 3}, {1, 3}},
         false},
        {"U around a square in its notch",
         kU,
         {{1.2f, 1.5f}, {1.8f, 1.5f}, {1.8f, 2.5f}, {1.2f, 2.5f}},
         false},
    };
    for (const auto& c : cases) {
        SimplePolygon a = Make(c.a), b = Make(c.b);
        a.MakeCounterClockwise().LinkNeighbors();
        b.MakeCounterClockwise().LinkNeighbors();
        EXPECT_EQ(a.CrossWith(b), c.cross) << c.what;
        // Swapping must not matter: in the containment case only one of the two polygons has
        // vertices inside the other.
        EXPECT_EQ(b.CrossWith(a), c.cross) << c.what << " (swapped)";
    }
}

// End points belong to the segments, so touching counts as crossing.
TEST(SimplePolygon, SegmenetCross) {
    struct Case {
        const char* what;
        Vec2 p0, p1, p2, p3;
        bool cross;
    };
    // In "apart" the second segment straddles the line of the first, but not the reverse, so both
    // must be tested. The collinear cases have no side to compare and depend on whether their
    // ranges overlap.
    const Case cases[] = {
        {"an X", {0, 0}, {1, 1}, {0, 1}, {1, 0}, true},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"touching at an end point", {0, 0}, {1, 0}, {1, 0}, {2, 1}, true},
        {"an end on the other segment", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true},
        {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
        {"collinear, overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
        {"collinear, apart", {0, 0}, {1, 0}, {5, 0}, {6, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SimplePolygon::SegmenetCross(c.p0, c.p1, c.p2, c.p3), c.cross) << c.what;
    EXPECT_FLOAT_EQ(SimplePolygon::Cross({1, 0}, {0, 1}), 1);
}

TEST(SimplePolygon, MakeSimple) {
    // The edge (1,0)-(0,1) would cross (0,0)-(1,1), so the point that brings it in, (0, 1), is
    // dropped.
    SimplePolygon bowtie = Make({{0, 0}, {1, 1}, {1, 0}, {0, 1}});
    bowtie.MakeSimple();
    EXPECT_EQ(Values(bowtie), (Vecs{{0, 0}, {1, 1}, {1, 0}}));
    SimplePolygon u = Make(kU);
    u.MakeSimple();
    EXPECT_EQ(Values(u), kU);
    // Two collinear edges that lie apart are no crossing.
    const Vecs comb{{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                    {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    // The notch floors (4,1)-(3,1) and (2,1)-(1,1) share the line y = 1, as the tips share y = 2,
    // yet no point may be dropped.
    SimplePolygon c = Make(comb);
    c.MakeSimple();
    EXPECT_EQ(Values(c), comb);
    // After a removal the next vertex is tested against the shortened outline.
    SimplePolygon twice = Make({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, -1}, {3, 1}});
    twice.MakeSimple();
    // (0, 2) goes; (1, -1) moves into its place and stays; (3, 1) touches the edge (2, 2)-(2, 0).
    EXPECT_EQ(Values(twice), (Vecs{{0, 0}, {2, 2}, {2, 0}, {1, -1}}));
}

TEST(SimplePolygon, LogsItsPoints) {
    // The level is shared with the other tests, so it is put back at the end.
    const auto level = engine::log::GetLevel();
    engine::log::SetLevel(engine::log::Level::Info);
    engine::log::Capture capture;
    SimplePolygon p = Make({{0, 0}, {0.5f, 0}, {0, 1}});
    // Linked first, because the ring order can only be followed through the neighbours.
    p.LinkNeighbors().ValidateLoop();
    EXPECT_TRUE(capture.Contains("----polygon [Counterclockwise] ----"));
    EXPECT_EQ(capture.Count("(0,0),(0.5,0),(0,1),"), 2u);  // in list order and in ring order
    engine::log::SetLevel(level);
}

// Points are ordered by x, and y decides only for equal x: (0, 9) comes before (1, 2).
TEST(Point2, CompareAndText) {
    Point2 a, b;
    a.SetValue(1, 2);
    b.SetValue(1, 3);
    EXPECT_LT(a.CompareTo(b), 0);
    EXPECT_GT(b.CompareTo(a), 0);
    b.SetValue(0, 9);
    EXPECT_GT(a.CompareTo(b), 0);
    b.SetValue(1, 2);
    EXPECT_EQ(a.CompareTo(b), 0);
    EXPECT_EQ(Point2::Comparer(a, b), 0);
    EXPECT_EQ(a.ToString(), "(1,2)");
    // SetValue returns the point itself, so calls can be chained. Whole coordinates print without
    // a decimal point.
    EXPECT_EQ(b.SetValue(0.5f, -1).ToString(), "(0.5,-1)");
}

TEST(SlopeRegion, SlopeHeightAndOrder) {
    Point2 s, e, v;
    s.SetValue(0, 0);
    e.SetValue(2, 1);
    v.SetValue(0, 3);
    // This link makes s to e a step along the ring, so m_inOut is true below. v is not a neighbour
    // of s, and its region gets false.
    s.m_right = &e;
    SlopeRegion r;
    r.SetValue(&s, &e);
    EXPECT_FLOAT_EQ(r.m_slope, 0.5f);
    EXPECT_TRUE(r.m_inOut);
    r.SweepTo(1);
    // The line from (0, 0) with slope 0.5 has height 0.5 at x = 1.
    EXPECT_FLOAT_EQ(r.m_swY, 0.5f);
    Point2 below, above;
    below.SetValue(1, 0.5f);  // on the line
    above.SetValue(1, 0.6f);
    // The region takes in points on its line and below it.
    EXPECT_TRUE(r.Contains(below));
    EXPECT_FALSE(r.Contains(above));
    SlopeRegion vertical;
    vertical.SetValue(&s, &v);
    // Equal x gives no finite slope, so a fixed marker is used instead of a division by zero.
    EXPECT_EQ(vertical.m_slope, SlopeRegion::kVertical);
    EXPECT_FALSE(vertical.m_inOut);
    SlopeRegion steep;
    // Moving e to (1, 2) gives steep the slope 2. Both regions are then swept to x = 0, where they
    // leave s, so height cannot decide the order.
    e.SetValue(1, 2);
    steep.SetValue(&s, &e);
    steep.SweepTo(0);
    r.SweepTo(0);
    EXPECT_LT(steep.CompareTo(r), 0);  // same height: steeper first
}

// The pool works as a stack: b went in last and comes out first.
TEST(LittlePool, TakesTheLastReturnedOrANewOne) {
    LittlePool<Num> pool;
    auto a = pool.Take();
    auto b = pool.Take();
    Num* pa = a.get();
    Num* pb = b.get();
    EXPECT_NE(pa, pb);
    pool.GiveBack(std::move(a));
    pool.GiveBack(std::move(b));
    // Count covers only the objects waiting in the pool, not those handed out.
    EXPECT_EQ(pool.Count(), 2u);
    // The temporary result is not given back, so the next Take reaches the object below it.
    EXPECT_EQ(pool.Take().get(), pb);
    EXPECT_EQ(pool.Take().get(), pa);
    EXPECT_EQ(pool.Count(), 0u);
}

TEST(MultiSet, KeysLiveWhileTheirSetsAreNotEmpty) {
    MultiSet<int, int> m;
    m.Add(1, 10);
    m.Add(1, 11);
    // A repeated pair changes nothing: key 1 holds 10 and 11, and removing 10 once is enough.
    m.Add(1, 10);
    EXPECT_TRUE(m.ContainsValue(1, 10));
    EXPECT_FALSE(m.ContainsValue(2, 10));
    EXPECT_EQ(m.GetValues(1, false)->size(), 2u);
    m.Remove(1, 10);
    EXPECT_TRUE(m.ContainsKey(1));
    m.Remove(1, 11);
    EXPECT_FALSE(m.ContainsKey(1));
    // The flag decides what an absent key yields: null for false, an empty set for true.
    EXPECT_EQ(m.GetValues(1, false), nullptr);
    ASSERT_NE(m.GetValues(1, true), nullptr);
    EXPECT_TRUE(m.GetValues(1, true)->empty());
    EXPECT_FALSE(m.ContainsKey(1));  // the empty set is not stored
    m.Remove(7, 1);                  // absent: nothing happens

    // The sorted variant keeps the values of a key in ascending order, whatever the order of
    // adding.
    MultiSortedSet<int, int> s;
    s.Add(3, 9);
    s.Add(3, 1);
    s.Add(3, 5);
    const auto* values = s.GetValues(3, false);
    EXPECT_EQ(std::vector<int>(values->begin(), values->end()), (std::vector<int>{1, 5, 9}));
}

TEST(SortableList, GrowsAndShifts) {
    SortableList<Num> list;
    EXPECT_EQ(list.Capacity(), 10);
    // The eleventh element no longer fits into 10 places, so the capacity doubles to 20.
    for (int i = 0; i < 11; ++i) list.Add({i});
    EXPECT_EQ(list.Capacity(), 20);
    list.Insert(0, {100});
    // Before this the list starts 100, 0, 1, 2, 3, 4; the 4 at index 5 moves up to 6.
    list.Insert(5, {105});
    list.Insert(99, {199});  // beyond the end: appended
    list.Insert(-1, {-1});   // ignored
    EXPECT_EQ(list.Count(), 14);
    EXPECT_EQ(list[0].v, 100);
    EXPECT_EQ(list[5].v, 105);
    EXPECT_EQ(list[6].v, 4);
    EXPECT_EQ(list[13].v, 199);
    list.RemoveAt(5);
    list.RemoveAt(-3);
    // One element has just been removed, so 14 is beyond the 13 left; this call and the one with
    // -3 are ignored.
    list.RemoveAt(14);
    EXPECT_EQ(list.Count(), 13);
    EXPECT_EQ(list[5].v, 4);
    int seen = 0;
    // Iteration must end at Count, not at the capacity. Removal shifted 199 down one place, and a
    // copy left in the old slot would make this 2.
    for (const Num& n : list) seen += n.v == 199;
    EXPECT_EQ(seen, 1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Clear drops the elements but keeps the storage for reuse.
    EXPECT_EQ(list.Capacity(), 20);
}

TEST(SortableList, QuickSortOrdersLikeASort) {
    std::mt19937 rng(5);
    // Empty and single-element lists are included, and range 3 fills the longer ones with
    // duplicates, which a partition step must also cope with.
    for (int size : {0, 1, 2, 3, 7, 64, 500}) {
        for (int range : {3, 1000}) {
            SortableList<Num> list;
            std::vector<int> expected;
            for (int i = 0; i < size; ++i) {
                int v = static_cast<int>(rng() % range);
                list.Add({v, i});
                expected.push_back(v);
            }
            list.QuickSort();
            std::sort(expected.begin(), expected.end());
            std::vector<int> got;
            for (const Num& n : list) got.push_back(n.v);
            // Only the values are compared, so the order among equal elements is left open.
            EXPECT_EQ(got, expected) << size << " items in 0.." << range;
        }
    }
    // Already ordered input, the worst case of a last-element pivot, and pointers.
    SortableList<std::unique_ptr<Num>> owned;
    // With a pivot at the end, 20000 ordered items would need about 200 million comparisons and as
    // many nested steps as items. The elements here are move-only and are compared through what
    // they point to.
    for (int i = 0; i < 20000; ++i) owned.Add(std::make_unique<Num>(Num{i}));
    owned.QuickSort();
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(owned[i]->v, i);
}

TEST(SegementsLoop, ChainsLooseSegmentsIntoAPolygon) {
    // The segments come neither in ring order nor in one direction, so they can only be joined by
    // equal end points.
    SegementsLoop loop;
    loop.AddSegment({0, 0}, {1, 0});
    loop.AddSegment({1, 1}, {0, 1});
    loop.AddSegment({1, 0}, {1, 1});
    loop.AddSegment({0, 0}, {0, 1});
    auto polygon = loop.ToPolygon();
    Vecs pts = Values(*polygon);
    ASSERT_EQ(pts.size(), 4u);
    // The walk starts at the first point of the first segment.
    EXPECT_EQ(pts[0], Vec2(0, 0));
    // Consecutive points are joined, whichever way round the walk went.
    for (size_t i = 0; i < 4; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % 4];
        // Neighbouring corners of the unit square are 1 apart in this distance, diagonal ones 2.
        EXPECT_EQ(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1.0f) << i;
    }
    // The walk may go either way round, so the direction is fixed before comparing.
    polygon->MakeCounterClockwise();
    EXPECT_EQ(Values(*polygon), kSquare);

    // Reusing a polygon replaces its points; clearing the loop forgets the joins.
    SimplePolygon reused = Make({{7, 7}, {8, 8}});
    // This overload fills a polygon the caller provides; its two old points must be gone.
    loop.ToPolygon(reused);
    EXPECT_EQ(reused.Count(), 4);
    loop.Clear();
    loop.ToPolygon(reused);
    EXPECT_EQ(reused.Count(), 0);
}
