#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/atlas/DynamicAtlas.h"

namespace atlas {

// How atlases of one image class are made.
struct AtlasConfig {
    int ClassId = 0;
    int Width = DynamicAtlas::kDefaultSize;
    int Height = DynamicAtlas::kDefaultSize;
    std::string Name;
    FreeRectChoiceHeuristic Method = FreeRectChoiceHeuristic::RectBestShortSideFit;

    AtlasConfig() = default;
    AtlasConfig(int width, int height, std::string name, int id, FreeRectChoiceHeuristic method)
        : ClassId(id), Width(width), Height(height), Name(std::move(name)), Method(method) {}
};

// The list of atlas files kept in the settings store: {"files":[{"name":…,"path":…},…]}.
struct MultiAtlasFiles {
    std::vector<DynamicAtlas::FileInfo> files;

    std::string ToJson() const;
    // Throws on text that is not such a list.
    static MultiAtlasFiles FromJson(std::string_view text);
};

// Many atlases as one store of named images. Each image goes into an atlas of its class, the
// newest atlas of the class first; a new atlas opens when all of them refuse the image.
// Main thread only, apart from Instance.
class MultiAtlas {
public:
    static constexpr int kDefaultWidth = 2048;
    static constexpr int kDefaultHeight = 2048;
    static constexpr const char* kDefaultName = "MultiAtlas";
    static constexpr FreeRectChoiceHeuristic kDefaultMethod =
        FreeRectChoiceHeuristic::RectBestShortSideFit;

    // Created on first use. References to a replaced instance are no longer valid.
    static MultiAtlas& Instance();
    static void SetInstance(std::unique_ptr<MultiAtlas> instance);

    MultiAtlas();
    MultiAtlas(const MultiAtlas&) = delete;
    MultiAtlas& operator=(const MultiAtlas&) = delete;

    const std::vector<std::shared_ptr<DynamicAtlas>>& atlasList() const { return m_lAtlasList; }
    const std::vector<AtlasConfig>& atlasConfigs() const { return m_lAtlasConfigs; }
    const std::unordered_map<std::string, std::shared_ptr<DynamicAtlas>>& textureAtlasMap() const {
        return m_oTextureAtlasMap;
    }

    AtlasConfig GetAtlasConfig(int classid);
    // Adds a configuration for a new class; for a known class changes only what is given:
    // sizes above 0, a name not empty, a class id above 0, a method other than None.
    // A new class without a positive size and a name is refused (std::invalid_argument).
    void UpdateAtlasConfig(int width, int height, std::string_view name, int classid,
                           FreeRectChoiceHeuristic method);
    std::shared_ptr<DynamicAtlas> NewAtlas(int classid);
    std::shared_ptr<DynamicAtlas> NewAtlas(int width, int height, std::string_view name,
                                           int classid, FreeRectChoiceHeuristic method);

    // True when placed in an existing atlas (or already known); false when a new atlas had to
    // be opened for it, or when it fits not even a fresh atlas (then nothing is kept of it).
    bool InsertTexture(const engine::Texture2D& source, int classid);
    bool InsertTexture(std::string_view name, const engine::Texture2D& source, int classid);
    bool DeleteTexture(std::string_view name);
    bool RandomDeleteTexture();
    std::string GetRandomName();
    std::optional<DynamicAtlas::SourceInfo> GetTextureInfo(std::string_view name);

    // Maps the atlas's images and puts it first; refused (nothing changes) when one of its
    // image names is already mapped. An atlas whose name is taken is renamed as NewAtlas names.
    bool AddAtlas(std::shared_ptr<DynamicAtlas> atlas);
    void ApplyAtlas();
    void AtlasDelete(std::string_view name, std::string_view path = {});
    void ClearAtlas(int classid, std::string_view path = {});

    // Saves every atlas into `path` (the default folder when empty) and keeps the file list
    // in the settings store under `key`. An atlas that cannot be written is logged and left
    // out of the list.
    void SaveOnDisk(std::string_view key, std::string_view path = {});
    // Loads the atlases listed under `key`. A corrupt atlas is skipped; the first missing one
    // ends the list.
    void LoadFromDisk(std::string_view key);

    void SetRandomSeed(uint32_t seed) { m_oRandom.seed(seed); }

private:
    static std::string FolderOr(std::string_view path);
    bool NameInList(std::string_view name) const;
    std::string UniqueName(std::string_view name) const;
    void UnmapAtlas(const DynamicAtlas* atlas);

    std::vector<std::shared_ptr<DynamicAtlas>> m_lAtlasList;  // newest first
    std::vector<AtlasConfig> m_lAtlasConfigs;
    std::unordered_map<std::string, std::shared_ptr<DynamicAtlas>> m_oTextureAtlasMap;
    std::mt19937 m_oRandom;

    static std::mutex _instanceLock;
};

}  // namespace atlas
