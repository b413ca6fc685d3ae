/*
 * Turns rectangles, sprites and laid-out text into four-vertex quads and groups neighbouring quads
 * into batches. AddSprite and AddText break their input into AddRect calls, AddRect passes corners
 * to AddQuad, and AddQuad hands finished vertices to Push, which decides whether the last batch
 * can grow. Masks change the state that Push stamps on batches: BeginMask, the shape's quads,
 * EndMask, the masked content, then PopMask, nested like brackets. Batches hold plain texture
 * pointers that Hash reads through, so a texture has to outlive its use in the list.
 */
#include "engine/render/UIDrawList.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 becomes 127.5, then 128.
// Clamping first keeps colours above 1 from wrapping round.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Vec4 ClipVec(const Rect& r) {
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// Each result feeds the next call, so the hash depends on the order of the values as well as on
// the values.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

}  // namespace

void UIDrawList::Clear() {
    m_lVertices.clear();
    m_lBatches.clear();
    m_lMaskStack.clear();
    m_bWritingMask = false;
    m_iDepth = 0;
}

// Content inside a mask is a plain Draw with a non-zero depth, so both the op and the depth are
// tested.
bool UIDrawList::usesMasks() const {
    return std::any_of(m_lBatches.begin(), m_lBatches.end(),
                       [](const Batch& b) { return b.op != Op::Draw || b.stencilRef != 0; });
}

UIDrawList::Op UIDrawList::CurrentOp() const {
    return m_bWritingMask ? Op::MaskWrite : Op::Draw;
}

void UIDrawList::Push(Texture2D* texture, const UIVertex v[4]) {
    Op op = CurrentOp();
    int ref = m_iDepth;
    // Only the last batch may grow. Joining an earlier one would change the submission order, and
    // with it what covers what.
    if (m_lBatches.empty() || m_lBatches.back().texture != texture || m_lBatches.back().op != op ||
        m_lBatches.back().stencilRef != ref) {
        m_lBatches.push_back({texture, static_cast<uint32_t>(m_lVertices.size()), 0, op, ref});
    }
    m_lVertices.insert(m_lVertices.end(), v, v + 4);
    m_lBatches.back().vertexCount += 4;
}

void UIDrawList::AddQuad(Texture2D* texture, const Vec3 corners[4], const Vec2 uvs[4], Color color,
                         const Rect& clip) {
    // A quad with an empty clip could show nothing, so it is dropped before it can start a batch.
    if (clip.width <= 0 || clip.height <= 0)
        return;
    UIVertex v[4];
    Vec4 c = ClipVec(clip);
    for (int i = 0; i < 4; ++i) {
        v[i].position = corners[i];
        v[i].uv = uvs[i];
        v[i].color[0] = Byte(color.r);
        v[i].color[1] = Byte(color.g);
        v[i].color[2] = Byte(color.b);
        v[i].color[3] = Byte(color.a);
        v[i].clip = c;
    }
    Push(texture, v);
}

