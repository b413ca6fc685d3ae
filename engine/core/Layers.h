#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 layers by name. Built in: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"; the game names more with Define.
namespace Layers {
int NameToLayer(std::string_view name);  // -1 when unknown
std::string LayerToName(int layer);      // empty when unnamed
void Define(int layer, std::string name);
uint32_t GetMask(std::initializer_list<std::string_view> names);
constexpr uint32_t kEverything = 0xffffffffu;
}  // namespace Layers

}  // namespace engine
