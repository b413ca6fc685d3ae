#pragma once

#include <cstddef>
#include <string>

namespace game::autoplay {

// What the process holds, sampled after each level of a long run to tell a leak from an
// allocator that keeps what it has. `heapBytes` is what the program has allocated and not yet
// freed (the sanitizer's count in a sanitizer build, so its quarantine is not counted; malloc's
// own statistics otherwise); `liveObjects` counts the engine objects that exist.
struct MemorySample {
    size_t residentKiB = 0;
    size_t heapBytes = 0;
    size_t liveObjects = 0;
};

MemorySample SampleMemory();

// "<levels played> <level played> <next level> <resident kB> <heap kB> <live objects>", one
// line per level. The next level matters: the home page keeps its pool of kinds warm.
std::string FormatMemoryLine(int levelsPlayed, int level, int nextLevel, const MemorySample& s);

}  // namespace game::autoplay
