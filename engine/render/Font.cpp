/*
 * Lays out UTF-8 text as glyph rectangles over a shared atlas texture. Layout decodes the text,
 * finds where lines may break, picks a pixel size, breaks the lines and then places the glyphs,
 * rasterising each one the first time it is placed at a size. Measuring goes through Advance,
 * which leaves the atlas alone, so sizes can be tried without filling it. New pixels collect in a
 * range of dirty rows that FlushAtlas uploads. A full atlas is wiped and its version raised, which
 * makes earlier glyph positions stale and sends Layout round again.
 */
#include "engine/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <linebreak.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/core/Settings.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 2048;
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kWqy = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Folds case and separators so both tag styles compare alike: "zh-Hant" becomes "ZH_HANT". The
// cast to unsigned char matters because toupper is undefined for negative values.
std::string Upper(std::string_view s) {
    std::string out(s);
    for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::replace(out.begin(), out.end(), '-', '_');
    return out;
}

}  // namespace

// The two vectors run in parallel, so a face pushed to one needs an entry in the other. Faces are
// released before the library, because FT_Done_FreeType destroys the faces it still owns and a
// later FT_Done_Face would touch freed memory.
struct Font::Impl {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;  // the first face that has a glyph draws it
    // The pixel size last set on the face at the same index; 0 means none yet, so the first
    // SetPixelSize goes through.
    std::vector<int> faceSize;
    ~Impl() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library)
            FT_Done_FreeType(library);
    }
};

Font::Font() : m_pImpl(std::make_unique<Impl>()) {}
// Defaulted here, where Impl is complete, because unique_ptr cannot delete the type the header
// only declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file, int faceIndex) {
    // The constructor is private, so make_shared cannot be used. From here on an early return also
    // frees the library and faces through Impl.
    std::shared_ptr<Font> font(new Font());
    if (FT_Init_FreeType(&font->m_pImpl->library) != 0)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(font->m_pImpl->library, file.c_str(), faceIndex, &face) != 0) {
        log::Warn("Font: cannot open {} (face {})", file.string(), faceIndex);
        return nullptr;
    }
    font->m_pImpl->faces.push_back(face);
    font->m_pImpl->faceSize.push_back(0);
    font->m_sFamily = face->family_name ? face->family_name : "";
    // The atlas starts white and fully transparent, so drawing a glyph has to write nothing but
    // alpha.
    font->m_pAtlas = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, Color(1, 1, 1, 0));
    font->m_pAtlas->Apply();
    font->SetPath(file.string());
    return font;
}

// The numbers are positions in the Noto Sans CJK collection: Japanese, Korean, Simplified Chinese,
// Traditional Chinese. The prefix tests accept longer tags, so "zh-Hant-HK" gives 3 while "zh-CN"
// falls through to 2.
int Font::FaceForLanguage(std::string_view language) {
    std::string l = Upper(language);
    if (l.starts_with("JA"))
        return 0;
    if (l.starts_with("KO"))
        return 1;
    if (l == "ZH_TW" || l == "ZH_HK" || l == "ZH_HANT" || l.starts_with("ZH_HANT") || l == "ZH_MO")
        return 3;
    return 2;  // Simplified Chinese face; its Latin letters serve English too
}

namespace {
std::mutex g_defaultsMutex;
std::map<std::string, std::shared_ptr<Font>> g_defaults;
}  // namespace

std::shared_ptr<Font> Font::Default(std::string_view language) {
    // The first non-empty path wins: the setting, then the environment variable, then the Noto
    // collection.
    std::string path;
    if (Settings::IsOpen())
        path = Settings::GetString("render.font_path");
    if (path.empty())
        if (const char* env = std::getenv("TC_FONT_PATH"))
            path = env;
    if (path.empty())
        path = kNotoCjk;
    // Face numbers by language make sense for the Noto collection alone; another file uses its
    // face 0.
    int face = path.ends_with(".ttc") && path.find("NotoSansCJK") != std::string::npos
                   ? FaceForLanguage(language)
                   : 0;
    // Keyed by face rather than language, so "EN_US" and "ZH_CN", both face 2, share one Font and
    // one atlas.
    std::string key = path + "#" + std::to_string(face);
    // Held through loading as well, so two threads asking for the same font cannot both load it.
    std::lock_guard lock(g_defaultsMutex);
    if (auto it = g_defaults.find(key); it != g_defaults.end())
        return it->second;
    auto font = Load(path, face);
    if (!font && path != kWqy)
        font = Load(kWqy, 0);
    if (font && path != kWqy) {
        // A second face for characters the first one lacks.
        FT_Face extra = nullptr;
        if (FT_New_Face(font->m_pImpl->library, kWqy, 0, &extra) == 0) {
            font->m_pImpl->faces.push_back(extra);
            font->m_pImpl->faceSize.push_back(0);
        }
    }
    if (!font)
        log::Error("Font: no usable interface font (tried {} and {})", path, kWqy);
    // A null result is stored too, so a path that failed is not tried again until ClearDefaults.
    g_defaults[key] = font;
    return font;
}

