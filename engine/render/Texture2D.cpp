/*
 * Keeps an image as RGBA bytes in memory, rows bottom-up, and mirrors it into a GL texture on
 * demand. Pixel writes touch only the memory copy; Apply or ApplyRows must follow to mark it as
 * changed. The upload itself waits until GpuHandle is called, so several edits between two draws
 * cost one upload. As the memory copy stays complete, the GL texture can be dropped and rebuilt at
 * will. Files are stored top-down, so encoding and decoding flip the rows.
 */
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/core/Resources.h"
#include "engine/log/Log.h"
#include "engine/render/internal/GLContext.h"

namespace engine {
namespace {

// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128. A byte read by
// GetPixel and written back keeps its value.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Callback for stb's writers, which may deliver the output in several chunks; it therefore appends
// and never replaces.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel and the clamping in GetPixel has a valid
// range. The cast to size_t makes the product wider than int.
Texture2D::Texture2D(int width, int height, Color fill)
    : m_iWidth(std::max(1, width)), m_iHeight(std::max(1, height)) {
    m_lPixels.resize(static_cast<size_t>(m_iWidth) * m_iHeight * 4);
    Fill(fill);
}

Texture2D::~Texture2D() {
    ReleaseGpu();
}

// Points outside read the nearest edge pixel: in a texture 4 wide, x = -1 reads column 0 and x = 9
// column 3. Pixel (1, 2) there starts at byte (2 * 4 + 1) * 4 = 36.
Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, m_iWidth - 1);
    y = std::clamp(y, 0, m_iHeight - 1);
    const uint8_t* p = &m_lPixels[(static_cast<size_t>(y) * m_iWidth + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Unlike reads, writes outside are dropped, so a shape drawn over the edge does not smear along
// it.
void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return;
    uint8_t* p = &m_lPixels[(static_cast<size_t>(y) * m_iWidth + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int w, int h) const {
    std::vector<Color> out;
    // A negative size is taken as 0, since converted to size_t it would ask for a huge
    // reservation.
    out.reserve(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

// Colours run row by row from the bottom of the block. Too short a list writes nothing at all;
// extra colours are ignored.
void Texture2D::SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors) {
    if (colors.size() < static_cast<size_t>(std::max(0, w)) * std::max(0, h))
        return;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) SetPixel(x + i, y + j, colors[static_cast<size_t>(j) * w + i]);
}

void Texture2D::WriteBlock(int x, int y, int w, int h, const uint8_t* rgba) {
    for (int j = 0; j < h; ++j) {
        int ty = y + j;
        if (ty < 0 || ty >= m_iHeight)
            continue;
        // Clips the row and skips the same number of source pixels. With x = -2, w = 5 and a wide
        // enough texture, columns 0 to 2 are written from source pixels 2 to 4. The source stride
        // stays w, whatever is clipped.
        int x0 = std::max(0, x), x1 = std::min(m_iWidth, x + w);
        if (x1 <= x0)
            continue;
        std::memcpy(&m_lPixels[(static_cast<size_t>(ty) * m_iWidth + x0) * 4],
                    rgba + (static_cast<size_t>(j) * w + (x0 - x)) * 4,
                    static_cast<size_t>(x1 - x0) * 4);
    }
}

void Texture2D::Fill(Color c) {
    uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    for (size_t i = 0; i < m_lPixels.size(); i += 4) std::memcpy(&m_lPixels[i], px, 4);
}

// The old picture is not kept. A full upload is needed because the GL storage still has the former
// size.
void Texture2D::Resize(int width, int height, Color fill) {
    m_iWidth = std::max(1, width);
    m_iHeight = std::max(1, height);
    m_lPixels.assign(static_cast<size_t>(m_iWidth) * m_iHeight * 4, 0);
    Fill(fill);
    m_bNeedsFullUpload = true;
    ++m_iVersion;
}

void Texture2D::Apply() {
    m_bNeedsFullUpload = true;
    ++m_iVersion;
}

// Marks rows from yMin up to but not including yMax. An empty range after clamping changes
// nothing, not even the version.
void Texture2D::ApplyRows(int yMin, int yMax) {
    yMin = std::clamp(yMin, 0, m_iHeight);
    yMax = std::clamp(yMax, 0, m_iHeight);
    if (yMax <= yMin)
        return;
    // Equal bounds mean nothing is pending. Otherwise one range covers both: rows 2 to 5 and then
    // 8 to 10 become 2 to 10, and the rows between are uploaded too.
    if (m_iDirtyMax <= m_iDirtyMin) {
        m_iDirtyMin = yMin;
        m_iDirtyMax = yMax;
    } else {
        m_iDirtyMin = std::min(m_iDirtyMin, yMin);
        m_iDirtyMax = std::max(m_iDirtyMax, yMax);
    }
    ++m_iVersion;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    std::vector<uint8_t> out;
    // PNG rows run top-down; ours bottom-up: hand stb the last row with a negative stride.
    const uint8_t* last = m_lPixels.data() + static_cast<size_t>(m_iHeight - 1) * m_iWidth * 4;
    // For a texture 2 wide and 3 high, stb starts at byte 16 and steps by -8, reading rows 2, 1,
    // 0.
    stbi_write_png_to_func(AppendBytes, &out, m_iWidth, m_iHeight, 4, last, -m_iWidth * 4);
    return out;
}

// JPEG has no alpha, so it is dropped without blending: transparent pixels show their stored
// colour. The rows are flipped while copying to three channels.
std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    std::vector<uint8_t> out;
    if (m_iWidth <= 0 || m_iHeight <= 0)
        return out;
    std::vector<uint8_t> rgb(static_cast<size_t>(m_iWidth) * m_iHeight * 3);
    for (int y = 0; y < m_iHeight; ++y)
        for (int x = 0; x < m_iWidth; ++x) {
            const uint8_t* src =
                m_lPixels.data() + (static_cast<size_t>(m_iHeight - 1 - y) * m_iWidth + x) * 4;
            uint8_t* dst = rgb.data() + (static_cast<size_t>(y) * m_iWidth + x) * 3;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    stbi_write_jpg_to_func(AppendBytes, &out, m_iWidth, m_iHeight, 3, rgb.data(),
                           std::clamp(quality, 1, 100));
    return out;
}

bool Texture2D::SavePNG(const std::filesystem::path& file) const {
    auto bytes = EncodeToPNG();
    if (bytes.empty())
        return false;
    std::error_code ec;
    // An error here is not reported by itself; if the folder is missing, opening the file fails
    // and the stream's state gives false.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

std::shared_ptr<Texture2D> Texture2D::DecodePNG(const uint8_t* bytes, size_t size) {
    int w = 0, h = 0, n = 0;
    // Asks for four channels whatever the file holds, so an image without alpha comes out opaque.
    stbi_uc* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, 4);
    if (!px)
        return nullptr;
    auto tex = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(tex->data() + static_cast<size_t>(h - 1 - y) * w * 4,
                    px + static_cast<size_t>(y) * w * 4, static_cast<size_t>(w) * 4);
    stbi_image_free(px);
    return tex;
}

// Returns null both for an unreadable file and for one that cannot be decoded.
std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::filesystem::path& file) {
    auto bytes = Resources::ReadFile(file);
    if (!bytes)
        return nullptr;
    return DecodePNG(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
}

// Returns the GL name, or 0 without a context, after bringing the texture up to date. It leaves
// the texture bound to the active unit.
unsigned Texture2D::GpuHandle() {
    if (!gl::ContextAlive())
        return 0;
    // A name from an earlier context means nothing in this one and may even belong to another
    // texture, so it is forgotten, not deleted.
    if (m_iGlName && m_iGlGeneration != gl::ContextGeneration())
        m_iGlName = 0;
    bool fresh = m_iGlName == 0;
    if (fresh) {
        glGenTextures(1, &m_iGlName);
        m_iGlGeneration = gl::ContextGeneration();
    }
    glBindTexture(GL_TEXTURE_2D, m_iGlName);
    // A new GL texture must have its filter set, as the default minifying filter expects mipmaps
    // and none are made here.
    if (fresh || m_eUploadedFilter != filterMode || m_eUploadedWrap != wrapMode) {
        GLint f = filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wr = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wr);
        m_eUploadedFilter = filterMode;
        m_eUploadedWrap = wrapMode;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh || m_bNeedsFullUpload) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_iWidth, m_iHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     m_lPixels.data());
        m_bNeedsFullUpload = false;
        // The full upload included any pending rows.
        m_iDirtyMin = m_iDirtyMax = 0;
    } else if (m_iDirtyMax > m_iDirtyMin) {
        // Whole rows lie next to each other in memory, so one pointer is enough: with width 8 and
        // rows 2 to 5, three rows are sent from byte 64.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_iDirtyMin, m_iWidth, m_iDirtyMax - m_iDirtyMin,
                        GL_RGBA, GL_UNSIGNED_BYTE,
                        m_lPixels.data() + static_cast<size_t>(m_iDirtyMin) * m_iWidth * 4);
        m_iDirtyMin = m_iDirtyMax = 0;
    }
    return m_iGlName;
}

void Texture2D::ReleaseGpu() {
    // Deleting needs the context that made the name; without one the name is just forgotten.
    if (m_iGlName && gl::ContextAlive() && m_iGlGeneration == gl::ContextGeneration())
        glDeleteTextures(1, &m_iGlName);
    m_iGlName = 0;
    // The next GpuHandle then rebuilds the texture from the memory copy.
    m_bNeedsFullUpload = true;
}

void RegisterTextureLoader() {
    Resources::RegisterLoader("Texture2D", {".png"},
                              [](const std::filesystem::path& file, const std::string&) {
                                  auto tex = Texture2D::LoadFile(file);
                                  if (!tex)
                                      log::Warn("Texture2D: cannot decode {}", file.string());
                                  // A null texture stays null through the cast, so a failed decode
                                  // is passed on as null.
                                  return std::static_pointer_cast<Asset>(tex);
                              });
}

}  // namespace engine
