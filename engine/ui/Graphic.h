#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/render/Font.h"
#include "engine/render/UIDrawList.h"

namespace engine {

class Canvas;
class RectTransform;
class Sprite;
class Texture2D;

// A graphic's mesh: quads of four vertices (bottom-left, top-left, top-right, bottom-right) in
// the graphic's local rectangle space. Effects may rewrite it before it is drawn.
using UIMesh = std::vector<UIVertex>;

void SetVertexColor(UIVertex& v, Color c);
Color GetVertexColor(const UIVertex& v);

// A component on the same node as a graphic that rewrites the graphic's mesh.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UIMesh& mesh) = 0;
};

// Something drawn by a canvas. The mesh is rebuilt only when marked dirty or when its
// rectangle changed.
class Graphic : public Component {
    TC_ABSTRACT_COMPONENT(Graphic)
public:
    Color color() const { return m_oColor; }
    void SetColor(Color c);
    bool raycastTarget() const { return m_bRaycastTarget; }
    void SetRaycastTarget(bool b) { m_bRaycastTarget = b; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    virtual Texture2D* mainTexture() const { return nullptr; }

    // Multiplied in when drawing, on top of the colour: control states tint with it, toggles
    // fade their check mark with its alpha. Changing it does not rebuild the mesh.
    Color tint() const { return m_oTint; }
    void SetTint(Color c) { m_oTint = c; }
    float alphaMultiplier() const { return m_fAlpha; }
    void SetAlphaMultiplier(float a) { m_fAlpha = a; }

    void SetVerticesDirty() { m_bDirty = true; }
    // The mesh after effects, rebuilt as needed.
    const UIMesh& GetMesh();
    // Whether a screen point lies on the graphic (its rectangle, in the canvas's camera).
    virtual bool Raycast(Vec2 screenPoint) const;

    // Preferred size for layouts (-1 when it has none).
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }

    void Reflect(FieldVisitor& v) override;

protected:
    virtual void OnPopulateMesh(UIMesh& mesh) = 0;
    void OnEnable() override { m_bDirty = true; }
    // A quad of the graphic's colour over a rectangle with a uv rectangle.
    void AddQuad(UIMesh& mesh, const Rect& r, const Rect& uv, Color c) const;

    Color m_oColor = Color::White();
    bool m_bRaycastTarget = true;
    Color m_oTint = Color::White();
    float m_fAlpha = 1;

private:
    UIMesh m_lMesh;
    bool m_bDirty = true;
    uint64_t m_iLayoutVersion = 0;
    uint64_t m_iContentVersion = 0;

protected:
    // Subclasses bump it when what they draw depends on something outside their fields
    // (a font atlas that was rebuilt).
    virtual uint64_t ContentVersion() const { return 0; }
};

class Image : public Graphic {
    TC_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    const std::shared_ptr<Sprite>& sprite() const { return m_oSprite; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return m_eType; }
    void SetType(Type t);
    FillMethod fillMethod() const { return m_eFillMethod; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return m_fFillAmount; }
    void SetFillAmount(float f);
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial 360: 0 bottom, 1 right,
    // 2 top, 3 left.
    int fillOrigin() const { return m_iFillOrigin; }
    void SetFillOrigin(int o);
    bool fillClockwise() const { return m_bFillClockwise; }
    void SetFillClockwise(bool c);
    bool preserveAspect() const { return m_bPreserveAspect; }
    void SetPreserveAspect(bool p);

    // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one pixel each).
    void SetNativeSize();
    Texture2D* mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