// Fonts still held elsewhere live on through their shared pointers; the next Default call loads a
// new one.
void Font::ClearDefaults() {
    std::lock_guard lock(g_defaultsMutex);
    g_defaults.clear();
}

// Each malformed byte yields one U+FFFD and moves on by a single byte, so decoding picks up again
// at the next valid lead byte.
std::vector<uint32_t> Font::DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 110 (6) means two bytes, 1110 (14)
        // three, 11110 (30) four. A stray continuation byte matches none and gets 0.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask strips the length bits from the lead byte. For E4 BD A0, n is 3 and the mask
        // 0x0F, leaving 4; adding six bits from each following byte gives 0x13D, then 0x4F60.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        bool bad = false;
        for (int k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                bad = true;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (bad) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

bool Font::HasGlyph(uint32_t codepoint) const {
    for (FT_Face f : m_pImpl->faces)
        if (FT_Get_Char_Index(f, codepoint) != 0)
            return true;
    return false;
}

// Clearing the glyph map also ends the life of pointers GetGlyph handed out. The pen restarts at 1
// to leave a blank border.
void Font::ResetAtlas() {
    m_mGlyphs.clear();
    m_mAdvances.clear();
    m_pAtlas->Fill(Color(1, 1, 1, 0));
    m_pAtlas->Apply();
    m_iPenX = m_iPenY = 1;
    m_iRowHeight = 0;
    m_iDirtyMin = m_iDirtyMax = 0;
    ++m_iAtlasVersion;
}

// The returned pointer stays good until ResetAtlas, which a later GetGlyph may trigger, so use it
// before asking for another glyph. A glyph that fails to load is cached empty with no advance and
// is not retried.
const Font::Glyph* Font::GetGlyph(uint32_t cp, int px) {
    // Size in the high half, codepoint in the low: 'A' at 28 pixels is 0x1C00000041. Advance
    // builds the same key.
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    if (auto it = m_mGlyphs.find(key); it != m_mGlyphs.end())
        return &it->second;
    size_t fi = 0;
    FT_UInt index = 0;
    for (; fi < m_pImpl->faces.size(); ++fi)
        if ((index = FT_Get_Char_Index(m_pImpl->faces[fi], cp)) != 0)
            break;
    if (index == 0)
        fi = 0;  // draws the first face's missing-glyph box
    FT_Face face = m_pImpl->faces[fi];
    SetPixelSize(fi, px);
    Glyph g;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // FreeType advances count 64ths of a pixel, so 704 is 11 pixels.
        g.advance = slot->advance.x / 64.0f;
        if (w > 0 && h > 0) {
            // Glyphs fill rows from left to right. With the pen at 2030 a glyph 20 wide would
            // reach 2051, so it opens a new row above the tallest glyph of the current one.
            if (m_iPenX + w + 1 > kAtlasSize) {
                m_iPenX = 1;
                m_iPenY += m_iRowHeight + 1;
                m_iRowHeight = 0;
            }
            // After the reset the pen is back at the first corner, so this glyph becomes the first
            // in the fresh atlas.
            if (m_iPenY + h + 1 > kAtlasSize) {
                log::Warn("Font: glyph atlas of {} is full; starting it again", m_sFamily);
                ResetAtlas();
            }
            int x0 = m_iPenX, y0 = m_iPenY;
            uint8_t* dst = m_pAtlas->data();
            for (int r = 0; r < h; ++r) {
                // Rows are stepped by pitch, not width, since FreeType may pad them.
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
                // FreeType's rows run from the top down and the atlas's from the bottom up, so in
                // a glyph 3 high row 0 lands at y0 + 2.
                int y = y0 + (h - 1 - r);
                for (int c = 0; c < w; ++c)
                    dst[(static_cast<size_t>(y) * kAtlasSize + x0 + c) * 4 + 3] = src[c];
            }
            // The dirty rows are half-open, and max at or below min means none; widening an empty
            // range would wrongly take in row 0.
            if (m_iDirtyMax <= m_iDirtyMin) {
                m_iDirtyMin = y0;
                m_iDirtyMax = y0 + h;
            } else {
                m_iDirtyMin = std::min(m_iDirtyMin, y0);
                m_iDirtyMax = std::max(m_iDirtyMax, y0 + h);
            }
            m_iPenX += w + 1;
            m_iRowHeight = std::max(m_iRowHeight, h);
            float s = 1.0f / kAtlasSize;
            g.uv = {x0 * s, y0 * s, w * s, h * s};
            // bitmap_top measures from the baseline up to the top row, so taking off the height
            // gives the bottom: top 10 and height 14 give -4, a descender.
            g.offset = {static_cast<float>(slot->bitmap_left),
                        static_cast<float>(slot->bitmap_top - h)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
        }
    }
    // Stored last because ResetAtlas above empties the map and would drop an entry made earlier.
    return &m_mGlyphs.emplace(key, g).first->second;
}

void Font::FlushAtlas() {
    if (m_iDirtyMax > m_iDirtyMin)
        m_pAtlas->ApplyRows(m_iDirtyMin, m_iDirtyMax);
    m_iDirtyMin = m_iDirtyMax = 0;
}

// Every size change must go through here, or faceSize would no longer match the face and a needed
// change would be skipped.
void Font::SetPixelSize(size_t face, int px) {
    if (m_pImpl->faceSize[face] == px)
        return;
    FT_Set_Pixel_Sizes(m_pImpl->faces[face], 0, static_cast<FT_UInt>(px));
    m_pImpl->faceSize[face] = px;
}

// Must choose the face exactly as GetGlyph does, or measured widths would differ from the drawn
// text.
float Font::Advance(uint32_t cp, int px) {
    uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
    if (auto it = m_mGlyphs.find(key); it != m_mGlyphs.end())
        return it->second.advance;
    if (auto it = m_mAdvances.find(key); it != m_mAdvances.end())
        return it->second;
    size_t fi = 0;
    FT_UInt index = 0;
    for (; fi < m_pImpl->faces.size(); ++fi)
        if ((index = FT_Get_Char_Index(m_pImpl->faces[fi], cp)) != 0)
            break;
    if (index == 0)
        fi = 0;
    SetPixelSize(fi, px);
    float advance = 0;
    // The same light hinting target as GetGlyph, so both report the same advance; leaving out the
    // render flag skips the bitmap.
    if (FT_Load_Glyph(m_pImpl->faces[fi], index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0)
        advance = m_pImpl->faces[fi]->glyph->advance.x / 64.0f;
    m_mAdvances.emplace(key, advance);
    return advance;
}

namespace {

// The break opportunities of Unicode's line-breaking algorithm: breakBefore[k] says a line may
// start at codepoint k.
std::vector<bool> BreakOpportunities(const std::vector<uint32_t>& cps) {
    static std::once_flag once;
    std::call_once(once, [] { init_linebreak(); });
    std::vector<bool> out(cps.size(), false);
    if (cps.empty())
        return out;
    std::vector<utf32_t> text(cps.begin(), cps.end());
    std::vector<char> brks(cps.size());
    set_linebreaks_utf32(text.data(), text.size(), nullptr, brks.data());
    // The library reports breaks after a character, hence the shift by one. In "a b" the break
    // after the space at 1 sets out[2]; out[0] stays false.
    for (size_t k = 1; k < cps.size(); ++k)
        out[k] = brks[k - 1] == LINEBREAK_ALLOWBREAK || brks[k - 1] == LINEBREAK_MUSTBREAK;
    return out;
}

}  // namespace

// Fills lines greedily with indices into cps, not characters. The result has at least one line,
// even for empty text, and a wrapWidth of 0 leaves newlines as the sole breaks.
Font::Lines Font::BreakLines(const std::vector<uint32_t>& cps, const std::vector<bool>& breakBefore,
                             int px, float wrapWidth) {
    Lines out;
    SetPixelSize(0, px);
    FT_Face face = m_pImpl->faces[0];
    // The first face sets the line metrics even where another face supplies glyphs. FreeType's
    // descender is negative below the baseline, so it is negated.
    out.ascender = face->size->metrics.ascender / 64.0f;
    out.descender = -face->size->metrics.descender / 64.0f;
    out.lines.emplace_back();
    out.widths.push_back(0);
    for (size_t i = 0; i < cps.size(); ++i) {
        uint32_t cp = cps[i];
        // Dropped so that CR LF counts as one line break.
        if (cp == '\r')
            continue;
        if (cp == '\n') {
            out.lines.emplace_back();
            out.widths.push_back(0);
            continue;
        }
        float advance = Advance(cp, px);
        auto& line = out.lines.back();
        // A space never starts a wrap, so spaces may hang past the edge until the next visible
        // character moves on.
        if (wrapWidth > 0 && !line.empty() && out.widths.back() + advance > wrapWidth &&
            cp != ' ') {
            // Break at the last opportunity on the line; a word without one (a long Latin
            // word) stays whole and overflows rather than breaking in the middle.
            size_t cut = 0;
            // With k at the line's end the test is for the incoming character, otherwise for the
            // one at k. For "aaa bbb" overflowing at index 6, k falls to 4, so "bb" moves down and
            // the space at 3 is trimmed. k never reaches 0, so a line is not left empty.
            for (size_t k = line.size(); k > 0 && !cut; --k)
                if (breakBefore[k < line.size() ? line[k] : i])
                    cut = k;
            if (cut > 0) {
                std::vector<size_t> rest(line.begin() + static_cast<ptrdiff_t>(cut), line.end());
                line.resize(cut);
                while (!line.empty() && cps[line.back()] == ' ') line.pop_back();
                float w = 0;
                for (size_t at : line) w += Advance(cps[at], px);
                out.widths.back() = w;
                float rw = 0;
                for (size_t at : rest) rw += Advance(cps[at], px);
                out.lines.push_back(std::move(rest));
                out.widths.push_back(rw);
            }
        }
        // Looked up again because the push_back above may have moved the lines and left the
        // earlier reference dangling.
        out.lines.back().push_back(i);
        out.widths.back() += advance;
    }
    return out;
}

Font::SizeChoice Font::ChooseSize(const std::vector<uint32_t>& cps,
                                  const std::vector<bool>& breakBefore, const TextSettings& st) {
    // Wrapping needs a positive width; otherwise each paragraph stays on one line.
    const bool wrapAllowed = st.horizontalOverflow == HorizontalWrapMode::Wrap && st.size.x > 0;
    const int px0 = std::max(1, static_cast<int>(std::lround(st.fontSize)));
    // Half a pixel of slack absorbs rounding, and a box dimension of 0 sets no limit.
    auto fits = [&](const Lines& l) {
        float maxW = 0;
        for (float w : l.widths) maxW = std::max(maxW, w);
        float h = static_cast<float>(l.lines.size()) * (l.ascender + l.descender) * st.lineSpacing;
        return (st.size.x <= 0 || maxW <= st.size.x + 0.5f) &&
               (st.size.y <= 0 || h <= st.size.y + 0.5f);
    };
    // Best fit: the largest size from the font size down to the minimum at which the text fits
    // its box, on one line first for short captions (they shrink before they break), then
    // wrapped; at the minimum a text that still does not fit overflows.
    SizeChoice choice{px0, wrapAllowed, st.minFontSize > 0 && st.minFontSize < st.fontSize};
    if (!choice.bestFit)
        return choice;
    const int pmin = std::max(1, static_cast<int>(std::lround(st.minFontSize)));
    // Pass 0 tries single lines and pass 1 wrapped ones, each from large to small. From 28 down to
    // 20 with both passes, up to 18 layouts are measured. Without shrinkBeforeWrap a wrapping text
    // goes straight to pass 1.
    for (int pass = st.shrinkBeforeWrap || !wrapAllowed ? 0 : 1; pass < (wrapAllowed ? 2 : 1);
         ++pass)
        for (int p = px0; p >= pmin; --p)
            if (fits(BreakLines(cps, breakBefore, p, pass == 1 ? st.size.x : 0))) {
                choice.px = p;
                choice.wrap = pass == 1;
                return choice;
            }
    choice.px = pmin;
    return choice;
}

void Font::PlaceLines(const std::vector<uint32_t>& cps, const Lines& lines, const SizeChoice& size,
                      const TextSettings& st, TextLayout& out) {
    const float ascender = lines.ascender, descender = lines.descender;
    const float lineHeight = (ascender + descender) * st.lineSpacing;
    float maxW = 0;
    for (float w : lines.widths) maxW = std::max(maxW, w);
    int n = static_cast<int>(lines.lines.size());
    out.preferredSize = {maxW, n * lineHeight};
    out.fontSize = static_cast<float>(size.px);
    // A missing box dimension takes the text's own extent, so alignment has room 0 to share out.
    float boxW = st.size.x > 0 ? st.size.x : maxW;
    float boxH = st.size.y > 0 ? st.size.y : n * lineHeight;
    int shown = n;
    if (st.verticalOverflow == VerticalWrapMode::Truncate && st.size.y > 0 && !size.bestFit) {
        // A text never vanishes: a box shorter than one line still shows the first line.
        shown = std::clamp(static_cast<int>(std::floor((st.size.y + 0.01f) / lineHeight)),
                           std::min(n, 1), n);
        out.truncated = shown < n;
    }
    float textH = shown * lineHeight;
    // The anchors run row by row in threes: MiddleRight is 5, so column 2 and row 1. Reordering
    // the enum would break this.
    int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
    // y grows upwards. For a box of 100 and text of 40 the top is at 100, 70 or 40 for upper,
    // middle and lower.
    float top = row == 0 ? boxH : row == 1 ? (boxH + textH) * 0.5f : textH;
    for (int li = 0; li < shown; ++li) {
        float w = lines.widths[li];
        float x = col == 0 ? 0 : col == 1 ? (boxW - w) * 0.5f : boxW - w;
        x = std::round(x);
        // Extra line spacing is split evenly above and below: ascender 20, descender 5 and spacing
        // 1.2 make a 30 pixel line with 2.5 above the ascender. Rounding puts baselines on whole
        // pixels.
        float baseline = std::round(top - li * lineHeight - ascender -
                                    (lineHeight - (ascender + descender)) * 0.5f);
        for (size_t at : lines.lines[li]) {
            const Glyph* g = GetGlyph(cps[at], size.px);
            if (g->size.x > 0)
                out.glyphs.push_back(
                    {{x + g->offset.x, baseline + g->offset.y, g->size.x, g->size.y},
                     g->uv,
                     cps[at],
                     li});
            x += g->advance;
        }
        out.lineWidths.push_back(w);
    }
    out.lineCount = shown;
}

TextLayout Font::Layout(std::string_view utf8, const TextSettings& st) {
    auto cps = DecodeUtf8(utf8);
    std::vector<bool> breakBefore = BreakOpportunities(cps);
    const SizeChoice size = ChooseSize(cps, breakBefore, st);
    // Read before PlaceLines, the one step here that can rasterise and so restart the atlas.
    const uint64_t startVersion = m_iAtlasVersion;
    Lines lines = BreakLines(cps, breakBefore, size.px, size.wrap ? st.size.x : 0);
    TextLayout out;
    PlaceLines(cps, lines, size, st, out);
    // Quads placed before the restart point at pixels that have been wiped, so the partial layout
    // is thrown away.
    if (m_iAtlasVersion != startVersion) {
        // The atlas was restarted part-way: lay out again against the fresh one.
        return Layout(utf8, st);
    }
    out.atlasVersion = m_iAtlasVersion;
    FlushAtlas();
    return out;
}

// This runs a full layout, so measuring also rasterises the glyphs into the atlas.
Vec2 Font::Measure(std::string_view utf8, float fontSize, float wrapWidth) {
    TextSettings st;
    st.fontSize = fontSize;
    st.size = {wrapWidth, 0};
    st.verticalOverflow = VerticalWrapMode::Overflow;
    return Layout(utf8, st).preferredSize;
}

}  // namespace engine
