#include "engine/input/Screen.h"

#include <algorithm>

namespace engine::Screen {
namespace {
int g_width = 720;
int g_height = 1280;
float g_dpi = 96.0f;
}  // namespace

int width() { return g_width; }
int height() { return g_height; }
float dpi() { return g_dpi; }
void SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}
void SetDpi(float dpi) { g_dpi = dpi > 0 ? dpi : 96.0f; }

}  // namespace engine::Screen
