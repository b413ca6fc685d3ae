/*
 * Keeps the drawable size, density and widest allowed shape in file-level variables, and works out
 * the drawing rectangle afresh on each request.
 */
#include "engine/input/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine::Screen {
namespace {
int g_width = 720;
int g_height = 1280;
float g_dpi = 96.0f;
float g_maxAspect = 0;
}  // namespace

int width() {
    return g_width;
}
int height() {
    return g_height;
}
float dpi() {
    return g_dpi;
}
void SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}
void SetDpi(float dpi) {
    g_dpi = dpi > 0 ? dpi : 96.0f;
}
void SetMaxAspect(float widthOverHeight) {
    g_maxAspect = widthOverHeight > 0 ? widthOverHeight : 0;
}
float maxAspect() {
    return g_maxAspect;
}
Rect viewport() {
    float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
    if (g_maxAspect <= 0 || w <= h * g_maxAspect)
        return {0, 0, w, h};
    // Whole pixels keep the band's edges sharp: 1920 x 1080 with a limit of 0.5 gives a band 540
    // wide starting at x = 690.
    float band = std::round(h * g_maxAspect);
    return {std::round((w - band) * 0.5f), 0, band, h};
}

}  // namespace engine::Screen
