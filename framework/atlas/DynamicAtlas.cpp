/*
 * Packs many small images into one texture and keeps the result on disk as a PNG with a JSON
 * description. Insert gets a place from the packer, Write copies the pixels there and marks the
 * touched rows, and Apply later uploads those rows; Get and Save call Apply first. The packer's
 * usedRectData is the list of placed images, and lookups by name scan it. Load restores the
 * packer's lists from the JSON instead of packing again, so it checks the values before it builds
 * on them.
 */
#include "framework/atlas/DynamicAtlas.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "engine/core/JsonGuard.h"
#include "engine/core/Paths.h"
#include "engine/core/Resources.h"
#include "engine/log/Log.h"

namespace atlas {
namespace {

using engine::Texture2D;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The keys must stay in step with RectFromJson, which reads them back.
Json RectToJson(const engine::Rect& r) {
    return Json{{"x", r.x}, {"y", r.y}, {"width", r.width}, {"height", r.height}};
}

// Whole, finite and inside [0, limit] for the position and the far edge.
bool RectInside(const engine::Rect& r, int binWidth, int binHeight) {
    // isfinite comes first so that NaN and infinity are refused. Zero passes here; Load asks for a
    // positive size itself where it needs one.
    for (float v : {r.x, r.y, r.width, r.height})
        if (!std::isfinite(v) || v != std::floor(v) || v < 0)
            return false;
    // The far edge may touch the bin's border: in a bin 256 wide, x 200 with width 56 passes and
    // width 57 does not.
    return r.x + r.width <= binWidth && r.y + r.height <= binHeight;
}

// Width and height from a PNG file's header (signature, then the IHDR chunk), without decoding.
std::optional<std::pair<int64_t, int64_t>> PngSize(const std::string& file) {
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width at 16 and height at 20, 4
    // bytes each. A shorter file fails the read.
    unsigned char h[24] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), h) ||
        !std::equal(h + 12, h + 16, "IHDR"))
        return std::nullopt;
    // PNG stores numbers with the high byte first: 00 00 08 00 gives 8 << 8 = 2048. Widening to 64
    // bits before the shift keeps a high first byte from overflowing into the sign.
    auto be32 = [&](int at) {
        return int64_t{h[at]} << 24 | int64_t{h[at + 1]} << 16 | int64_t{h[at + 2]} << 8 |
               h[at + 3];
    };
    return std::pair{be32(16), be32(20)};
}

// at() and get() throw on a missing key or a wrong type; Load catches that and reports the file as
// corrupt.
engine::Rect RectFromJson(const Json& j) {
    return engine::Rect{j.at("x").get<float>(), j.at("y").get<float>(), j.at("width").get<float>(),
                        j.at("height").get<float>()};
}

// Writes beside the target and renames over it, so a failed write leaves the old file whole.
void WriteFileReplacing(const std::string& file, const void* bytes, size_t size) {
    std::string tmp = file + ".tmp";
    {
        // The inner scope closes the stream before the rename, since some platforms will not
        // rename an open file.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        // Without the flush, a write error such as a full disk could stay hidden in the buffer
        // until after the test below.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            throw std::runtime_error("cannot write atlas file " + file);
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw std::runtime_error("cannot write atlas file " + file);
    }
}

// Derives from std::runtime_error so that one catch in Load handles it together with JSON errors
// and a refused name.
struct Corrupt : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace

void ValidateAtlasName(std::string_view name) {
    // The explicit length 3 is needed because the set contains a NUL, at which a plain C string
    // would end.
    bool bad = name.empty() || name == "." || name == ".." ||
               name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (bad)
        throw std::invalid_argument("atlas name \"" + std::string(name) +
                                    "\" is not a plain file name (no path separators, not "
                                    "empty, \".\" or \"..\")");
}

// ---- SourceInfo, FileInfo

std::shared_ptr<engine::Sprite> DynamicAtlas::SourceInfo::GetSprite(engine::Vec2 pivot) const {
    // The sprite draws from the shared atlas texture, limited to Rect, and carries the image's
    // name as its path.
    auto sprite = engine::Sprite::Create(Texture, Rect, pivot);
    sprite->SetPath(Name);
    return sprite;
}

