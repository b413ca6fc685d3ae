/*
 * Steps a caption's font size down one unit at a time until the text fits its box. Awake records
 * the template's size as the ceiling, and LateUpdate calls Fit only when the text or the width
 * differs from the pair fitted last, so an unchanged caption is not measured again.
 */
#include "ui/pages/player/CaptionFit.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"

namespace game {

void CaptionFit::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_fMinFontSize", m_fMinFontSize);
}

void CaptionFit::Awake() {
    if (auto* text = GetComponent<engine::Text>())
        m_fMaxFontSize = text->fontSize();
}

void CaptionFit::LateUpdate() {
    auto* text = GetComponent<engine::Text>();
    engine::RectTransform* rt = gameObject()->rectTransform();
    if (!text || !rt)
        return;
    if (text->text() != m_sFitted || rt->rect().width != m_fFittedWidth)
        Fit();
}

float CaptionFit::Fit() {
    auto* text = GetComponent<engine::Text>();
    engine::RectTransform* rt = gameObject()->rectTransform();
    if (!text || !rt)
        return 0;
    m_sFitted = text->text();
    m_fFittedWidth = rt->rect().width;
    engine::Font* font = text->font();
    // Starts from the template's size rather than the current one, so a shrunken caption grows
    // back when its text gets shorter.
    float size = m_fMaxFontSize > 0 ? m_fMaxFontSize : text->fontSize();
    if (font && m_fFittedWidth > 0) {
        const std::string plain = text->plainText();
        while (size > m_fMinFontSize && font->Measure(plain, size).x > m_fFittedWidth) size -= 1;
    }
    if (size != text->fontSize())
        text->SetFontSize(size);
    return size;
}

}  // namespace game
