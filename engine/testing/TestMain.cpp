#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Check.h"
#include "engine/log/Log.h"

namespace {

// A failed engine check is a failed test, reported at the check's own file and line.
void FailTheTest(const char* file, int line, const std::string& message) {
    ADD_FAILURE_AT(file, line) << "engine check failed: " << message;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::SetLevel(engine::log::Level::Warn);
    engine::check::SetHandler(&FailTheTest);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
