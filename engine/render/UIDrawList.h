#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Texture2D;
class Sprite;
class Font;
struct TextLayout;

struct UIVertex {
    Vec3 position;
    Vec2 uv;
    uint8_t color[4];
    Vec4 clip;  // screen pixels (xMin, yMin, xMax, yMax); fragments outside are dropped
};

// Quads for the interface, kept in submission order and batched: consecutive quads with the
// same texture (and stencil state) are one draw call. Rectangular clipping travels with the
// vertices, so clip rects never split a batch; shaped masks use the stencil buffer
// (BeginMask ... EndMask ... PopMask) and cost two draw calls each.
//
// Positions are in the list's space: screen pixels (origin bottom-left) for overlay lists,
// world units for lists drawn by a camera.
class UIDrawList {
public:
    static constexpr Rect kNoClip{-1e7f, -1e7f, 2e7f, 2e7f};

    void Clear();
    bool empty() const { return m_lVertices.empty(); }

    // Corners bottom-left, top-left, top-right, bottom-right; texture null draws white.
    void AddQuad(Texture2D* texture, const Vec3 corners[4], const Vec2 uvs[4], Color color,
                 const Rect& clip = kNoClip);
    void AddRect(Texture2D* texture, const Rect& rect, const Rect& uv, Color color,
                 const Rect& clip = kNoClip, float z = 0);
    // A sprite stretched over rect; with sliced and a border, the nine parts keep their corners.
    void AddSprite(const Sprite& sprite, const Rect& rect, Color color, bool sliced = false,
                   const Rect& clip = kNoClip, float z = 0);
    // A layout from Font::Layout with its box's bottom-left at origin.
    void AddText(Font& font, const TextLayout& layout, Vec2 origin, Color color,
                 const Rect& clip = kNoClip, float z = 0);

    // Quads added between BeginMask and EndMask shape a mask; everything added after EndMask
    // shows only inside it (and inside enclosing masks) until the matching PopMask.
    void BeginMask();
    void EndMask();
    void PopMask();

    // ---- renderer side
    enum class Op { Draw, MaskWrite, MaskErase };
    struct Batch {
        Texture2D* texture;
        uint32_t firstVertex;
        uint32_t vertexCount;
        Op op;
        int stencilRef;  // mask depth the batch is drawn at
    };
    const std::vector<UIVertex>& vertices() const { return m_lVertices; }
    const std::vector<Batch>& batches() const { return m_lBatches; }
    // Whether any batch writes, erases or is drawn inside a mask (needs the stencil buffer).
    bool usesMasks() const;
    uint64_t Hash() const;

private:
    void Push(Texture2D* texture, const UIVertex v[4]);
    Op CurrentOp() const;

    std::vector<UIVertex> m_lVertices;
    std::vector<Batch> m_lBatches;
    struct MaskRange {
        uint32_t firstBatch, endBatch;
    };
    std::vector<MaskRange> m_lMaskStack;
    bool m_bWritingMask = false;
    int m_iDepth = 0;
};

}  // namespace engine
