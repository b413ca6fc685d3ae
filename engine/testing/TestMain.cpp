#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/Log.h"

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::log::SetLevel(engine::log::Level::Warn);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
