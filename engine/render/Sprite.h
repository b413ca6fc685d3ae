#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/math/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A rectangle of a texture. rect is in texture pixels (origin bottom-left), pivot a fraction
// of the rect, border the 9-slice insets in pixels (x left, y bottom, z right, w top).
class Sprite : public Asset {
    TC_ASSET(Sprite)
public:
    Sprite() = default;
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                          Vec4 border = {0, 0, 0, 0});

    const std::shared_ptr<Texture2D>& texture() const { return m_pTexture; }
    Rect rect() const { return m_oRect; }
    Vec2 pivot() const { return m_vPivot; }
    Vec4 border() const { return m_vBorder; }
    float pixelsPerUnit() const { return m_fPixelsPerUnit; }
    // The rect in uv space.
    Rect uvRect() const;
    bool hasBorder() const { return m_vBorder != Vec4(0, 0, 0, 0); }

    void SetTexture(std::shared_ptr<Texture2D> t) { m_pTexture = std::move(t); }
    void SetRect(Rect r) { m_oRect = r; }
    void SetPivot(Vec2 p) { m_vPivot = p; }
    void SetBorder(Vec4 b) { m_vBorder = b; }
    void SetPixelsPerUnit(float p) { m_fPixelsPerUnit = p; }

private:
    std::shared_ptr<Texture2D> m_pTexture;
    Rect m_oRect;
    Vec2 m_vPivot{0.5f, 0.5f};
    Vec4 m_vBorder{0, 0, 0, 0};
    float m_fPixelsPerUnit = 100;
};

// Loader for "Sprite" resources: a PNG as one full-size sprite. An optional "<file>.png.meta"
// JSON beside it gives {"pivot":[x,y], "border":[l,b,r,t], "pixelsPerUnit":n, "rect":[x,y,w,h]}.
void RegisterSpriteLoader();

}  // namespace engine
