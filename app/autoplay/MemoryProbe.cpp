#include "app/autoplay/MemoryProbe.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/Object.h"

#if defined(__SANITIZE_ADDRESS__)
#define TC_ASAN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TC_ASAN_HEAP 1
#endif
#endif
#ifdef TC_ASAN_HEAP
// The sanitizer runtime's count of bytes allocated and not freed (declared here: not every
// compiler ships the header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace game::autoplay {

MemorySample SampleMemory() {
    MemorySample s;
    // statm: total and resident size in pages.
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    if (statm >> total >> resident)
        s.residentKiB = resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
#ifdef TC_ASAN_HEAP
    s.heapBytes = __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    s.heapBytes = info.uordblks + info.hblkhd;
#endif
    s.liveObjects = engine::Object::LiveCount();
    return s;
}

std::string FormatMemoryLine(int levelsPlayed, int level, int nextLevel, const MemorySample& s) {
    return std::to_string(levelsPlayed) + " " + std::to_string(level) + " " +
           std::to_string(nextLevel) + " " + std::to_string(s.residentKiB) + " " +
           std::to_string(s.heapBytes / 1024) + " " + std::to_string(s.liveObjects);
}

}  // namespace game::autoplay
