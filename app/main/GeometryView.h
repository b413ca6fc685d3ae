#pragma once

namespace engine {
class Runtime;
}

namespace game::app {

// The geometry toolkit's test scene, made visible: the two generated polygons as outlines, the
// probe point, the winding and segment tests, the triangulated outline, and each test's answer
// on screen. Click to move the probe; the arrow keys move the second polygon.
void ShowGeometryScene(engine::Runtime& runtime);

}  // namespace game::app
