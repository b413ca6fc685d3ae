#pragma once

namespace game::testing {
// Registers the component types of every library linked into the template check.
void RegisterAllComponents();
}  // namespace game::testing
