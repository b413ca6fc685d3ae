#pragma once

#include "engine/math/Math.h"

namespace engine {

// The size of the drawable area in pixels (origin bottom-left) and its density. The window
// sets it; headless runs keep the 720 x 1280 reference size so that layout and camera maths
// behave as on a phone held upright.
namespace Screen {
int width();
int height();
float dpi();
void SetSize(int width, int height);
void SetDpi(float dpi);
// The widest shape the program is drawn in (width / height; 0, the default, allows any). On a
// wider screen the picture keeps this shape in a centred band (pillarboxed): cameras and
// overlay canvases draw inside viewport(), which follows every resize. Pointer positions stay
// screen pixels.
void SetMaxAspect(float widthOverHeight);
float maxAspect();
Rect viewport();
}  // namespace Screen

}  // namespace engine
