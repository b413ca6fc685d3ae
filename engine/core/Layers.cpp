/*
 * Keeps a table of 32 layer names behind one mutex and turns names into indices and bit masks,
 * with GetMask locking once per name through NameToLayer.
 */
#include "engine/core/Layers.h"

#include <array>
#include <mutex>

namespace engine::Layers {
namespace {
std::mutex g_mutex;
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
    std::lock_guard lock(g_mutex);
    auto& n = Names();
    // Unnamed slots are skipped, so an empty name gives -1. When two layers share a name, the
    // lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!n[static_cast<size_t>(i)].empty() && n[static_cast<size_t>(i)] == name)
            return i;
    return -1;
}

std::string LayerToName(int layer) {
    if (layer < 0 || layer >= 32)
        return {};
    std::lock_guard lock(g_mutex);
    return Names()[static_cast<size_t>(layer)];
}

void Define(int layer, std::string name) {
    if (layer < 0 || layer >= 32)
        return;
    std::lock_guard lock(g_mutex);
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit: {"Default", "UI"} gives 1 | 32 = 33.
        if (l >= 0)
            m |= 1u << l;
    }
    return m;
}

}  // namespace engine::Layers
