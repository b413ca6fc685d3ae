// Property tests over random simple polygons: concave hulls of seeded random clouds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "framework/geometry/PolygonGen.h"
#include "framework/geometry/SimplePolygon.h"
#include "framework/geometry/Triange.h"
#include "framework/geometry/Triangulation.h"
#include "framework/geometry/Triangulator.h"

using namespace geometry;
using engine::Vec2;
using engine::Vec3;

namespace {

// The inputs of one random case; seed alone determines the other three fields, see Cases().
struct Params {
    int seed;
    int dots;
    double concavity;
    int scale;
};

// The origin is (0, 0), so the returned values equal the cloud's own coordinates. They are copied
// out because the points belong to the local polygon.
std::vector<Vec2> Outline(const Params& p) {
    SimplePolygon polygon;
    PolygonGen::BuildPolygon(PolygonGen::MakeDots(p.seed, p.dots), p.concavity, p.scale, {0, 0},
                             polygon);
    std::vector<Vec2> out;
    for (const auto& pt : polygon.Points()) out.push_back(pt->getValue());
    return out;
}

// Twice the signed area of (a, b, c), positive for a left turn: (0,0), (1,0), (0,1) gives 1.
// Widening to double before subtracting keeps integer coordinates exact, which the comparisons
// with 0 rely on.
double Cross(Vec2 a, Vec2 b, Vec2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Shoelace sum, positive for counter-clockwise. j trails i and starts at the last vertex, so the
// closing edge is included; the unit square gives 2.
double SignedArea2(const std::vector<Vec2>& p) {
    double s = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        s += double(p[j].x) * p[i].y - double(p[i].x) * p[j].y;
    return s;
}

// d1 and d2 tell on which side of line cd the points a and b lie, d3 and d4 the same for c and d
// against ab. A proper crossing needs opposite signs in both pairs; a zero means a collinear
// point, which counts only if it lies within the other segment.
bool SegmentsTouch(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    // A bounding-box test, which means "on the segment" only because the callers have already
    // found q collinear with p and r.
    auto onSeg = [](Vec2 p, Vec2 q, Vec2 r) {
        return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) &&
               std::min(p.y, r.y) <= q.y && q.y <= std::max(p.y, r.y);
    };
    double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && onSeg(c, a, d)) || (d2 == 0 && onSeg(c, b, d)) ||
           (d3 == 0 && onSeg(a, c, b)) || (d4 == 0 && onSeg(a, d, b));
}