    void Reflect(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void Sliced(UIMesh& mesh, const Rect& r) const;
    void Filled(UIMesh& mesh, const Rect& r) const;

    std::shared_ptr<Sprite> m_oSprite;
    Type m_eType = Type::Simple;
    FillMethod m_eFillMethod = FillMethod::Radial360;
    float m_fFillAmount = 1;
    int m_iFillOrigin = 0;
    bool m_bFillClockwise = true;
    bool m_bPreserveAspect = false;
};

// A texture shown over the rectangle (no sprite).
class RawImage : public Graphic {
    TC_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    Texture2D* mainTexture() const override { return texture.get(); }
    void Reflect(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
};

// A line or block of text. Without a font of its own it uses the interface font of the
// current language (Text::SetDefaultLanguage). Simple markup is understood and not shown:
// <color=#RRGGBB[AA]>..</color>, <b>..</b>, <i>..</i>, <size=N>..</size> (colour is applied;
// bold, italic and size are dropped).
class Text : public Graphic {
    TC_COMPONENT(Text)
public:
    const std::string& text() const { return m_sText; }
    void SetText(std::string t);
    float fontSize() const { return m_fFontSize; }
    void SetFontSize(float s);
    TextAnchor alignment() const { return m_eAlignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return m_eHorizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return m_eVertical; }
    void SetVerticalOverflow(VerticalWrapMode m);
    float lineSpacing() const { return m_fLineSpacing; }
    void SetLineSpacing(float s);
    bool supportRichText() const { return m_bRichText; }
    void SetSupportRichText(bool r);
    // Best fit: a text that does not fit its box shrinks down to minSize(), then overflows.
    // Auto (the default) turns it on for short captions, which also shrink before they wrap.
    enum class BestFit { Auto = -1, Off = 0, On = 1 };
    BestFit bestFit() const { return m_eBestFit; }
    void SetBestFit(BestFit b);
    // The smallest size best fit goes to; 0 means half the font size (at least 8).
    float minSize() const;
    void SetMinSize(float s);
    // Up to this many columns on one line (a wide East Asian character takes two) a text counts
    // as a short caption.
    static constexpr size_t kShortCaption = 24;
    bool isShortCaption() const;
    // The size the text was last drawn at (below fontSize() when best fit shrank it).
    float drawnFontSize() const { return m_fDrawnSize; }
    void SetFont(std::shared_ptr<Font> f);
    Font* font() const;

    Texture2D* mainTexture() const override;
    float preferredWidth() const override;
    float preferredHeight() const override;
    // The text without markup.
    std::string plainText() const;

    // The interface language for texts without a font of their own ("EN_US", "ZH_CN", ...).
    static void SetDefaultLanguage(std::string language);
    static const std::string& DefaultLanguage();

    void Reflect(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;
    uint64_t ContentVersion() const override;

private:
    std::string m_sText;
    std::shared_ptr<Font> m_oFont;
    float m_fFontSize = 28;
    TextAnchor m_eAlignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_eHorizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_eVertical = VerticalWrapMode::Truncate;
    float m_fLineSpacing = 1;
    bool m_bRichText = true;
    BestFit m_eBestFit = BestFit::Auto;
    float m_fMinSize = 0;
    float m_fDrawnSize = 0;
};

// Base of the mesh effects: marks its graphic dirty when switched on or off.
class BaseMeshEffect : public Component, public IMeshModifier {
    TC_ABSTRACT_COMPONENT(BaseMeshEffect)
public:
    Graphic* graphic() const;
    void SetGraphicDirty() const;

protected:
    void OnEnable() override { SetGraphicDirty(); }
    void OnDisable() override { SetGraphicDirty(); }
};

// Draws a tinted copy of the graphic behind it, moved by the effect distance.
class Shadow : public BaseMeshEffect {
    TC_COMPONENT(Shadow)
public:
    Color effectColor() const { return m_oEffectColor; }
    void SetEffectColor(Color c);
    Vec2 effectDistance() const { return m_vEffectDistance; }
    void SetEffectDistance(Vec2 d);
    bool useGraphicAlpha() const { return m_bUseGraphicAlpha; }
    void SetUseGraphicAlpha(bool b);

    void ModifyMesh(UIMesh& mesh) override;
    void Reflect(FieldVisitor& v) override;

protected:
    // Appends a copy of mesh[start, end) tinted with the effect colour and moved by (x, y).
    void ApplyShadow(UIMesh& mesh, size_t start, size_t end, float x, float y) const;
    // Puts the copies (everything after `originalCount`) in front, so they draw behind.
    static void CopiesFirst(UIMesh& mesh, size_t originalCount);

    Color m_oEffectColor{0, 0, 0, 0.5f};
    Vec2 m_vEffectDistance{1, -1};
    bool m_bUseGraphicAlpha = true;
};

// Four copies at the corners of the effect distance.
class Outline : public Shadow {
    TC_COMPONENT(Outline)
public:
    void ModifyMesh(UIMesh& mesh) override;
};

// Shows its subtree only inside its own graphic (stencil); the graphic itself shows when
// showMaskGraphic is set.
class Mask : public Component {
    TC_COMPONENT(Mask)
public:
    bool showMaskGraphic = true;
    void Reflect(FieldVisitor& v) override;
};

// Clips its subtree to its rectangle (cheap: no stencil).
class RectMask2D : public Component {
    TC_COMPONENT(RectMask2D)
public:
    // The rectangle in screen pixels.
    Rect ScreenRect() const;
};

}  // namespace engine
