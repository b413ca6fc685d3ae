#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/atlas/MaxRectsBinPack.h"

namespace atlas {

// Refuses (std::invalid_argument) a name that cannot be a file name inside the atlas folder:
// empty, "." or "..", or holding a path separator or a NUL.
void ValidateAtlasName(std::string_view name);

// One atlas texture (RGBA8, no mipmaps) with its packer. Images are copied in once on insert
// and uploaded lazily: any number of inserts cost one upload, made when a sprite, a lookup or
// a save needs the pixels. Atlas files live in the data folder's "DynamicAtlases/".
class DynamicAtlas {
public:
    // What a caller gets for one placed image.
    struct SourceInfo {
        std::string Name;
        engine::Rect Rect;  // atlas pixels, origin bottom-left
        std::shared_ptr<engine::Texture2D> Texture;
        engine::Vec2 UvOffset{0, 0};
        engine::Vec2 Tilling{0, 0};

        std::shared_ptr<engine::Sprite> GetSprite(engine::Vec2 pivot) const;
        std::shared_ptr<engine::Sprite> GetSprite() const { return GetSprite({0.5f, 0.5f}); }
    };

    // Where an atlas is stored: path + name + ".png" and path + name + ".json"; the path ends
    // with a separator. The name is checked by ValidateAtlasName when a file is formed.
    struct FileInfo {
        std::string name;
        std::string path;

        FileInfo() = default;
        FileInfo(std::string name, std::string path);
        // The data folder's "DynamicAtlases/" as it is now (tests move the data folder).
        static std::string DefaultPath();
        static constexpr const char* kTextureExtension = ".png";
        static constexpr const char* kDataExtension = ".json";
        std::string TextureFile() const;
        std::string DataFile() const;
    };

    enum class LoadStatus { Loaded, Missing, Corrupt };

    static constexpr int kDefaultSize = 2048;

    DynamicAtlas(int size, std::string name, int classid);
    // Atlas files with a larger side are refused when loaded (four times the default side):
    // their texture would take hundreds of megabytes.
    static constexpr int kMaxStoredSide = 8192;
    DynamicAtlas(int width, int height, std::string name, int classid,
                 FreeRectChoiceHeuristic method);
    DynamicAtlas(const DynamicAtlas&) = delete;
    DynamicAtlas& operator=(const DynamicAtlas&) = delete;

    const std::shared_ptr<engine::Texture2D>& Texture() const { return m_pTexture; }
    // The texture's name, which names the atlas files.
    const std::string& TextureName() const { return m_pTexture->path(); }
    const std::string& Name() const { return m_sName; }
    int classID() const { return m_iClassID; }
    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    FreeRectChoiceHeuristic Method() const { return m_eMethod; }
    const MaxRectsBinPack& rectsPack() const { return m_oRectsPack; }
    bool IsApplied() const { return m_bIsApplied; }

    // Places `source` under its name (the texture's path). True when placed or already there.
    bool Insert(const engine::Texture2D& source);
    bool Insert(std::string_view name, const engine::Texture2D& source);
    // Copies the source's pixels to rect's position; false when rect has height 0.
    bool Write(const engine::Texture2D& source, const engine::Rect& rect);
    // Frees the image's place and blanks its pixels; false when no image has that name.
    bool Delete(std::string_view name);
    // A new blank texture and an empty packer; false while any image is placed.
    bool ClearRect();
    void Apply();
    // Gives the atlas and its texture (which names its files) a new name.
    void Rename(std::string name);

    std::optional<SourceInfo> Get(std::string_view name);
    // Placement order; std::out_of_range outside the list.
    SourceInfo Get(int index);
    SourceInfo operator[](int index) { return Get(index); }

    const std::vector<RectData>& GetRectLists() const { return m_oRectsPack.usedRectData; }
    int Lenght() const { return static_cast<int>(m_oRectsPack.usedRectData.size()); }
    float Occupancy() const { return m_oRectsPack.Occupancy(); }
    engine::Rect Rect() const;

    // Writes the PNG and the JSON (each through a temporary file, so a failed save leaves the
    // previous files whole); throws std::runtime_error when a file cannot be written.
    FileInfo Save(const std::optional<FileInfo>& info = std::nullopt);
    // Null when a file is missing, or (logged with the file's name) when a file is corrupt or
    // claims what an atlas never holds: a name that is no plain file name, or rotated images.
    static std::shared_ptr<DynamicAtlas> Load(const FileInfo& info, LoadStatus* status = nullptr);
    // False when neither file exists.
    static bool DeleteFile(const FileInfo& info);

    // The atlas data file's JSON text.
    std::string ToJson() const;

private:
    DynamicAtlas() = default;
    SourceInfo MakeInfo(const RectData& data) const;
    void MarkDirty(int yMin, int yMax);
    std::shared_ptr<engine::Texture2D> NewTexture(int width, int height,
                                                  const std::string& name) const;

    std::shared_ptr<engine::Texture2D> m_pTexture;
    std::string m_sName;
    int m_iClassID = 0;
    int m_iWidth = kDefaultSize;
    int m_iHeight = kDefaultSize;
    FreeRectChoiceHeuristic m_eMethod = FreeRectChoiceHeuristic::RectBestShortSideFit;
    MaxRectsBinPack m_oRectsPack;
    bool m_bIsApplied = false;
    int m_iDirtyMin = 0, m_iDirtyMax = 0;  // rows written since the last upload
};

}  // namespace atlas
