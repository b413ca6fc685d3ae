/*
 * Times three triangulators, a point-in-polygon test, a polygon crossing test and a concave hull
 * on inputs of growing size. Each benchmark prepares its input from a fixed seed before the timed
 * loop, so runs are comparable, and passes its size to SetComplexityN, from which Complexity()
 * fits the growth. The polygon cases share the outlines of Star, and Fill readies them for the
 * SimplePolygon tests. Hull works through static calls, so its steps must run in order and be
 * cleared after each pass.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>

#include "framework/geometry/Hull.h"
#include "framework/geometry/SimplePolygon.h"
#include "framework/geometry/Triange.h"
#include "framework/geometry/Triangulation.h"
#include "framework/geometry/Triangulator.h"

using namespace geometry;
using engine::Vec2;
using engine::Vec3;

namespace {

// A counter-clockwise star-shaped outline: n vertices at even angles, radii random in
// [0.5, 1] (scaled by `radius`), so it is simple and has many reflex corners.
std::vector<Vec2> Star(int n, float radius = 100, Vec2 center = {0, 0}, uint32_t seed = 1) {
    // The default seed gives the three triangulators the same outline for the same n.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> r(0.5f, 1.0f);
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        float a = 2.0f * std::numbers::pi_v<float> * i / n;
        float k = r(rng) * radius;
        out.push_back(center + Vec2(std::cos(a) * k, std::sin(a) * k));
    }
    return out;
}

void BM_Triangulation(benchmark::State& state) {
    std::vector<Vec3> xy;
    for (auto p : Star(static_cast<int>(state.range(0)))) xy.push_back({p.x, p.y, 0});
    for (auto _ : state) benchmark::DoNotOptimize(Triangulation::WidelyTriangleIndex(xy));
    state.SetComplexityN(state.range(0));
}

void BM_Triange(benchmark::State& state) {
    std::vector<Vec3> xz;
    // This triangulator gets the outline in the xz plane, where BM_Triangulation uses xy.
    for (auto p : Star(static_cast<int>(state.range(0)))) xz.push_back({p.x, 0, p.y});
    for (auto _ : state) {
        // Built anew in each pass, so construction is part of the measured time; BM_Triangulator
        // builds its object once, outside the loop.
        Triange t(xz);
        benchmark::DoNotOptimize(t.GetTriangles());
    }
    state.SetComplexityN(state.range(0));
}

void BM_Triangulator(benchmark::State& state) {
    Triangulator t(Star(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(t.Triangulate());
    state.SetComplexityN(state.range(0));
}

void Fill(SimplePolygon& p, const std::vector<Vec2>& pts) {
    p.AddPoints(pts);
    // The orientation is settled before the neighbours are linked, so the links follow the final
    // vertex order.
    p.MakeCounterClockwise().LinkNeighbors();
}

void BM_ContainsPoint(benchmark::State& state) {
    SimplePolygon p;
    Fill(p, Star(static_cast<int>(state.range(0))));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> c(-100, 100);
    std::vector<Vec2> queries;
    // The points fill the square around an outline that stays within radius 100, so the queries
    // mix hits and misses. 256 is a power of two, which lets the mask wrap the index: 256 & 255 is
    // 0.
    for (int i = 0; i < 256; ++i) queries.push_back({c(rng), c(rng)});
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(p.ContainsPoint(queries[i++ & 255]));
    state.SetComplexityN(state.range(0));
}

// Two outlines side by side whose x ranges overlap but which do not touch: the sweep has to
// visit every vertex of both.
void BM_CrossWith(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    SimplePolygon a, b;
    Fill(a, Star(n, 100, {0, 0}, 1));
    // The first outline stays within y -100 to 100 and this one within 150 to 350, a gap of at
    // least 50.
    Fill(b, Star(n, 100, {0, 250}, 2));
    for (auto _ : state) benchmark::DoNotOptimize(a.CrossWith(b));
    state.SetComplexityN(state.range(0));
}

// n distinct integer points at a constant density (one per 100 units of area), cells of 10.
void BM_ConcaveHull(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    // For n = 100 the side is sqrt(10000) = 100, which offers 10000 grid points, so few draws
    // repeat and the loop below ends quickly.
    const int side = static_cast<int>(std::ceil(std::sqrt(n * 100.0)));
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> c(0, side - 1);
    std::set<std::pair<int, int>> seen;
    std::vector<Node> nodes;
    while (static_cast<int>(nodes.size()) < n) {
        int x = c(rng), y = c(rng);
        // A repeated point fails the insert and is drawn again; ids stay consecutive because they
        // come from the vector's size.
        if (seen.insert({x, y}).second)
            nodes.emplace_back(static_cast<int>(nodes.size()), x, y);
    }
    size_t edges = 0;
    for (auto _ : state) {
        Hull::setConvexHull(nodes);
        edges = Hull::setConcaveHull(0.0, 10).size();
        // The edge count is taken before this call, and the next pass starts from an empty hull.
        Hull::Clear();
    }
    state.counters["edges"] = static_cast<double>(edges);
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_Triangulation)->Arg(16)->Arg(64)->Arg(256)->Complexity();
BENCHMARK(BM_Triange)->Arg(16)->Arg(64)->Arg(256)->Complexity();
BENCHMARK(BM_Triangulator)->Arg(16)->Arg(64)->Arg(256)->Complexity();
BENCHMARK(BM_ContainsPoint)->Arg(64)->Arg(1024)->Complexity();
BENCHMARK(BM_CrossWith)->Arg(64)->Arg(1024)->Complexity();
BENCHMARK(BM_ConcaveHull)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
