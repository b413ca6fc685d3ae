/*
 * Settles the data folder once: the first DataDir call reads the environment unless SetDataDir
 * came first, and later calls return the stored path.
 */
#include "engine/core/Paths.h"

#include <cstdlib>
#include <mutex>

namespace engine::Paths {
namespace {
std::mutex g_mutex;
std::filesystem::path g_dir;
bool g_set = false;
}  // namespace

const std::filesystem::path& DataDir() {
    std::lock_guard lock(g_mutex);
    if (!g_set) {
        // An empty variable counts as unset. When none is usable, the fallback is a path relative
        // to the working directory.
        if (const char* d = std::getenv("TIDYCROWN_DATA_DIR"); d && *d)
            g_dir = d;
        else if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
            g_dir = std::filesystem::path(x) / "tidycrown";
        else if (const char* h = std::getenv("HOME"); h && *h)
            g_dir = std::filesystem::path(h) / ".local" / "share" / "tidycrown";
        else
            g_dir = "tidycrown-data";
        g_set = true;
    }
    return g_dir;
}

void SetDataDir(std::filesystem::path dir) {
    std::lock_guard lock(g_mutex);
    g_dir = std::move(dir);
    g_set = true;
}

}  // namespace engine::Paths
