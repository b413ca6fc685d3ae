#pragma once

namespace engine {
class Scene;
}

namespace geometry {

// Registers the toolkit's component types with the component registry.
void RegisterGeometryComponents();

// Fills the (active) scene with the toolkit's test drivers: two generated polygons, a probe
// point against the first, their overlap test, a winding test and a segment test, and a
// triangulated outline. Coordinates are in the clouds' units (0..99).
void BuildGeometryScene(engine::Scene& scene);

}  // namespace geometry
