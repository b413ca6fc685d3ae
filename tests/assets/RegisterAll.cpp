#include "tests/assets/RegisterAll.h"

namespace tc_test {

void RegisterAllComponents() {
    // The engine core's own types register with the runtime. Libraries with components add
    // their registration calls here as they land.
}

}  // namespace tc_test
