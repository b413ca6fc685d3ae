#pragma once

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
}  // namespace Screen

}  // namespace engine
