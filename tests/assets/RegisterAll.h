#pragma once

namespace tc_test {
// Registers the component types of every library linked into the template check.
void RegisterAllComponents();
}  // namespace tc_test
