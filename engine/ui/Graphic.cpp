/*
 * Builds the vertex meshes of images, raw textures and text, and works out the rectangles used for
 * hit tests and clipping. Setters such as SetSprite or SetText store a value and mark the mesh
 * dirty; the work waits until GetMesh is called. GetMesh clears the cached mesh, has the subclass
 * fill it through OnPopulateMesh, then passes it through the enabled mesh modifiers of the same
 * node. Changes outside the fields, such as a new layout, font atlas or language, are noticed by
 * comparing version numbers. Mesh code works in groups of four vertices, so whatever adds to a
 * mesh must add whole quads.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Channels are clamped to 0..1 and rounded to bytes, so 0.5 becomes 127.5 and is stored as 128,
// and values above 1 are lost.
void SetVertexColor(UIVertex& v, Color c) {
    auto b = [](float f) {
        return static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
    };
    v.color[0] = b(c.r);
    v.color[1] = b(c.g);
    v.color[2] = b(c.b);
    v.color[3] = b(c.a);
}

// Undoes SetVertexColor to within the byte rounding: 0.5 stored as 128 comes back as about 0.502.
Color GetVertexColor(const UIVertex& v) {
    return {v.color[0] / 255.0f, v.color[1] / 255.0f, v.color[2] / 255.0f, v.color[3] / 255.0f};
}

// ---- Graphic ------------------------------------------------------------------------------

void Graphic::SetColor(Color c) {
    // Setting the same colour again, even every frame, costs no rebuild.
    if (c == m_oColor)
        return;
    m_oColor = c;
    m_bDirty = true;
}

RectTransform* Graphic::rectTransform() const {
    return gameObject()->rectTransform();
}

// Walks up from the graphic's own node to the nearest enabled canvas. A disabled canvas is passed
// over and the search goes on above it; null means that no enabled canvas was found.
Canvas* Graphic::canvas() const {
    for (GameObject* n = gameObject(); n; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            return c;
    return nullptr;
}

void Graphic::AddQuad(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const {
    // Position and uv corners are paired by index, in the corner order described at UIMesh;
    // changing one list without the other would turn or mirror the picture.
    UIVertex v[4]{};
    v[0].position = {r.xMin(), r.yMin(), 0};
    v[1].position = {r.xMin(), r.yMax(), 0};
    v[2].position = {r.xMax(), r.yMax(), 0};
    v[3].position = {r.xMax(), r.yMin(), 0};
    v[0].uv = {uv.xMin(), uv.yMin()};
    v[1].uv = {uv.xMin(), uv.yMax()};
    v[2].uv = {uv.xMax(), uv.yMax()};
    v[3].uv = {uv.xMax(), uv.yMin()};
    for (auto& x : v) {
        SetVertexColor(x, c);
        mesh.push_back(x);
    }
}

// The result refers to the cached mesh, so its contents change at the next rebuild.
const UIMesh& Graphic::GetMesh() {
    RectTransform* rt = rectTransform();
    // Both versions are read before the build and stored after it. If building moves one of them,
    // for example when laying out text changes the font atlas, the next call sees a difference and
    // builds again.
    uint64_t lv = rt ? rt->LayoutVersion() : 0;
    uint64_t cv = ContentVersion();
    if (m_bDirty || lv != m_iLayoutVersion || cv != m_iContentVersion) {
        m_lMesh.clear();
        // Without a rectangle the mesh stays empty, yet the modifiers still run, so they must cope
        // with an empty mesh.
        if (rt)
            OnPopulateMesh(m_lMesh);
        // Modifiers run in component order, each on the result of the one before. One quad with a
        // Shadow and then an Outline becomes 2 quads and then 10.
        for (auto& c : gameObject()->components())
            if (auto* mod = dynamic_cast<IMeshModifier*>(c.get()); mod && c->enabled())
                mod->ModifyMesh(m_lMesh);
        // Cleared only after the modifiers ran, so a dirty mark set during the build does not
        // cause another one.
        m_bDirty = false;
        m_iLayoutVersion = lv;
        m_iContentVersion = cv;
    }
    return m_lMesh;
}

// Tests the rectangle and not the mesh, so an image filled to 0 can still be hit. The
// raycastTarget flag is not consulted here.
bool Graphic::Raycast(Vec2 screenPoint) const {
    RectTransform* rt = rectTransform();
    Canvas* cv = canvas();
    if (!rt || !cv)
        return false;
    Canvas* root = cv->rootCanvas();
    Vec3 world = root->ScreenToWorld(screenPoint);
    // Comparing in local space lets a rotated or scaled graphic use a plain rectangle test. Points
    // exactly on an edge count as hits.
    Vec3 local = rt->InverseTransformPoint(world);
    Rect r = rt->rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void Graphic::Reflect(FieldVisitor& v) {
    v.Visit("color", m_oColor);
    v.Visit("raycastTarget", m_bRaycastTarget);
    // The visitor gets the fields themselves and may write them past the setters, so the mesh is
    // rebuilt in any case. Subclasses visit their own fields after this call, which is early
    // enough because building waits for GetMesh.
    m_bDirty = true;
}

// ---- Image --------------------------------------------------------------------------------

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    m_oSprite = std::move(s);
    SetVerticesDirty();
}
void Image::SetType(Type t) {
    m_eType = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    m_eFillMethod = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float f) {
    // Clamped before the comparison, so asking for 1.2 on a full image is seen as no change.
    f = std::clamp(f, 0.0f, 1.0f);
    if (f == m_fFillAmount)
        return;
    m_fFillAmount = f;
    SetVerticesDirty();
}
void Image::SetFillOrigin(int o) {
    // Stored unchecked: the radial fill clamps it to 0..3, while the straight fills only ask
    // whether it is 1.
    m_iFillOrigin = o;
    SetVerticesDirty();
}
void Image::SetFillClockwise(bool c) {
    m_bFillClockwise = c;
    SetVerticesDirty();
}
void Image::SetPreserveAspect(bool p) {
    m_bPreserveAspect = p;
    SetVerticesDirty();
}

Texture2D* Image::mainTexture() const {
    return m_oSprite ? m_oSprite->texture().get() : nullptr;
}

float Image::preferredWidth() const {
    // Without a sprite the answer is 0, not the -1 of the base class, so a layout sees a size of
    // nothing and not a missing preference.
    if (!m_oSprite)
        return 0;
    // Scaled to 100 pixels per unit: a sprite 64 pixels wide at 50 pixels per unit prefers 128.
    return m_oSprite->rect().width * 100.0f / m_oSprite->pixelsPerUnit();
}
float Image::preferredHeight() const {
    if (!m_oSprite)
        return 0;
    return m_oSprite->rect().height * 100.0f / m_oSprite->pixelsPerUnit();
}

void Image::SetNativeSize() {
    if (!m_oSprite)
        return;
    rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferredWidth());
    rectTransform()->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferredHeight());
    SetVerticesDirty();
}

void Image::OnPopulateMesh(UIMesh& mesh) {
    Rect r = rectTransform()->rect();
    // Shrinks the rectangle to the sprite's shape. The height tests keep both divisions below from
    // dividing by zero.
    if (m_bPreserveAspect && m_oSprite && m_oSprite->rect().height > 0 && r.height > 0) {
        float sa = m_oSprite->rect().width / m_oSprite->rect().height;
        float ra = r.width / r.height;
        Vec2 piv = rectTransform()->pivot();
        // The sprite is wider in shape than the rectangle, so the width stays and the height
        // shrinks. A 4:1 sprite in 200x100 gets a height of 50, and a pivot of 0.5 moves it up by
        // 25.
        if (sa > ra) {
            float h = r.width / sa;
            r.y += (r.height - h) * piv.y;
            r.height = h;
        } else {
            // The other case keeps the height: a square sprite in 200x100 becomes 100 wide. The
            // spare 100 is shared out by the pivot, so 0 keeps the image at the left, 0.5 centres
            // it and 1 puts it at the right.
            float w = r.height * sa;
            r.x += (r.width - w) * piv.x;
            r.width = w;
        }
    }
    // A sliced image whose sprite has no border goes on to the single quad below.
    if (m_eType == Type::Sliced && m_oSprite && m_oSprite->hasBorder())
        return Sliced(mesh, r);
    if (m_eType == Type::Filled)
        return Filled(mesh, r);
    Rect uv = m_oSprite ? m_oSprite->uvRect() : Rect{0, 0, 1, 1};
    AddQuad(mesh, r, uv, m_oColor);
}

// Cuts the rectangle into a 3x3 grid: corners keep their border size, edges stretch along one axis
// and the centre along both. Needs a sprite, which OnPopulateMesh has checked.
void Image::Sliced(UIMesh& mesh, const Rect& r) const {
    const Sprite& s = *m_oSprite;
    float k = 100.0f / s.pixelsPerUnit();
    Vec4 b = s.border() * k;  // left, bottom, right, top in canvas units
    // Borders larger than the rectangle shrink evenly.
    float sx = (b.x + b.z) > r.width && (b.x + b.z) > 0 ? r.width / (b.x + b.z) : 1.0f;
    // With borders of 30 and 30 across a size of 40 the factor is 40/60, giving 20 each and no
    // middle. The test against 0 avoids dividing by an empty border when the rectangle has a
    // negative size.
    float sy = (b.y + b.w) > r.height && (b.y + b.w) > 0 ? r.height / (b.y + b.w) : 1.0f;
    b.x *= sx;
    b.z *= sx;
    b.y *= sy;
    b.w *= sy;
    Rect uv = s.uvRect();
    float tw = static_cast<float>(s.texture() ? s.texture()->width() : 1);
    float th = static_cast<float>(s.texture() ? s.texture()->height() : 1);
    // The uv cuts use the border in sprite pixels, without the unit scale or the shrinking, so a
    // squeezed corner still shows its whole picture. A border of 16 in a texture 256 wide moves
    // the cut by 0.0625.
    Vec4 ub = s.border();
    float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
    float us[4] = {uv.xMin(), uv.xMin() + ub.x / tw, uv.xMax() - ub.z / tw, uv.xMax()};
    float vs[4] = {uv.yMin(), uv.yMin() + ub.y / th, uv.yMax() - ub.w / th, uv.yMax()};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // Drops cells without area, such as the left column when the left border is 0, so
            // there may be fewer than nine quads.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0)
                continue;
            AddQuad(mesh, {xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]},
                    {us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]}, m_oColor);
        }
}

void Image::Filled(UIMesh& mesh, const Rect& r) const {
    Rect uv = m_oSprite ? m_oSprite->uvRect() : Rect{0, 0, 1, 1};
    float f = m_fFillAmount;
    // An amount of 0 leaves the mesh empty.
    if (f <= 0)
        return;
    // Position and uv are cut by the same factor, so the picture is uncovered and not squeezed. At
    // 0.25 a width of 200 becomes 50.
    if (m_eFillMethod == FillMethod::Horizontal || m_eFillMethod == FillMethod::Vertical) {
        Rect q = r, u = uv;
        if (m_eFillMethod == FillMethod::Horizontal) {
            q.width *= f;
            u.width *= f;
            // Filling from the far side moves both rectangles so that their far edges stay put:
            // with the left edge at 0, the 50 wide piece starts at 150.
            if (m_iFillOrigin == 1) {
                q.x = r.xMax() - q.width;
                u.x = uv.xMax() - u.width;
            }
        } else {
            q.height *= f;
            u.height *= f;
            if (m_iFillOrigin == 1) {
                q.y = r.yMax() - q.height;
                u.y = uv.yMax() - u.height;
            }
        }
        AddQuad(mesh, q, u, m_oColor);
        return;
    }
    // Radial: a fan around the centre, cut at the fill angle; each step a degenerate quad.
    float total = m_eFillMethod == FillMethod::Radial90    ? 90.0f
                  : m_eFillMethod == FillMethod::Radial180 ? 180.0f
                                                           : 360.0f;
    float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    // The clamp keeps any stored origin inside the four entries of the table.
    float start = startDeg[std::clamp(m_iFillOrigin, 0, 3)] * math::kDeg2Rad;
    Vec2 c = r.center();
    Vec2 uc = uv.center();
    // Angles grow anticlockwise, so a clockwise fill sweeps downwards. A clockwise Radial360 from
    // the bottom at 0.25 runs from -90 to -180 degrees, that is, from the bottom to the left.
    float sweep = total * f * math::kDeg2Rad * (m_bFillClockwise ? -1.0f : 1.0f);
    // One step for each 5 degrees begun: 0.2 of a full turn is 72 degrees, 72/5 is 14.4, so 15
    // steps of 4.8 degrees. At least one step is made however small the amount.
    int steps = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (5 * math::kDeg2Rad))));
    auto edgePoint = [&](float a, Vec2& p, Vec2& t) {
        // The point where the ray from the centre at angle a leaves the rectangle.
        float dx = std::cos(a), dy = std::sin(a);
        // Distances along the ray to the vertical and horizontal sides; the shorter one is met
        // first. For 200x100 at 45 degrees they are about 141.4 and 70.7, so the ray leaves
        // through the top, 50 right of the centre. A ray parallel to a side gets a huge distance
        // and so never picks it.
        float sx = dx != 0 ? (r.width * 0.5f) / std::abs(dx) : 1e9f;
        float sy = dy != 0 ? (r.height * 0.5f) / std::abs(dy) : 1e9f;
        float s = std::min(sx, sy);
        p = c + Vec2(dx, dy) * s;
        // The uv point has the same relative offset from its centre as the position, so the
        // picture stays in place while the fill moves over it.
        t = uc + Vec2((p.x - c.x) / r.width * uv.width, (p.y - c.y) / r.height * uv.height);
    };
    for (int i = 0; i < steps; ++i) {
        // Both angles are worked out from the step number and not added up, so one step's end is
        // exactly the next one's start and no gap opens between them.
        float a0 = start + sweep * static_cast<float>(i) / steps;
        float a1 = start + sweep * static_cast<float>(i + 1) / steps;
        Vec2 p0, t0, p1, t1;
        edgePoint(a0, p0, t0);
        edgePoint(a1, p1, t1);
        UIVertex v[4]{};
        v[0].position = {c, 0};
        v[0].uv = uc;
        v[1].position = {p0, 0};
        v[1].uv = t0;
        v[2].position = {p1, 0};
        v[2].uv = t1;
        // Doubling the last corner makes a triangle out of four vertices, which keeps the mesh in
        // whole quads.
        v[3] = v[2];
        for (auto& x : v) {
            SetVertexColor(x, m_oColor);
            mesh.push_back(x);
        }
    }
}

void Image::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Visit("m_Sprite", m_oSprite);
    v.Visit("m_Type", m_eType);
    v.Visit("fillMethod", m_eFillMethod);
    v.Visit("fillAmount", m_fFillAmount);
    v.Visit("fillOrigin", m_iFillOrigin);
    v.Visit("fillClockwise", m_bFillClockwise);
    v.Visit("preserveAspect", m_bPreserveAspect);
}

// ---- RawImage -----------------------------------------------------------------------------

void RawImage::OnPopulateMesh(UIMesh& mesh) {
    // uvRect is a public field without a setter, so whoever changes it must also call
    // SetVerticesDirty. The texture is not part of the mesh and can be swapped without that.
    AddQuad(mesh, rectTransform()->rect(), uvRect, m_oColor);
}

void RawImage::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Visit("uvRect", uvRect);
}

// ---- Text ---------------------------------------------------------------------------------

namespace {
std::string g_language = "EN_US";
uint64_t g_languageVersion = 1;

// The colour entries are in rising index order because the parser adds them as it walks. Two may
// share an index; the later one then wins when the mesh is built.
struct Run {
    std::string plain;
    std::vector<std::pair<size_t, Color>> colours;  // from plain codepoint index on
};

// Accepts 6 or 8 hex digits with or without '#', and leaves out untouched on failure.
bool ParseHex(std::string_view s, Color& out) {
    if (!s.empty() && s[0] == '#')
        s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8)
        return false;
    // Digits are checked first because std::stoul would accept a sign or leading blanks, and
    // throws when it finds no number.
    for (char ch : s)
        if (!std::isxdigit(static_cast<unsigned char>(ch)))
            return false;
    std::string h(s);
    // Six digits mean an opaque colour: FF8000 is read as FF8000ff.
    if (h.size() == 6)
        h += "ff";
    out = Color::Hex(static_cast<uint32_t>(std::stoul(h, nullptr, 16)));
    return true;
}

// Strips the markup; colour changes are noted by codepoint index of the plain text.
Run ParseMarkup(const std::string& text, Color base, bool rich) {
    Run run;
    // With markup off the tags stay in the text as ordinary characters and no colour changes are
    // noted.
    if (!rich) {
        run.plain = text;
        return run;
    }
    // The base colour at the bottom is never popped, so a stray closing tag falls back to it and
    // back() has an element to return.
    std::vector<Color> stack{base};
    size_t cps = 0;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // For a<color=#FF0000>b</color>c the plain text is abc, with red noted from index 1
            // and the base colour from index 2. A '<' with no '>' after it, as in 1 < 2, is plain
            // text.
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string_view tag(text.data() + i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    if (ParseHex(tag.substr(6), c)) {
                        stack.push_back(c);
                        run.colours.push_back({cps, c});
                    } else {
                        known = false;
                    }
                } else if (tag == "/color") {
                    if (stack.size() > 1)
                        stack.pop_back();
                    run.colours.push_back({cps, stack.back()});
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" ||
                           tag.rfind("size=", 0) == 0 || tag == "/size") {
                } else {
                    // An unknown tag or a bad colour is shown as written: only its '<' is copied
                    // below, and the scan goes on right after it, so a known tag further inside is
                    // still found.
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        unsigned char ch = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so a two-byte letter raises the
        // index once. The index must match the codepoints that OnPopulateMesh decodes later.
        if ((ch & 0xC0) != 0x80)
            ++cps;
        run.plain += text[i];
        ++i;
    }
    return run;
}
}  // namespace

void Text::SetDefaultLanguage(std::string language) {
    if (language == g_language)
        return;
    g_language = std::move(language);
    // Texts without a font of their own see this through ContentVersion and rebuild on their next
    // GetMesh.
    ++g_languageVersion;
}
const std::string& Text::DefaultLanguage() {
    return g_language;
}

void Text::SetText(std::string t) {
    if (t == m_sText)
        return;
    m_sText = std::move(t);
    SetVerticesDirty();
}
void Text::SetFontSize(float s) {
    m_fFontSize = s;
    SetVerticesDirty();
}
void Text::SetAlignment(TextAnchor a) {
    m_eAlignment = a;
    SetVerticesDirty();
}
void Text::SetHorizontalOverflow(HorizontalWrapMode m) {
    m_eHorizontal = m;
    SetVerticesDirty();
}
void Text::SetVerticalOverflow(VerticalWrapMode m) {
    m_eVertical = m;
    SetVerticesDirty();
}
void Text::SetLineSpacing(float s) {
    m_fLineSpacing = s;
    SetVerticesDirty();
}
void Text::SetSupportRichText(bool r) {
    m_bRichText = r;
    SetVerticesDirty();
}
void Text::SetBestFit(BestFit b) {
    m_eBestFit = b;
    SetVerticesDirty();
}
void Text::SetMinSize(float s) {
    m_fMinSize = s;
    SetVerticesDirty();
}
float Text::minSize() const {
    // A minimum that was set is capped at the font size, so best fit can only shrink a text.
    if (m_fMinSize > 0)
        return std::min(m_fMinSize, m_fFontSize);
    // Size 28 gives 14; size 12 gives 6, raised to 8; size 6 is raised to 8 and then held at 6.
    return std::min(m_fFontSize, std::max(8.0f, std::round(m_fFontSize * 0.5f)));
}
namespace {
// East Asian wide and full-width characters take about two Latin letters' room.
bool IsWide(uint32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}
// A caption, not a sentence: one line of at most kShortCaption columns. Counting columns rather
// than characters keeps a Chinese or Japanese sentence, as wide as a long English one, wrapping
// at full size instead of shrinking onto one line.
bool IsShortCaption(const std::string& plain) {
    if (plain.find('\n') != std::string::npos)
        return false;
    size_t columns = 0;
    // Twelve wide characters make 24 columns and still count as short; thirteen make 26 and do
    // not.
    for (uint32_t c : Font::DecodeUtf8(plain)) columns += IsWide(c) ? 2 : 1;
    return columns <= Text::kShortCaption;
}
}  // namespace

bool Text::isShortCaption() const {
    return IsShortCaption(plainText());
}

void Text::SetFont(std::shared_ptr<Font> f) {
    m_oFont = std::move(f);
    SetVerticesDirty();
}

// Texts without their own font share one cached default, looked up again when the language changes
// or the last lookup gave nothing. The caller gets a borrowed pointer and should not keep it
// across a change of font or language.
Font* Text::font() const {
    if (m_oFont)
        return m_oFont.get();
    static std::string cachedLang;
    static std::shared_ptr<Font> cached;
    if (!cached || cachedLang != g_language) {
        cached = Font::Default(g_language);
        cachedLang = g_language;
    }
    return cached.get();
}

Texture2D* Text::mainTexture() const {
    Font* f = font();
    return f ? f->atlas().get() : nullptr;
}

uint64_t Text::ContentVersion() const {
    Font* f = font();
    // Adding the language version tells two default fonts apart even when their atlas versions are
    // equal: atlas version 5 gives 5000016 under language version 1 and 5000017 under 2. A text
    // with its own font ignores language changes.
    return (f ? f->atlasVersion() : 0) * 1000003u + (m_oFont ? 0 : g_languageVersion);
}

std::string Text::plainText() const {
    return ParseMarkup(m_sText, m_oColor, m_bRichText).plain;
}

float Text::preferredWidth() const {
    Font* f = font();
    if (!f)
        return 0;
    return f->Measure(plainText(), m_fFontSize, 0).x;
}

float Text::preferredHeight() const {
    Font* f = font();
    if (!f)
        return 0;
    // In wrap mode the height depends on the present width, so a layout must settle the width
    // before it asks for the height. The full font size is measured, not the size best fit may
    // shrink to.
    float wrap = m_eHorizontal == HorizontalWrapMode::Wrap && rectTransform()
                     ? rectTransform()->rect().width
                     : 0;
    return f->Measure(plainText(), m_fFontSize, wrap).y;
}

void Text::OnPopulateMesh(UIMesh& mesh) {
    Font* f = font();
    if (!f || m_sText.empty())
        return;
    Run run = ParseMarkup(m_sText, m_oColor, m_bRichText);
    Rect r = rectTransform()->rect();
    TextSettings s;
    s.fontSize = m_fFontSize;
    s.lineSpacing = m_fLineSpacing;
    s.alignment = m_eAlignment;
    s.horizontalOverflow = m_eHorizontal;
    s.verticalOverflow = m_eVertical;
    s.size = {r.width, r.height};
    bool shortCaption = IsShortCaption(run.plain);
    // On shrinks texts of any length, Auto only short captions. Even with On, a longer text is not
    // asked to shrink before it wraps.
    if (m_eBestFit == BestFit::On || (m_eBestFit == BestFit::Auto && shortCaption)) {
        s.minFontSize = minSize();
        s.shrinkBeforeWrap = shortCaption;
    }
    TextLayout layout = f->Layout(run.plain, s);
    m_fDrawnSize = layout.fontSize;
    std::vector<uint32_t> cps = Font::DecodeUtf8(run.plain);
    size_t cp = 0, colourAt = 0;
    Color current = m_oColor;
    // A glyph carries its codepoint but no text index, so cp moves forward to the next match and
    // steps over characters that got no glyph. This relies on glyphs coming in text order. If the
    // space in "a b" has no glyph, b is still found at index 2 and takes a colour noted there.
    for (const GlyphQuad& g : layout.glyphs) {
        while (cp < cps.size() && cps[cp] != g.codepoint) ++cp;
        while (colourAt < run.colours.size() && run.colours[colourAt].first <= cp)
            current = run.colours[colourAt++].second;
        Color c = current;
        c.a *= m_oColor.a;
        AddQuad(mesh, {r.xMin() + g.rect.x, r.yMin() + g.rect.y, g.rect.width, g.rect.height}, g.uv,
                c);
        // Moves past the character just used, so the second of two equal letters matches its own
        // index and not the first one's.
        if (cp < cps.size())
            ++cp;
    }
}

void Text::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    v.Visit("m_Text", m_sText);
    v.Visit("m_FontSize", m_fFontSize);
    v.Visit("m_Alignment", m_eAlignment);
    v.Visit("m_HorizontalOverflow", m_eHorizontal);
    v.Visit("m_VerticalOverflow", m_eVertical);
    v.Visit("m_LineSpacing", m_fLineSpacing);
    v.Visit("m_RichText", m_bRichText);
    v.Visit("m_BestFit", m_eBestFit);
    v.Visit("m_MinSize", m_fMinSize);
}

// ---- effects ------------------------------------------------------------------------------

Graphic* BaseMeshEffect::graphic() const {
    return GetComponent<Graphic>();
}
void BaseMeshEffect::SetGraphicDirty() const {
    // An effect on a node without a graphic has nothing to mark and does nothing.
    if (Graphic* g = graphic())
        g->SetVerticesDirty();
}

void Shadow::SetEffectColor(Color c) {
    m_oEffectColor = c;
    SetGraphicDirty();
}
void Shadow::SetEffectDistance(Vec2 d) {
    m_vEffectDistance = d;
    SetGraphicDirty();
}
void Shadow::SetUseGraphicAlpha(bool b) {
    m_bUseGraphicAlpha = b;
    SetGraphicDirty();
}

// The end is fixed by the caller, so the vertices appended here are not copied again; it must not
// lie beyond the size of the mesh.
void Shadow::ApplyShadow(UIMesh& mesh, size_t start, size_t end, float x, float y) const {
    for (size_t i = start; i < end; ++i) {
        // A copy, not a reference, because push_back may move the whole vector.
        UIVertex v = mesh[i];
        v.position.x += x;
        v.position.y += y;
        Color c = m_oEffectColor;
        // Taken from each vertex, so faded parts of a text cast a fainter shadow: an effect alpha
        // of 0.5 over a vertex alpha of 128 gives about 0.25.
        if (m_bUseGraphicAlpha)
            c.a *= mesh[i].color[3] / 255.0f;
        SetVertexColor(v, c);
        mesh.push_back(v);
    }
}

void Shadow::CopiesFirst(UIMesh& mesh, size_t originalCount) {
    // Rotating keeps the order within both groups. With 4 original vertices and 16 copies, the
    // copies end up at 0 to 15 and the originals at 16 to 19.
    std::rotate(mesh.begin(), mesh.begin() + static_cast<std::ptrdiff_t>(originalCount),
                mesh.end());
}

void Shadow::ModifyMesh(UIMesh& mesh) {
    size_t n = mesh.size();
    ApplyShadow(mesh, 0, n, m_vEffectDistance.x, m_vEffectDistance.y);
    CopiesFirst(mesh, n);
}

void Shadow::Reflect(FieldVisitor& v) {
    v.Visit("effectColor", m_oEffectColor);
    v.Visit("effectDistance", m_vEffectDistance);
    v.Visit("useGraphicAlpha", m_bUseGraphicAlpha);
}

void Outline::ModifyMesh(UIMesh& mesh) {
    // The size is taken once, so each of the four passes copies the original vertices and not the
    // earlier copies. The mesh ends up five times as large.
    size_t n = mesh.size();
    Vec2 d = m_vEffectDistance;
    ApplyShadow(mesh, 0, n, d.x, d.y);
    ApplyShadow(mesh, 0, n, d.x, -d.y);
    ApplyShadow(mesh, 0, n, -d.x, d.y);
    ApplyShadow(mesh, 0, n, -d.x, -d.y);
    CopiesFirst(mesh, n);
}

void Mask::Reflect(FieldVisitor& v) {
    v.Visit("showMaskGraphic", showMaskGraphic);
}

// Gives the upright box around the four corners on the screen, so a rotated rectangle clips to its
// bounds and not to its slanted edges. Without a rectangle or an enabled canvas nothing is
// clipped.
Rect RectMask2D::ScreenRect() const {
    RectTransform* rt = gameObject()->rectTransform();
    if (!rt)
        return UIDrawList::kNoClip;
    Canvas* cv = nullptr;
    for (GameObject* n = gameObject(); n && !cv; n = n->parentObject())
        if (auto* c = n->GetComponent<Canvas>(); c && c->enabled())
            cv = c;
    if (!cv)
        return UIDrawList::kNoClip;
    Canvas* root = cv->rootCanvas();
    auto corners = rt->GetWorldCorners();
    // Starting with the extremes swapped lets the first corner set both of them.
    Vec2 mn(1e9f), mx(-1e9f);
    for (auto& c : corners) {
        Vec2 s = root->WorldToScreen(c);
        mn = glm::min(mn, s);
        mx = glm::max(mx, s);
    }
    return {mn.x, mn.y, mx.x - mn.x, mx.y - mn.y};
}

}  // namespace engine
