#pragma once

// Bakes the plain built-in shapes under a node into one mesh on the node, so that an object
// made of a dozen primitives draws as one instanced mesh: each part keeps its pose and its
// colour (as vertex colours, so one material serves every colour). The baked mesh carries
// coarser stand-ins whose round parts have as many segments as their size on screen needs.

#include <vector>

namespace engine {

class GameObject;

struct BakeOptions {
    // The largest gap, in pixels, allowed between a round part's outline and the circle.
    float maxOutlineError = 1.0f;
    // Screen densities (pixels per unit of the node) that get a stand-in of their own,
    // ascending. An object between two of them draws the stand-in of the finer one, so the
    // steps are small: each a fifth above the one before.
    std::vector<float> densities = {24, 29, 35, 42, 50, 60, 72, 86, 104, 124, 149, 179};
};

// Replaces the parts under `node` that can be merged (active leaf nodes holding nothing but
// an opaque, unlit-by-block renderer of a built-in shape with its colour) by one renderer on
// `node`, and removes their nodes. Inactive subtrees are kept as they are (they may be shown
// later). Returns the number of parts baked (0: nothing changed).
int BakeRenderers(GameObject* node, const BakeOptions& options = {});

}  // namespace engine
