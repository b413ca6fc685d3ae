/*
 * Checks outlines of point sets: a Graham scan gives the convex hull, which is then dented toward
 * points left inside it, and a seeded generator supplies point clouds. The hull code keeps its
 * edges and unused points in static state: setConvexHull fills it, setConcaveHull works on it and
 * Clear empties it, so the calls must come in that order. The helpers for cosines, grid cells and
 * crossing segments are also tested on their own. Outlines are compared as sets of edges without
 * direction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "framework/geometry/GrahamScan.h"
#include "framework/geometry/Hull.h"
#include "framework/geometry/HullFunctions.h"
#include "framework/geometry/LineIntersectionFunctions.h"
#include "framework/geometry/PolygonGen.h"

using namespace geometry;

namespace {

using Edge = std::pair<std::pair<double, double>, std::pair<double, double>>;

// Edges without direction, for comparing outlines as sets.
std::set<Edge> EdgeSet(const std::vector<Line>& lines) {
    std::set<Edge> out;
    for (const Line& l : lines) {
        std::pair<double, double> a{l.nodes[0].x, l.nodes[0].y}, b{l.nodes[1].x, l.nodes[1].y};
        // The smaller end goes first, so an edge from (4, 0) to (0, 0) is stored as (0, 0), (4, 0)
        // and both directions compare equal.
        out.insert(a < b ? Edge{a, b} : Edge{b, a});
    }
    return out;
}

// Orders the ends as EdgeSet does; otherwise an expected edge written the other way round would
// not be found.
Edge E(double x0, double y0, double x1, double y1) {
    std::pair<double, double> a{x0, y0}, b{x1, y1};
    return a < b ? Edge{a, b} : Edge{b, a};
}

// The id is the position in the list, starting at 0, which is how the tests below name their
// points.
std::vector<Node> Nodes(std::initializer_list<std::pair<double, double>> pts) {
    std::vector<Node> out;
    int id = 0;
    for (auto [x, y] : pts) out.emplace_back(id++, x, y);
    return out;
}

class ConcaveHull : public ::testing::Test {
protected:
    // Hull's state is static and would otherwise pass into the next test. This runs even when an
    // assertion ends a test early.
    void TearDown() override { Hull::Clear(); }
};

const std::set<Edge> kSquare{E(0, 0, 4, 0), E(4, 0, 4, 4), E(4, 4, 0, 4), E(0, 4, 0, 0)};

}  // namespace

TEST_F(ConcaveHull, SquareWithAPointNearTheBottomEdge) {
    struct Case {
        double concavity;
        int scaleFactor;
        std::set<Edge> outline;
    };
    // The bottom edge is replaced by two edges that run through the inner point.
    std::set<Edge> dented = kSquare;
    dented.erase(E(0, 0, 4, 0));
    dented.insert({E(0, 0, 2, 1), E(2, 1, 4, 0)});
    // From (2, 1) the ends of the bottom edge lie at (-2, -1) and (2, -1): the dot product -3 over
    // the lengths' product 5 gives -0.6. The edge is dented only if this is below the concavity.
    const Case cases[] = {
        {0.0, 2, dented},    // the angle at (2, 1) has the cosine -0.6
        {-1.0, 2, kSquare},  // no angle is wide enough
        {-0.6, 2, kSquare},  // the threshold is strict
        {-0.5, 2, dented},
        {0.0, 1, kSquare},  // the point's grid row 1 lies outside the edge's row 0
    };
    const auto nodes = Nodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 1}});
    for (const auto& c : cases) {
        // Set up anew for each case, because a dent takes the point out of the unused list.
        Hull::setConvexHull(nodes);
        EXPECT_EQ(EdgeSet(Hull::hull_edges()), kSquare);
        ASSERT_EQ(Hull::unused_nodes().size(), 1u);
        EXPECT_EQ(Hull::unused_nodes()[0].id, 4);
        EXPECT_EQ(EdgeSet(Hull::setConcaveHull(c.concavity, c.scaleFactor)), c.outline)
            << "concavity " << c.concavity << ", scale " << c.scaleFactor;
        // The inner point is used up exactly when the outline was dented.
        EXPECT_EQ(Hull::unused_nodes().empty(), c.outline == dented);
        Hull::Clear();
    }
}

TEST_F(ConcaveHull, OutlineIsOrderedLongestFirst) {
    Hull::setConvexHull(Nodes({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 1}}));
    auto outline = Hull::setConcaveHull(0.0, 2);
    // Equal lengths are allowed: three sides of length 4 come before the two new edges of length
    // sqrt(5), about 2.24.
    for (size_t i = 1; i < outline.size(); ++i)
        EXPECT_GE(Line::getLength(outline[i - 1].nodes[0], outline[i - 1].nodes[1]),
                  Line::getLength(outline[i].nodes[0], outline[i].nodes[1]));
    Hull::Clear();
    EXPECT_TRUE(Hull::unused_nodes().empty());
    EXPECT_TRUE(Hull::hull_edges().empty());
    EXPECT_TRUE(Hull::hull_concave_edges().empty());
}

TEST_F(ConcaveHull, Cosines) {
    struct Case {
        // The angle is measured at o, between the directions to a and b.
        Node a, b, o;
        double cos;
    };
    const Case cases[] = {
        {{0, 1, 0}, {1, 0, 1}, {2, 0, 0}, 0.0},
        {{0, 1, 0}, {1, -1, 0}, {2, 0, 0}, -1.0},
        {{0, 1, 0}, {1, 1, 1}, {2, 0, 0}, 0.7071},  // 45 degrees, rounded to 4 places
        {{0, 0, 0}, {1, 4, 0}, {2, 2, 1}, -0.6},
        {{0, 1, 3}, {1, 1, 0}, {2, 0, 0}, 0.3162},  // 1/sqrt(10) = 0.316227...
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(HullFunctions::getCos(c.a, c.b, c.o), c.cos);
}

TEST_F(ConcaveHull, GridBoundaryAndNearbyPoints) {
    Line edge(Node(0, 0, 0), Node(1, 3, 0));
    // The order is lowest column, lowest row, highest column, highest row: x = 3 at cell size 3 is
    // column 1. In the next check -1 / 2 must be rounded down to -1; cutting toward zero would
    // give 0.
    EXPECT_EQ(HullFunctions::getBoundary(edge, 3), (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(HullFunctions::getBoundary(Line(Node(0, -1, 7), Node(1, 5, 2)), 2),
              (std::array<int, 4>{-1, 1, 2, 3}));
    // (2, 3.5) is in row 1 at cell size 3, in row 0 at 3 * 4 / 3 = 4: found on the second try.
    std::vector<Node> second{Node(5, 2, 3.5)};
    auto found = HullFunctions::getNearbyPoints(edge, second, 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 5);
    // (2, 5) is out of range at both sizes.
    EXPECT_TRUE(HullFunctions::getNearbyPoints(edge, {Node(6, 2, 5)}, 3).empty());
    // The first try succeeds: only the points in range then; the edge's own ends never count.
    std::vector<Node> mixed{Node(7, 1, 1), Node(8, 2, 3.5), Node(9, 3, 0), Node(10, 0, 0)};
    // Point 8 would be in range only at the larger size, which is not tried once point 7 is found.
    // Points 9 and 10 lie on the edge's ends under other ids, so the ends are recognized by
    // position here.
    found = HullFunctions::getNearbyPoints(edge, mixed, 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, 7);
}

TEST_F(ConcaveHull, CollisionIgnoresEdgesSharingAnEnd) {
    const std::vector<Line> hull{Line(Node(0, 0, 0), Node(1, 4, 0)),
                                 Line(Node(1, 4, 0), Node(2, 4, 4))};
    // Meets edge 0 at its end (0, 0) by id: ignored. Crosses nothing else.
    EXPECT_FALSE(HullFunctions::lineCollidesWithHull(Line(Node(0, 0, 0), Node(3, 2, 2)), hull));
    // Same position as node 0 but another id: counts.
    EXPECT_TRUE(HullFunctions::lineCollidesWithHull(Line(Node(4, 0, 0), Node(3, 2, 2)), hull));
    // Passes through the bottom edge at (2, 0), and no end is shared. The next segment stays
    // inside the corner and touches neither edge.
    EXPECT_TRUE(HullFunctions::lineCollidesWithHull(Line(Node(5, 2, -1), Node(6, 2, 1)), hull));
    EXPECT_FALSE(HullFunctions::lineCollidesWithHull(Line(Node(5, 2, 1), Node(6, 3, 3)), hull));
}

TEST_F(ConcaveHull, SegmentIntersection) {
    struct Case {
        // Printed when a case fails, since the loop gives no other hint which one it was.
        const char* what;
        Node p1, q1, p2, q2;
        bool hit;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {1, 2, 2}, {2, 0, 2}, {3, 2, 0}, true},
        {"touching at an end", {0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 3, 1}, true},
        {"an end on the other", {0, 0, 0}, {1, 2, 0}, {2, 1, 0}, {3, 1, 1}, true},
        {"collinear overlap", {0, 0, 0}, {1, 2, 0}, {2, 1, 0}, {3, 3, 0}, true},
        {"collinear apart", {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, false},
        {"parallel", {0, 0, 0}, {1, 2, 0}, {2, 0, 1}, {3, 2, 1}, false},
        {"apart", {0, 0, 0}, {1, 1, 1}, {2, 3, 0}, {3, 4, 1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LineIntersectionFunctions::doIntersect(c.p1, c.q1, c.p2, c.q2), c.hit) << c.what;
    // 0 means on one line, 2 a left turn and 1 a right turn, with y pointing up. The collinear
    // cases above yield 0 throughout, so there the ranges decide: 0..2 and 1..3 overlap, 0..1 and
    // 2..3 do not.
    EXPECT_EQ(LineIntersectionFunctions::orientation({0, 0, 0}, {1, 1, 0}, {2, 2, 0}), 0);
    EXPECT_EQ(LineIntersectionFunctions::orientation({0, 0, 0}, {1, 1, 0}, {2, 1, 1}), 2);
    EXPECT_EQ(LineIntersectionFunctions::orientation({0, 0, 0}, {1, 1, 0}, {2, 1, -1}), 1);
}

TEST_F(ConcaveHull, GrahamScan) {
    EXPECT_EQ(GrahamScan::turn({0, 0, 0}, {1, 1, 0}, {2, 1, 1}), GrahamScan::TURN_LEFT);
    EXPECT_EQ(GrahamScan::turn({0, 0, 0}, {1, 1, 0}, {2, 1, -1}), GrahamScan::TURN_RIGHT);
    EXPECT_EQ(GrahamScan::turn({0, 0, 0}, {1, 1, 0}, {2, 2, 0}), GrahamScan::TURN_NONE);
    // Degrees, seen from the first point and counted from the positive x axis.
    EXPECT_DOUBLE_EQ(GrahamScan::getAngle({0, 0, 0}, {1, 1, 1}), 45.0);
    EXPECT_DOUBLE_EQ(GrahamScan::getAngle({0, 0, 0}, {1, -1, 0}), 180.0);

    // Equal angles keep their input order.
    auto sorted = GrahamScan::MergeSort({0, 0, 0}, {{1, 2, 2}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}});
    std::vector<int> ids;
    for (const auto& n : sorted) ids.push_back(n.id);
    // Points 2 and 4 lie at 0 degrees, 1 and 3 at 45, and distance plays no part in the order.
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 1, 3}));

    // Counter-clockwise from the lowest point (the first of equals); inner and collinear
    // points dropped.
    auto hull = GrahamScan::convexHull(
        Nodes({{2, 2}, {4, 4}, {0, 4}, {1, 0}, {4, 0}, {0, 0}, {4, 2}, {2, 3}}));
    ids.clear();
    for (const auto& n : hull) ids.push_back(n.id);
    // Points 3, 4 and 5 share the lowest y, and 3 is listed first, so the scan starts there. It
    // stays in the hull although it lies between 5 and 4, while 6, on the right side, is dropped.
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 1, 2, 5}));
    EXPECT_EQ(Hull::getHull(Nodes({{0, 0}, {1, 0}})).size(), 0u);  // too few points
    auto edges = Hull::getHull(Nodes({{0, 0}, {1, 0}, {0, 1}}));
    ASSERT_EQ(edges.size(), 3u);
    EXPECT_EQ(edges.back().nodes[0].id, 0);  // the closing edge runs (h0, h_last)
    EXPECT_EQ(edges.back().nodes[1].id, 2);
}

TEST(PolygonGen, SeededClouds) {
    auto a = PolygonGen::MakeDots(42, 300);
    auto b = PolygonGen::MakeDots(42, 300);
    auto c = PolygonGen::MakeDots(43, 300);
    ASSERT_EQ(a.size(), b.size());
    std::set<std::pair<double, double>> seen;
    // Two seeds may by chance keep different numbers of points; that already counts as a
    // difference.
    bool differs = a.size() != c.size();
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].id, b[i].id);
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].y, b[i].y);
        EXPECT_GE(a[i].x, 0);
        EXPECT_LE(a[i].x, 99);
        EXPECT_EQ(a[i].x, std::floor(a[i].x));
        EXPECT_TRUE(seen.insert({a[i].x, a[i].y}).second) << "repeated point";
        // The two clouds may differ in length, so c is read only within its own size.
        if (i < c.size() && (c[i].x != a[i].x || c[i].y != a[i].y))
            differs = true;
    }
    EXPECT_TRUE(differs);
    // 300 draws on a 100 x 100 grid repeat some points: those are dropped, ids keep their gaps.
    EXPECT_LT(a.size(), 300u);
    EXPECT_GT(a.size(), 250u);
    // The first draw has nothing to repeat, so id 0 is kept.
    EXPECT_EQ(a.front().id, 0);
    // Without gaps the last id would be size - 1; a dropped point before the last one pushes it
    // higher.
    EXPECT_GT(a.back().id, static_cast<int>(a.size()) - 1);
}
