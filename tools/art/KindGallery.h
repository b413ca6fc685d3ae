#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Texture2D;
class RenderSystem;
class Runtime;
}  // namespace engine

namespace art {

// Component types the object templates name, so they load outside the game. Without the
// game's ModelItem linked in, a stand-in type of that name is registered.
void RegisterTemplateTypes();

// The kind names of the model table, in table order.
std::vector<std::string> ModelKinds();

enum class View { Heap, Tray };

// What a kind looks like in one view: mean display colour (sRGB 0..1) over its silhouette, the
// silhouette's share of the cell, and the silhouette mask (cell-sized, centred on its centroid).
struct KindLook {
    std::string name;
    engine::Color mean;
    float area = 0;
    int cell = 0;
    std::vector<uint8_t> mask;
};

struct GalleryOptions {
    int cell = 128;  // pixels per kind
    int columns = 10;
    bool labels = true;
    bool symbols = false;  // show the colour-vision symbols
    bool bake = true;      // each kind as the level draws it: one baked mesh (else part by part)
};

// Renders every kind into one sheet: Heap drops each kind onto a floor and lets it come to
// rest, seen from above at an angle; Tray stands it in its tray pose (rotation (90, 0, 0),
// scale 1.4, no rigid body) before a camera looking along +z. Needs a current RenderSystem.
std::shared_ptr<engine::Texture2D> RenderGallery(engine::RenderSystem& render,
                                                 engine::Runtime& runtime, View view,
                                                 const GalleryOptions& options,
                                                 std::vector<KindLook>* looks = nullptr);

// Pairs of kinds that a player could confuse: colour difference (CIE76 delta E) under
// `maxDeltaE` and silhouette areas within `maxAreaRatio` of each other and silhouette overlap
// (intersection over union) above `minIoU`.
struct Confusion {
    std::string a, b;
    float deltaE, areaRatio, iou;
};
struct DistinctnessReport {
    std::vector<Confusion> confusable;
    Confusion closestColour;   // the pair with the smallest delta E, whatever its shape
    Confusion closestOverall;  // smallest delta E among pairs with similar area and shape
    int pairs = 0;
};
DistinctnessReport MeasureDistinctness(const std::vector<KindLook>& looks, float maxDeltaE = 12,
                                       float maxAreaRatio = 1.15f, float minIoU = 0.8f,
                                       bool colourBlind = false);

// CIELAB of a display (sRGB) colour; with colourBlind, as a deuteranope sees it.
engine::Vec3 ToLab(engine::Color srgb, bool colourBlind = false);

}  // namespace art
