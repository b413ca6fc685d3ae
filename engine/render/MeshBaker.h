#pragma once

// Bakes the plain built-in shapes under a node into one mesh on the node, so that an object
// made of a dozen primitives draws as one instanced mesh: each part keeps its pose and its
// colour (as vertex colours, so one material serves every colour). The baked mesh carries
// coarser stand-ins whose round parts have as many segments as their size on screen needs.

namespace engine {

class GameObject;

struct BakeOptions {
    // The largest gap, in pixels, allowed between a round part's outline and the circle.
    float maxOutlineError = 1.0f;
    // Screen densities (pixels per unit of the node) that get a stand-in of their own.
    float densities[6] = {24, 36, 54, 80, 120, 180};
};

// Replaces the parts under `node` that can be merged (active leaf nodes holding nothing but
// an opaque, unlit-by-block renderer of a built-in shape with its colour) by one renderer on
// `node`, and removes their nodes. Inactive subtrees are kept as they are (they may be shown
// later). Returns the number of parts baked (0: nothing changed).
int BakeRenderers(GameObject* node, const BakeOptions& options = {});

}  // namespace engine