DynamicAtlas::FileInfo::FileInfo(std::string n, std::string p)
    : name(std::move(n)), path(std::move(p)) {
    ValidateAtlasName(name);
}

std::string DynamicAtlas::FileInfo::DefaultPath() {
    return (engine::Paths::DataDir() / "DynamicAtlases").string() + "/";
}

// The fields are public and the default constructor checks nothing, so the name is tested again
// each time a file name is formed.
std::string DynamicAtlas::FileInfo::TextureFile() const {
    ValidateAtlasName(name);
    return path + name + kTextureExtension;
}

std::string DynamicAtlas::FileInfo::DataFile() const {
    ValidateAtlasName(name);
    return path + name + kDataExtension;
}

// ---- DynamicAtlas

DynamicAtlas::DynamicAtlas(int size, std::string name, int classid)
    : DynamicAtlas(size, size, std::move(name), classid,
                   FreeRectChoiceHeuristic::RectBestShortSideFit) {}

DynamicAtlas::DynamicAtlas(int width, int height, std::string name, int classid,
                           FreeRectChoiceHeuristic method)
    : m_sName(std::move(name)),
      m_iClassID(classid),
      m_iWidth(width),
      m_iHeight(height),
      m_eMethod(method) {
    // The name becomes the texture's path, from which Save forms the file names, so a bad one is
    // refused before anything is built.
    ValidateAtlasName(m_sName);
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("atlas size " + std::to_string(width) + " x " +
                                    std::to_string(height) + " must be positive");
    m_pTexture = NewTexture(width, height, m_sName);
    m_oRectsPack.Init(width, height, false);
}

std::shared_ptr<Texture2D> DynamicAtlas::NewTexture(int width, int height,
                                                    const std::string& name) const {
    auto tex = std::make_shared<Texture2D>(width, height, engine::Color::Clear());
    tex->SetPath(name);
    return tex;
}

bool DynamicAtlas::Insert(const Texture2D& source) {
    return Insert(source.path(), source);
}

bool DynamicAtlas::Insert(std::string_view name, const Texture2D& source) {
    // A name already placed counts as success and the new pixels are ignored; to change an image,
    // Delete it first.
    for (const RectData& d : m_oRectsPack.usedRectData)
        if (d.texName == name)
            return true;
    // The packer's rect goes straight to Write, which copies nothing and returns false when its
    // height is 0.
    engine::Rect rect = m_oRectsPack.Insert(name, source.width(), source.height(), m_eMethod);
    return Write(source, rect);
}

bool DynamicAtlas::Write(const Texture2D& source, const engine::Rect& rect) {
    if (rect.height == 0)
        return false;
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    // Clipped to rect, so a source larger than its place never spills onto a neighbour.
    int w = std::min(source.width(), static_cast<int>(rect.width));
    int h = std::min(source.height(), static_cast<int>(rect.height));
    if (w > 0) {
        const uint8_t* src = source.data();
        // Copied row by row because w may be less than the source's width, while the source still
        // advances by its full row of 4 bytes a pixel: in a source 100 wide, row 3 starts at byte
        // 1200.
        for (int j = 0; j < h; ++j)
            m_pTexture->WriteBlock(x, y + j, w, 1,
                                   src + static_cast<size_t>(j) * source.width() * 4);
    }
    MarkDirty(y, y + h);
    return true;
}

// Keeps one half-open band of rows covering all writes since the last upload: 10 to 20 and then 50
// to 60 become 10 to 60, with the untouched rows between them included. A maximum not above the
// minimum means the band is empty.
void DynamicAtlas::MarkDirty(int yMin, int yMax) {
    m_bIsApplied = false;
    if (yMax <= yMin)
        return;
    if (m_iDirtyMax <= m_iDirtyMin) {
        m_iDirtyMin = yMin;
        m_iDirtyMax = yMax;
    } else {
        m_iDirtyMin = std::min(m_iDirtyMin, yMin);
        m_iDirtyMax = std::max(m_iDirtyMax, yMax);
    }
}

