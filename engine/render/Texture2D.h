#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Math.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// RGBA8 pixels kept on the CPU, row 0 at the bottom (uv (0,0) is the bottom-left corner).
// Writes change the CPU copy only; Apply() marks the changed rows for upload, which happens
// when the renderer next draws with the texture. Works the same headless (nothing uploads).
class Texture2D : public Asset {
    TC_ASSET(Texture2D)
public:
    Texture2D(int width, int height, Color fill = Color::Clear());
    ~Texture2D() override;

    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Clamp;

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    // Row-major block starting at (x, y), `w * h` colours.
    std::vector<Color> GetPixels(int x, int y, int w, int h) const;
    void SetPixels(int x, int y, int w, int h, const std::vector<Color>& colors);
    // Raw RGBA8 access; call Apply() after writing.
    uint8_t* data() { return m_lPixels.data(); }
    const uint8_t* data() const { return m_lPixels.data(); }
    const std::vector<uint8_t>& pixels() const { return m_lPixels; }
    // Copies an RGBA8 block of `w * h` pixels (rows bottom-up) to (x, y).
    void WriteBlock(int x, int y, int w, int h, const uint8_t* rgba);
    void Fill(Color c);
    // Changes the size; the pixels become `fill`.
    void Resize(int width, int height, Color fill = Color::Clear());

    // Queues the changed pixels for upload (all of them, or just rows yMin..yMax-1).
    void Apply();
    void ApplyRows(int yMin, int yMax);

    // PNG encode/decode (rows flipped to and from the file's top-down order).
    std::vector<uint8_t> EncodeToPNG() const;
    // JPEG at `quality` 1..100 (alpha is dropped).
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    bool SavePNG(const std::filesystem::path& file) const;
    // PNG or JPEG bytes; null when they are neither.
    static std::shared_ptr<Texture2D> DecodePNG(const uint8_t* bytes, size_t size);
    static std::shared_ptr<Texture2D> LoadFile(const std::filesystem::path& file);

    // ---- renderer side
    // Uploads pending rows and returns the GL texture name (0 without a GL context).
    unsigned GpuHandle();
    uint64_t contentVersion() const { return m_iVersion; }
    // Forgets the GPU copy (the GL context went away).
    void ReleaseGpu();

private:
    int m_iWidth, m_iHeight;
    std::vector<uint8_t> m_lPixels;
    unsigned m_iGlName = 0;
    unsigned m_iGlGeneration = 0;
    int m_iDirtyMin = 0, m_iDirtyMax = 0;  // rows waiting for upload
    bool m_bNeedsFullUpload = true;
    uint64_t m_iVersion = 1;
    FilterMode m_eUploadedFilter = FilterMode::Bilinear;
    WrapMode m_eUploadedWrap = WrapMode::Clamp;
};

// Loader for "Texture2D" resources (.png).
void RegisterTextureLoader();

}  // namespace engine