// No two non-adjacent edges meet, and adjacent edges do not fold back onto each other.
bool IsSimple(const std::vector<Vec2>& p) {
    const size_t n = p.size();
    if (n < 3)
        return false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // Going straight on is allowed, turning back is not: (0,0), (2,0), (1,0) has cross 0 and
        // dot -2.
        if (Cross(a, b, c) == 0 && glm::dot(b - a, c - b) < 0)
            return false;
        for (size_t j = i + 2; j < n; ++j) {
            // The first and last edges share vertex 0, so they are adjacent although their indexes
            // are far apart.
            if (i == 0 && j == n - 1)
                continue;
            if (SegmentsTouch(a, b, p[j], p[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

// Crossing-number containment, independent of the code under test.
bool Inside(const std::vector<Vec2>& p, double x, double y) {
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // The half-open test counts a vertex lying exactly at y for one side only, so a ray
        // through it is not counted twice. It also skips horizontal edges, which keeps the divisor
        // from being zero.
        if ((p[i].y > y) != (p[j].y > y) &&
            x < (double(p[j].x) - p[i].x) * (y - p[i].y) / (double(p[j].y) - p[i].y) + p[i].x)
            in = !in;
    }
    return in;
}

// All three signs must agree strictly, so both windings work and points on an edge are outside.
// The three sides add up to twice the area, so a flat triangle contains nothing.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, double x, double y) {
    auto side = [&](Vec2 u, Vec2 v) {
        return (double(v.x) - u.x) * (y - u.y) - (double(v.y) - u.y) * (x - u.x);
    };
    double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

// The triangles cover the polygon exactly: n - 2 of them, none inverted against `winding`
// (+1 counter-clockwise, -1 clockwise in the polygon's plane), their areas add up to the
// polygon's, and every sample point (off the integer lattice, so on no edge) lies in exactly
// one triangle when it is inside the polygon and in none when outside.
void ExpectExactCover(const std::vector<Vec2>& poly, const std::vector<int>& tris, double winding,
                      const std::string& what) {
    SCOPED_TRACE(what);
    // Needs at least three vertices, or the unsigned subtraction could wrap; the caller filters
    // with IsSimple. A failed ASSERT leaves only this function, and the caller goes on with its
    // next triangulator.
    ASSERT_EQ(tris.size(), 3 * (poly.size() - 2));
    double sum = 0;
    for (size_t k = 0; k < tris.size(); k += 3) {
        for (int i = 0; i < 3; ++i) {
            // The range is checked before the indexes are used to read poly.
            ASSERT_GE(tris[k + i], 0);
            ASSERT_LT(tris[k + i], static_cast<int>(poly.size()));
        }
        double a = Cross(poly[tris[k]], poly[tris[k + 1]], poly[tris[k + 2]]);
        // Zero is accepted because collinear outline vertices may give flat triangles.
        ASSERT_GE(a * winding, 0) << "triangle " << k / 3 << " is inverted";
        sum += a;
    }
    EXPECT_DOUBLE_EQ(sum * winding, std::abs(SignedArea2(poly)));
    // 37 by 32 samples, 1184 in all, cover the range of the clouds.
    for (double x = 0.31830988; x < 100; x += 2.7182818) {
        for (double y = 0.70710678; y < 100; y += 3.1415926) {
            int hits = 0;
            for (size_t k = 0; k < tris.size(); k += 3)
                if (InTriangle(poly[tris[k]], poly[tris[k + 1]], poly[tris[k + 2]], x, y))
                    ++hits;
            // A gap shows as 0 hits inside the polygon, an overlap as 2, even where the areas
            // happen to add up.
            ASSERT_EQ(hits, Inside(poly, x, y) ? 1 : 0) << "at " << x << "," << y;
        }
    }
}

// Read once during static initialisation. Text that is not a number makes atoi return 0, which
// gives no cases.
int kSeeds =
    std::getenv("GEOMETRY_FUZZ_SEEDS") ? std::atoi(std::getenv("GEOMETRY_FUZZ_SEEDS")) : 60;

// Dots run from 20 to 199, and nine consecutive seeds cover all pairs of concavity and scale. Seed
// 5 gives 20 + 185 % 180 = 25 dots, concavity 0.5 and scale 10.
std::vector<Params> Cases() {
    std::vector<Params> cases;
    const double concavities[] = {-0.5, 0.0, 0.5};
    const int scales[] = {5, 10, 20};
    for (int seed = 1; seed <= kSeeds; ++seed)
        cases.push_back(
            {seed, 20 + (seed * 37) % 180, concavities[seed % 3], scales[(seed / 3) % 3]});
    return cases;
}

}  // namespace

TEST(PolygonFuzz, ConcaveHullsAreSimpleCounterClockwiseOutlines) {
    for (const Params& p : Cases()) {
        std::vector<Vec2> poly = Outline(p);
        SCOPED_TRACE("seed " + std::to_string(p.seed));
        ASSERT_GE(poly.size(), 3u);
        EXPECT_TRUE(IsSimple(poly));
        // A positive sum means counter-clockwise and also rules out an outline without area.
        EXPECT_GT(SignedArea2(poly), 0);
    }
}

TEST(PolygonFuzz, EveryTriangulatorCoversTheOutlineExactly) {
    for (const Params& p : Cases()) {
        std::vector<Vec2> poly = Outline(p);
        SCOPED_TRACE("seed " + std::to_string(p.seed) + ", " + std::to_string(poly.size()) +
                     " vertices");
        if (!IsSimple(poly))
            continue;  // reported by the test above

        // Triangulation works in x-y and keeps the outline's winding.
        std::vector<Vec3> xy;
        for (auto v : poly) xy.push_back({v.x, v.y, 0});
        ExpectExactCover(poly, Triangulation::WidelyTriangleIndex(xy), +1, "Triangulation");
        std::vector<Vec3> xyCw(xy.rbegin(), xy.rend());
        // Reversed in the same way as xyCw, so that an index names the same vertex in both lists.
        std::vector<Vec2> polyCw(poly.rbegin(), poly.rend());
        ExpectExactCover(polyCw, Triangulation::WidelyTriangleIndex(xyCw), -1,
                         "Triangulation, clockwise");

        // Triange works in x-z on counter-clockwise outlines and keeps their winding.
        std::vector<Vec3> xz;
        // The outline's y becomes z and the order is unchanged, so the indexes can be checked
        // against poly directly.
        for (auto v : poly) xz.push_back({v.x, 0, v.y});
        Triange triange(xz);
        auto t = triange.GetTriangles();
        // Must stay fatal, since the optional is dereferenced below.
        ASSERT_TRUE(t.has_value()) << "Triange found no ear";
        ExpectExactCover(poly, *t, +1, "Triange");

        // Triangulator gives clockwise triangles whatever the winding.
        ExpectExactCover(poly, Triangulator(poly).Triangulate(), -1, "Triangulator");
        ExpectExactCover(polyCw, Triangulator(polyCw).Triangulate(), -1, "Triangulator, clockwise");
    }
}

TEST(PolygonFuzz, SweepContainmentAgreesWithCrossingNumber) {
    // A fixed seed repeats the same probes in each run. The range goes 5 beyond the clouds on each
    // side so that outside points occur too.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> coord(-5.0, 105.0);
    for (const Params& p : Cases()) {
        // Built here instead of through Outline, because ContainsPoint needs the linked polygon
        // and not just its coordinates.
        SimplePolygon polygon;
        PolygonGen::BuildPolygon(PolygonGen::MakeDots(p.seed, p.dots), p.concavity, p.scale, {0, 0},
                                 polygon);
        std::vector<Vec2> poly;
        for (const auto& pt : polygon.Points()) poly.push_back(pt->getValue());
        SCOPED_TRACE("seed " + std::to_string(p.seed));
        for (int i = 0; i < 200; ++i) {
            // Off the lattice, so never on an edge or at a vertex's x.
            float x = static_cast<float>(std::floor(coord(rng))) + 0.5f;
            float y = static_cast<float>(coord(rng));
            // Both sides get the same float values, so rounding cannot make them judge different
            // points.
            ASSERT_EQ(polygon.ContainsPoint(x, y), Inside(poly, x, y)) << x << "," << y;
        }
    }
}