bool DynamicAtlas::Delete(std::string_view name) {
    auto& used = m_oRectsPack.usedRectData;
    auto it = std::find_if(used.begin(), used.end(),
                           [&](const RectData& d) { return d.texName == name; });
    if (it == used.end())
        return false;
    // The rect is copied and the blank image made before the packer's Delete, after which `it`
    // must not be used.
    engine::Rect rect = it->texRect;
    auto blank =
        NewTexture(static_cast<int>(rect.width), static_cast<int>(rect.height), std::string(name));
    m_oRectsPack.Delete(name);
    // Removing the last image starts over with a fresh texture and packer, so there is no need to
    // blank the old place.
    if (m_oRectsPack.usedRectData.empty())
        return ClearRect();
    return Write(*blank, rect);
}

bool DynamicAtlas::ClearRect() {
    if (!m_oRectsPack.usedRectData.empty())
        return false;
    // The old texture is replaced, not wiped, so a SourceInfo handed out earlier still shares the
    // old one with its pixels.
    m_pTexture = NewTexture(m_iWidth, m_iHeight, m_sName);
    m_oRectsPack.ClearAllRect();
    m_bIsApplied = false;
    m_iDirtyMin = m_iDirtyMax = 0;
    return true;
}

// Both names have to change together: m_sName goes into the JSON and onto the texture made by
// ClearRect, while the texture's path names the files of a default Save. The check comes first, so
// a refused name changes nothing. Files already saved keep their old name.
void DynamicAtlas::Rename(std::string name) {
    ValidateAtlasName(name);
    m_sName = std::move(name);
    m_pTexture->SetPath(m_sName);
}

// Uploads the whole dirty band in one call and then empties it, so calling again without new
// writes costs nothing.
void DynamicAtlas::Apply() {
    if (m_bIsApplied)
        return;
    if (m_iDirtyMax > m_iDirtyMin)
        m_pTexture->ApplyRows(m_iDirtyMin, m_iDirtyMax);
    m_iDirtyMin = m_iDirtyMax = 0;
    m_bIsApplied = true;
}

DynamicAtlas::SourceInfo DynamicAtlas::MakeInfo(const RectData& data) const {
    SourceInfo info;
    info.Name = data.texName;
    info.Rect = data.texRect;
    info.Texture = m_pTexture;
    float tw = static_cast<float>(m_pTexture->width());
    float th = static_cast<float>(m_pTexture->height());
    // Texture coordinates are fractions of the atlas: in a texture 2048 wide, an image at x 512
    // with width 256 gets offset 0.25 and tiling 0.125.
    info.UvOffset = {data.texRect.x / tw, data.texRect.y / th};
    info.Tilling = {data.texRect.width / tw, data.texRect.height / th};
    return info;
}

std::optional<DynamicAtlas::SourceInfo> DynamicAtlas::Get(std::string_view name) {
    Apply();
    for (const RectData& d : m_oRectsPack.usedRectData)
        if (d.texName == name)
            return MakeInfo(d);
    return std::nullopt;
}

DynamicAtlas::SourceInfo DynamicAtlas::Get(int index) {
    Apply();
    const auto& used = m_oRectsPack.usedRectData;
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index.
    if (index < 0 || index >= static_cast<int>(used.size()))
        throw std::out_of_range("atlas image index " + std::to_string(index) + " is outside the " +
                                std::to_string(used.size()) + " placed images");
    return MakeInfo(used[static_cast<size_t>(index)]);
}

engine::Rect DynamicAtlas::Rect() const {
    return engine::Rect{0, 0, static_cast<float>(m_pTexture->width()),
                        static_cast<float>(m_pTexture->height())};
}