void UIDrawList::AddRect(Texture2D* texture, const Rect& r, const Rect& uv, Color color,
                         const Rect& clip, float z) {
    const Vec3 corners[4] = {
        {r.x, r.y, z}, {r.x, r.yMax(), z}, {r.xMax(), r.yMax(), z}, {r.xMax(), r.y, z}};
    const Vec2 uvs[4] = {
        {uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    AddQuad(texture, corners, uvs, color, clip);
}

void UIDrawList::AddSprite(const Sprite& sprite, const Rect& rect, Color color, bool sliced,
                           const Rect& clip, float z) {
    Texture2D* tex = sprite.texture().get();
    Rect uv = sprite.uvRect();
    // Slicing divides by the texture's size, so a sprite without a texture takes the plain path
    // too.
    if (!sliced || !sprite.hasBorder() || !tex) {
        AddRect(tex, rect, uv, color, clip, z);
        return;
    }
    Vec4 b = sprite.border();  // left, bottom, right, top in pixels
    Rect sr = sprite.rect();
    // Corners keep their pixel size, shrunk evenly when the rect is smaller than the borders.
    float sx = std::min(1.0f, rect.width / std::max(1e-3f, b.x + b.z));
    // The lower bound avoids dividing by zero without borders on this axis. With borders of 10 and
    // 10 in a rect 10 high, the scale is 0.5: each border gets 5 and the middle row vanishes.
    float sy = std::min(1.0f, rect.height / std::max(1e-3f, b.y + b.w));
    float xs[4] = {rect.x, rect.x + b.x * sx, rect.xMax() - b.z * sx, rect.xMax()};
    float ys[4] = {rect.y, rect.y + b.y * sy, rect.yMax() - b.w * sy, rect.yMax()};
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // The inner cuts are texture pixels over the texture's size: a sprite at x 32 with a left
    // border of 8 in a texture 128 wide cuts at 40 / 128 = 0.3125. The scale sx is left out, so
    // squeezed corners still show their whole image.
    float us[4] = {uv.x, (sr.x + b.x) / tw, (sr.xMax() - b.z) / tw, uv.xMax()};
    float vs[4] = {uv.y, (sr.y + b.y) / th, (sr.yMax() - b.w) / th, uv.yMax()};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                continue;
            AddRect(tex, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                    {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, color, clip, z);
        }
}

void UIDrawList::AddText(Font& font, const TextLayout& layout, Vec2 origin, Color color,
                         const Rect& clip, float z) {
    Texture2D* tex = font.atlas().get();
    for (const auto& g : layout.glyphs)
        AddRect(tex, {origin.x + g.rect.x, origin.y + g.rect.y, g.rect.width, g.rect.height}, g.uv,
                color, clip, z);
}

void UIDrawList::BeginMask() {
    m_bWritingMask = true;
    // The range starts at the next batch to be made. The mask's first quad does open a new one,
    // since its op or depth differs from the batch before it.
    m_lMaskStack.push_back({static_cast<uint32_t>(m_lBatches.size()), 0});
}

void UIDrawList::EndMask() {
    if (!m_bWritingMask || m_lMaskStack.empty())
        return;
    m_bWritingMask = false;
    m_lMaskStack.back().endBatch = static_cast<uint32_t>(m_lBatches.size());
    // Raised only after the shape is complete: an outermost mask is written at depth 0 and its
    // content drawn at depth 1.
    ++m_iDepth;
}

void UIDrawList::PopMask() {
    if (m_lMaskStack.empty() || m_bWritingMask)
        return;
    MaskRange r = m_lMaskStack.back();
    m_lMaskStack.pop_back();
    // Erase by drawing the same shape again, decrementing where the nested level matches.
    for (uint32_t i = r.firstBatch; i < r.endBatch; ++i) {
        // Copied out first, because push_back may move the vector's storage. The copy points at
        // the same vertices, so erasing adds no geometry.
        Batch b = m_lBatches[i];
        b.op = Op::MaskErase;
        // The depth is still that of the content, one above the value the shape was written with;
        // it drops only after the loop.
        b.stencilRef = m_iDepth;
        m_lBatches.push_back(b);
    }
    --m_iDepth;
}

uint64_t UIDrawList::Hash() const {
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const uint8_t*>(m_lVertices.data());
    size_t n = m_lVertices.size() * sizeof(UIVertex);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        // memcpy reads eight bytes without alignment or aliasing trouble.
        std::memcpy(&w, p + i, 8);
        h = Mix(h, w);
    }
    for (; i < n; ++i) h = Mix(h, p[i]);
    for (const auto& b : m_lBatches) {
        h = Mix(h, reinterpret_cast<uintptr_t>(b.texture));
        // The version makes the hash change when a texture has new content behind the same
        // pointer.
        h = Mix(h, b.texture ? b.texture->contentVersion() : 0);
        h = Mix(h, (static_cast<uint64_t>(b.firstVertex) << 32) | b.vertexCount);
        h = Mix(h, static_cast<uint64_t>(b.op) * 131 + static_cast<uint64_t>(b.stencilRef));
    }
    return h;
}

}  // namespace engine
