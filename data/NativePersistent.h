#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture2D;
class Sprite;
}  // namespace engine

namespace game {

// Files kept beside the persistent data folder.
class NativePersistent {
public:
    // <parent of the data folder>/<uuid>/GameData/<dir>/<filename>; the folder is created. On
    // iOS the base is <the data folder less its last 5 characters, cut before its last
    // "/">/Documents instead.
    // Parts that are absolute or contain ".." are refused (std::invalid_argument): the result
    // always lies below <parent>/<uuid>/GameData.
    static std::filesystem::path PathForFile(std::string_view filename, std::string_view dir,
                                             std::string_view uuid);
    // Creates or overwrites the file. Throws std::ios_base::failure when it cannot.
    static void SaveNativeFile(std::span<const uint8_t> bytes, const std::filesystem::path& path);
    static std::vector<uint8_t> ReadFile(const std::filesystem::path& filePath);

    // Encodes the image as JPEG now, writes it on a worker thread and then calls `done` on the
    // main thread (with whether the file was written).
    static void SaveNativeFile(const engine::Texture2D& image, const std::filesystem::path& path,
                               std::function<void(bool)> done = {});
    // The image in the file (PNG or JPEG); null when anything fails.
    static std::shared_ptr<engine::Texture2D> GetNativeFile(const std::filesystem::path& path);
    // A sprite over the whole image, pivot at the lower-left corner; null when anything fails.
    static std::shared_ptr<engine::Sprite> GetSprite(const std::filesystem::path& path);
};

}  // namespace game