// Load reads these same keys, so a change here needs one there. The free rectangles are stored
// because Load does not work them out from the placed images, and Method is stored as a number,
// which makes the enum's values part of the file format.
std::string DynamicAtlas::ToJson() const {
    Json used = Json::array();
    for (const RectData& d : m_oRectsPack.usedRectData)
        used.push_back(Json{{"texRect", RectToJson(d.texRect)}, {"texName", d.texName}});
    Json free = Json::array();
    for (const engine::Rect& r : m_oRectsPack.freeRectangles) free.push_back(RectToJson(r));
    Json j{{"Name", m_sName},
           {"classID", m_iClassID},
           {"Width", m_iWidth},
           {"Height", m_iHeight},
           {"Method", static_cast<int>(m_eMethod)},
           {"rectsPack", Json{{"binWidth", m_oRectsPack.binWidth},
                              {"binHeight", m_oRectsPack.binHeight},
                              {"allowRotations", m_oRectsPack.allowRotations},
                              {"usedRectData", std::move(used)},
                              {"freeRectangles", std::move(free)}}}};
    return j.dump();
}

DynamicAtlas::FileInfo DynamicAtlas::Save(const std::optional<FileInfo>& given) {
    FileInfo info = given ? *given : FileInfo(TextureName(), FileInfo::DefaultPath());
    // Both file names are formed first, so an invalid name throws before a folder is created.
    std::string textureFile = info.TextureFile();
    std::string dataFile = info.DataFile();
    fs::path folder = fs::path(textureFile).parent_path();
    std::error_code ec;
    if (!folder.empty())
        fs::create_directories(folder, ec);
    engine::log::Info("DynamicAtlas: saving into {}", folder.string());
    Apply();
    std::vector<uint8_t> png = m_pTexture->EncodeToPNG();
    if (png.empty())
        throw std::runtime_error("cannot encode atlas texture " + textureFile);
    WriteFileReplacing(textureFile, png.data(), png.size());
    std::string json = ToJson();
    WriteFileReplacing(dataFile, json.data(), json.size());
    return info;
}

