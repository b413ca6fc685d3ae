// Renders the object kinds in their heap and tray views (and with their colour-vision symbols)
// into PNG sheets and prints the distinctness figures.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "tools/art/KindGallery.h"

namespace {

void Print(const char* what, const art::DistinctnessReport& r) {
    // The limits in this text are literals that restate the default arguments of
    // MeasureDistinctness. A call with other limits changes the figures but not this heading, so
    // the two have to be changed together.
    std::printf("%s: %d pairs, %zu confusable (dE < 12, area within 15%%, overlap >= 0.8)\n", what,
                r.pairs, r.confusable.size());
    for (const auto& c : r.confusable)
        std::printf("  confusable: %s / %s  dE %.1f  area x%.2f  IoU %.2f\n", c.a.c_str(),
                    c.b.c_str(), c.deltaE, c.areaRatio, c.iou);
    const auto& a = r.closestColour;
    std::printf("  closest colours: %s / %s  dE %.1f (area x%.2f, IoU %.2f)\n", a.a.c_str(),
                a.b.c_str(), a.deltaE, a.areaRatio, a.iou);
    const auto& b = r.closestOverall;
    // MeasureDistinctness starts closestOverall at a delta E of 1e9 and leaves it there when no
    // pair passes the area and overlap limits. The test then skips a line that would show two
    // empty names.
    if (b.deltaE < 1e8f)
        std::printf(
            "  closest with similar size and shape: %s / %s  dE %.1f (area x%.2f, IoU %.2f)\n",
            b.a.c_str(), b.b.c_str(), b.deltaE, b.areaRatio, b.iou);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Object kind contact sheets"};
    std::string out = "build/shots";
    int cell = 128;
    app.add_option("--out", out, "folder for the PNG sheets");
    app.add_option("--cell", cell, "pixels per kind");
    bool unbaked = false;
    app.add_flag("--unbaked", unbaked, "draw each kind part by part instead of as its baked mesh");
    CLI11_PARSE(app, argc, argv);

    engine::Runtime runtime;
    art::GalleryOptions o;
    o.cell = cell;
    o.bake = !unbaked;
    // Rounds up so that a part-filled last row still gets space: 23 kinds in 10 columns give (23 +
    // 9) / 10 = 3 rows. RenderGallery computes its rows in the same way.
    const int rows = (static_cast<int>(art::ModelKinds().size()) + o.columns - 1) / o.columns;
    engine::RenderSystem::Options ro;
    ro.mode = engine::RenderSystem::Mode::Offscreen;
    ro.width = o.columns * cell;
    // Has to equal rows * rowPx in RenderGallery, including its integer rounding of the label
    // strip, or the cells no longer fall on the expected pixels. A 128 px cell makes a row of 146
    // px, a 64 px cell one of 64 + 9 = 73 px.
    ro.height = rows * (cell + 18 * cell / 128);
    engine::RenderSystem render(runtime, ro);
    art::RegisterTemplateTypes();
    if (!render.ok()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    std::filesystem::create_directories(out);
    struct Sheet {
        const char* file;
        art::View view;
        bool symbols;
    };
    const Sheet sheets[] = {{"kinds-heap.png", art::View::Heap, false},
                            {"kinds-tray.png", art::View::Tray, false},
                            {"kinds-tray-symbols.png", art::View::Tray, true},
                            {"kinds-heap-symbols.png", art::View::Heap, true}};
    std::vector<art::KindLook> tray, heap;
    for (const Sheet& s : sheets) {
        o.symbols = s.symbols;
        std::vector<art::KindLook> looks;
        auto tex = art::RenderGallery(render, runtime, s.view, o, &looks);
        if (!tex || !tex->SavePNG(std::filesystem::path(out) / s.file)) {
            std::fprintf(stderr, "cannot write %s\n", s.file);
            return 1;
        }
        std::printf("sheet %s/%s\n", out.c_str(), s.file);
        // Only the sheets without symbols are measured, so the symbols cannot make two kinds look
        // more distinct than their models are.
        if (!s.symbols)
            (s.view == art::View::Tray ? tray : heap) = std::move(looks);
    }
    Print("tray view", art::MeasureDistinctness(tray));
    // The limits repeat the defaults because colourBlind is the last parameter.
    Print("tray view, deuteranope", art::MeasureDistinctness(tray, 12, 1.15f, 0.8f, true));
    Print("heap view", art::MeasureDistinctness(heap));
    return 0;
}
