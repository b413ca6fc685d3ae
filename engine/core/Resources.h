#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Loads assets by resource path ("Prefabs/HomePage", "Automatic/LevelData") from the game's
// resource folder. Loaded assets are cached weakly: while something holds one, loading the same
// path again gives the same object.
class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file,
                                                        const std::string& resourcePath)>;

    // The folder holding Prefabs/, Sprites/, Automatic/ ...; defaults to $TC_ASSETS_DIR/Resources,
    // else the source tree's assets/Resources, else assets/Resources beside the program.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();

    // A path cut before its first "." (an extension and no extension give the same key).
    static std::string Normalize(std::string_view path);

    template <class T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadAsset(T::kAssetType, path));
    }
    static std::shared_ptr<Asset> LoadAsset(std::string_view type, std::string_view path);
    // Loads in steps (for asynchronous loaders); here it completes at once.
    static bool Exists(std::string_view type, std::string_view path);

    // Each asset type names its loader and the file extensions it reads, tried in order.
    static void RegisterLoader(std::string type, std::vector<std::string> extensions,
                               Loader loader);
    static std::optional<std::filesystem::path> FindFile(std::string_view type,
                                                         std::string_view path);
    // Every resource path of that type under a folder ("Prefabs"), sorted.
    static std::vector<std::string> List(std::string_view type, std::string_view folder);

    // Reads a whole file (resource folder or not).
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);
    // Forgets the weak cache (tests).
    static void ClearCache();
    // Number of loads that went to disc (tests check caching on it).
    static size_t DiskLoads();
};

}  // namespace engine