std::shared_ptr<DynamicAtlas> DynamicAtlas::Load(const FileInfo& info, LoadStatus* status) {
    auto report = [&](LoadStatus s) {
        if (status)
            *status = s;
    };
    std::string textureFile = info.TextureFile();
    std::string dataFile = info.DataFile();
    std::error_code ec;
    // The error_code overloads do not throw, so a path that cannot be examined counts as missing,
    // as does a folder of that name.
    if (!fs::is_regular_file(textureFile, ec) || !fs::is_regular_file(dataFile, ec)) {
        report(LoadStatus::Missing);
        return nullptr;
    }

    // The default constructor is private, out of reach of std::make_shared. The atlas has no
    // texture until the last step, so it must not be handed out earlier.
    std::shared_ptr<DynamicAtlas> atlas(new DynamicAtlas());
    try {
        auto text = engine::Resources::ReadFile(dataFile);
        if (!text)
            throw Corrupt("cannot read the file");
        if (!engine::JsonDepthWithin(*text))
            throw Corrupt("nested too deep");
        Json j = Json::parse(*text);
        atlas->m_sName = j.at("Name").get<std::string>();
        // A cleared atlas names its new texture, and so its files, after Name.
        ValidateAtlasName(atlas->m_sName);
        atlas->m_iClassID = j.at("classID").get<int>();
        atlas->m_iWidth = j.at("Width").get<int>();
        atlas->m_iHeight = j.at("Height").get<int>();
        int method = j.at("Method").get<int>();
        // Checked while still an int, so that no unknown value is ever cast to the enum.
        if (!IsKnownHeuristic(method))
            throw Corrupt("unknown Method " + std::to_string(method));
        atlas->m_eMethod = static_cast<FreeRectChoiceHeuristic>(method);
        if (atlas->m_iWidth <= 0 || atlas->m_iHeight <= 0)
            throw Corrupt("size is not positive");

        const Json& pack = j.at("rectsPack");
        MaxRectsBinPack& p = atlas->m_oRectsPack;
        p.binWidth = pack.at("binWidth").get<int>();
        p.binHeight = pack.at("binHeight").get<int>();
        p.allowRotations = pack.at("allowRotations").get<bool>();
        if (p.allowRotations)
            throw Corrupt("allowRotations is set, but images are only ever written upright");
        // The bin may be smaller than the atlas but never larger, so a rect inside the bin is also
        // inside the texture.
        if (p.binWidth <= 0 || p.binHeight <= 0 || p.binWidth > atlas->m_iWidth ||
            p.binHeight > atlas->m_iHeight)
            throw Corrupt("bin size does not fit the atlas");
        for (const Json& d : pack.at("usedRectData")) {
            RectData data{RectFromJson(d.at("texRect")), d.at("texName").get<std::string>()};
            // A placed image must have an area, whereas the free rectangles below may have zero
            // width or height.
            if (!RectInside(data.texRect, p.binWidth, p.binHeight) || data.texRect.width <= 0 ||
                data.texRect.height <= 0)
                throw Corrupt("image \"" + data.texName + "\" lies outside the bin");
            p.usedRectData.push_back(std::move(data));
        }
        for (const Json& r : pack.at("freeRectangles")) {
            engine::Rect rect = RectFromJson(r);
            if (!RectInside(rect, p.binWidth, p.binHeight))
                throw Corrupt("a free rectangle lies outside the bin");
            p.freeRectangles.push_back(rect);
        }
    } catch (const std::exception& e) {
        engine::log::Warn("DynamicAtlas: skipping corrupt atlas data file {}: {}", dataFile,
                          e.what());
        report(LoadStatus::Corrupt);
        return nullptr;
    }

    // The size comes from the header first: decoding allocates what the file declares, and a
    // stored atlas is never larger than kMaxStoredSide on a side.
    auto declared = PngSize(textureFile);
    // The null test must come first, as the later ones read through `declared`. At the limit, 8192
    // x 8192 at 4 bytes a pixel already takes 268,435,456 bytes.
    if (!declared || declared->first != atlas->m_iWidth || declared->second != atlas->m_iHeight ||
        atlas->m_iWidth > kMaxStoredSide || atlas->m_iHeight > kMaxStoredSide) {
        engine::log::Warn(
            "DynamicAtlas: skipping atlas whose texture file {} declares {} in its header, for "
            "{} x {} (at most {} a side)",
            textureFile,
            declared ? std::to_string(declared->first) + " x " + std::to_string(declared->second)
                     : std::string("no PNG size"),
            atlas->m_iWidth, atlas->m_iHeight, kMaxStoredSide);
        report(LoadStatus::Corrupt);
        return nullptr;
    }
    auto texture = Texture2D::LoadFile(textureFile);
    if (!texture) {
        engine::log::Warn("DynamicAtlas: skipping atlas with corrupt texture file {}", textureFile);
        report(LoadStatus::Corrupt);
        return nullptr;
    }
    // The decoded size is compared as well, because the rects were checked against the size in the
    // JSON while MakeInfo divides by the texture's real size.
    if (texture->width() != atlas->m_iWidth || texture->height() != atlas->m_iHeight) {
        engine::log::Warn(
            "DynamicAtlas: skipping atlas whose texture file {} is {} x {}, not {} x {}",
            textureFile, texture->width(), texture->height(), atlas->m_iWidth, atlas->m_iHeight);
        report(LoadStatus::Corrupt);
        return nullptr;
    }
    // Named after the file that was loaded, not the Name in the JSON, so a Save without arguments
    // uses the same file name again.
    texture->SetPath(info.name);
    atlas->m_pTexture = std::move(texture);
    atlas->m_bIsApplied = false;
    report(LoadStatus::Loaded);
    return atlas;
}

bool DynamicAtlas::DeleteFile(const FileInfo& info) {
    std::string textureFile = info.TextureFile();
    std::string dataFile = info.DataFile();
    std::error_code ec;
    bool texture = fs::exists(textureFile, ec);
    bool data = fs::exists(dataFile, ec);
    if (!texture && !data)
        return false;
    // Either file may be absent, which remove with an error_code accepts quietly. True means that
    // at least one of them was found.
    fs::remove(textureFile, ec);
    fs::remove(dataFile, ec);
    return true;
}

}  // namespace atlas
