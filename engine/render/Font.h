#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    float fontSize = 28;  // pixels from line to line before lineSpacing
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Box the text is laid out in (width used for wrapping and alignment, height for vertical
    // alignment and truncation). A width of 0 never wraps. Truncation always keeps the first
    // line: a text never vanishes for want of room.
    Vec2 size{0, 0};
    // Best fit (when above 0 and below fontSize): the text takes the largest whole pixel size
    // down to this one at which it fits the box, and overflows at this size when it never does.
    float minFontSize = 0;
    // With best fit: try one line first, so a short caption shrinks before it wraps.
    bool shrinkBeforeWrap = false;
};

// One glyph of a layout: its rectangle relative to the box's bottom-left (y up) and where it
// sits in the font's atlas.
struct GlyphQuad {
    Rect rect;
    Rect uv;
    uint32_t codepoint = 0;
    int line = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<float> lineWidths;
    Vec2 preferredSize{0, 0};  // the untruncated text's extent
    int lineCount = 0;
    bool truncated = false;     // lines dropped by vertical truncation
    float fontSize = 0;         // the pixel size laid out (best fit may shrink it)
    uint64_t atlasVersion = 0;  // the atlas generation these uvs belong to
};

// A font face rasterised by FreeType into one glyph atlas (white with coverage in alpha, so
// glyphs batch with sprites). Glyphs are added on first use at the pixel size asked for.
// Lines break only at the opportunities of Unicode's line-breaking algorithm (libunibreak).
// When the atlas fills up it is cleared and atlasVersion() changes: layouts made before then
// must be redone.
class Font : public Asset {
    TC_ASSET(Font)
public:
    ~Font() override;
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, int faceIndex = 0);

    // The interface font for a language ("EN_US", "ZH_CN", "ZH_TW", "JA_JP" or BCP 47 tags
    // such as "zh-Hant"). The file comes from the setting "render.font_path" (default the
    // Noto CJK collection, then WenQuanYi Micro Hei); the face follows the language.
    // Null when no font file can be opened.
    static std::shared_ptr<Font> Default(std::string_view language = "EN_US");
    static int FaceForLanguage(std::string_view language);
    static void ClearDefaults();

    TextLayout Layout(std::string_view utf8, const TextSettings& settings);
    Vec2 Measure(std::string_view utf8, float fontSize, float wrapWidth = 0);
    bool HasGlyph(uint32_t codepoint) const;

    const std::shared_ptr<Texture2D>& atlas() const { return m_pAtlas; }
    uint64_t atlasVersion() const { return m_iAtlasVersion; }
    // Uploads glyphs added since the last call (the renderer does it before drawing).
    void FlushAtlas();
    const std::string& familyName() const { return m_sFamily; }

    static std::vector<uint32_t> DecodeUtf8(std::string_view s);

private:
    struct Glyph {
        Rect uv{};
        Vec2 offset{0, 0};  // bitmap's bottom-left relative to the pen on the baseline
        Vec2 size{0, 0};    // 0 for a glyph with no bitmap (a space): it gets no quad
        float advance = 0;
    };
    // Codepoint indices per line, with each line's width, at one pixel size.
    struct Lines {
        std::vector<std::vector<size_t>> lines;
        std::vector<float> widths;
        float ascender = 0, descender = 0;
    };
    struct Impl;
    Font();
    const Glyph* GetGlyph(uint32_t codepoint, int pixelSize);
    // The pen advance without rasterising (best fit measures many sizes).
    float Advance(uint32_t codepoint, int pixelSize);
    void SetPixelSize(size_t face, int pixelSize);
    Lines BreakLines(const std::vector<uint32_t>& cps, const std::vector<bool>& breakBefore,
                     int pixelSize, float wrapWidth);
    // The pixel size to lay out at and whether lines wrap (best fit may shrink or wrap).
    struct SizeChoice {
        int px;
        bool wrap;
        bool bestFit;
    };
    SizeChoice ChooseSize(const std::vector<uint32_t>& cps, const std::vector<bool>& breakBefore,
                          const TextSettings& settings);
    // Places the lines' glyphs in the box by the alignment, truncating when asked.
    void PlaceLines(const std::vector<uint32_t>& cps, const Lines& lines, const SizeChoice& size,
                    const TextSettings& settings, TextLayout& out);
    void ResetAtlas();

    std::unique_ptr<Impl> m_pImpl;
    std::shared_ptr<Texture2D> m_pAtlas;
    std::unordered_map<uint64_t, Glyph> m_mGlyphs;
    std::unordered_map<uint64_t, float> m_mAdvances;
    int m_iPenX = 1, m_iPenY = 1, m_iRowHeight = 0;
    int m_iDirtyMin = 0, m_iDirtyMax = 0;
    uint64_t m_iAtlasVersion = 1;
    std::string m_sFamily;
};

}  // namespace engine
