#pragma once

#include <filesystem>

namespace engine {

// The persistent data folder: the settings store, saved atlases and downloads live here.
// $TIDYCROWN_DATA_DIR, else $XDG_DATA_HOME/tidycrown, else ~/.local/share/tidycrown; the program's
// --data-dir and the test world set it explicitly.
namespace Paths {
const std::filesystem::path& DataDir();
void SetDataDir(std::filesystem::path dir);
}  // namespace Paths

}  // namespace engine
