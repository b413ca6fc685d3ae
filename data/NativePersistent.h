#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Files kept beside the persistent data folder.
class NativePersistent {
public:
    // <parent of the data folder>/<uuid>/GameData/<dir>/<filename>; the folder is created.
    // Parts that are absolute or contain ".." are refused (std::invalid_argument): the result
    // always lies below <parent>/<uuid>/GameData.
    static std::filesystem::path PathForFile(std::string_view filename, std::string_view dir,
                                             std::string_view uuid);
    // Creates or overwrites the file. Throws std::ios_base::failure when it cannot.
    static void SaveNativeFile(std::span<const uint8_t> bytes, const std::filesystem::path& path);
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& filePath);
};

}  // namespace game
