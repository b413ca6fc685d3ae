#include <benchmark/benchmark.h>

#include <stb_rect_pack.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "framework/atlas/DynamicAtlas.h"
#include "framework/atlas/MaxRectsBinPack.h"

using atlas::FreeRectChoiceHeuristic;

namespace {

constexpr int kBin = 2048;
constexpr int kCount = 2000;

struct Size {
    int w, h;
};

// The same 2000 rectangles for every packer: sides 16..96, so they add up to more than the
// bin holds and occupancy tells the packers apart.
const std::vector<Size>& Sizes() {
    static const std::vector<Size> sizes = [] {
        std::mt19937 rng(2024);
        std::uniform_int_distribution<int> side(16, 96);
        std::vector<Size> out;
        for (int i = 0; i < kCount; ++i) out.push_back({side(rng), side(rng)});
        return out;
    }();
    return sizes;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kCount; ++i) out.push_back("r" + std::to_string(i));
        return out;
    }();
    return names;
}

// stb's order: height, then width, both descending.
const std::vector<Size>& SortedSizes() {
    static const std::vector<Size> sizes = [] {
        std::vector<Size> out = Sizes();
        std::stable_sort(out.begin(), out.end(),
                         [](Size a, Size b) { return a.h != b.h ? a.h > b.h : a.w > b.w; });
        return out;
    }();
    return sizes;
}

// sorted 0: arrival order, as the atlas sees images; 1: the batch sorted as stb sorts it.
void MaxRects(benchmark::State& state) {
    auto rule = static_cast<FreeRectChoiceHeuristic>(state.range(0));
    const auto& sizes = state.range(1) ? SortedSizes() : Sizes();
    const auto& names = Names();
    float occupancy = 0;
    size_t placed = 0;
    for (auto _ : state) {
        atlas::MaxRectsBinPack pack(kBin, kBin, false);
        for (int i = 0; i < kCount; ++i) pack.Insert(names[i], sizes[i].w, sizes[i].h, rule);
        occupancy = pack.Occupancy();
        placed = pack.usedRectData.size();
        benchmark::DoNotOptimize(pack.freeRectangles.data());
    }
    state.counters["occupancy"] = occupancy;
    state.counters["placed"] = static_cast<double>(placed);
}
BENCHMARK(MaxRects)
    ->ArgNames({"rule", "sorted"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// stb's skyline packer sorts the whole batch by height first (it packs offline), while the
// atlas inserts one image at a time in arrival order.
void StbRectPack(benchmark::State& state) {
    int heuristic = static_cast<int>(state.range(0));
    const auto& sizes = Sizes();
    std::vector<stbrp_node> nodes(kBin);
    std::vector<stbrp_rect> rects(kCount);
    double occupancy = 0;
    int placed = 0;
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i) {
            rects[i] = stbrp_rect{};
            rects[i].id = i;
            rects[i].w = sizes[i].w;
            rects[i].h = sizes[i].h;
        }
        stbrp_context ctx;
        stbrp_init_target(&ctx, kBin, kBin, nodes.data(), static_cast<int>(nodes.size()));
        stbrp_setup_heuristic(&ctx, heuristic);
        stbrp_pack_rects(&ctx, rects.data(), kCount);
        int64_t area = 0;
        placed = 0;
        for (const auto& r : rects)
            if (r.was_packed) {
                area += int64_t(r.w) * r.h;
                ++placed;
            }
        occupancy = double(area) / (double(kBin) * kBin);
    }
    state.counters["occupancy"] = occupancy;
    state.counters["placed"] = placed;
}
BENCHMARK(StbRectPack)
    ->Arg(STBRP_HEURISTIC_Skyline_BL_sortHeight)
    ->Arg(STBRP_HEURISTIC_Skyline_BF_sortHeight)
    ->ArgName("heuristic")
    ->Unit(benchmark::kMillisecond);

// Inserting images into an atlas and one upload for the lot (pixel copies included).
void DynamicAtlasInsert(benchmark::State& state) {
    const auto& sizes = Sizes();
    const auto& names = Names();
    std::vector<engine::Texture2D> images;
    images.reserve(500);
    for (int i = 0; i < 500; ++i)
        images.emplace_back(sizes[i].w, sizes[i].h, engine::Color{1, 0, 0, 1});
    for (auto _ : state) {
        atlas::DynamicAtlas a(kBin, "Bench", 0);
        for (int i = 0; i < 500; ++i) a.Insert(names[i], images[i]);
        a.Apply();
        benchmark::DoNotOptimize(a.Texture()->data());
    }
}
BENCHMARK(DynamicAtlasInsert)->Unit(benchmark::kMillisecond);

}  // namespace
