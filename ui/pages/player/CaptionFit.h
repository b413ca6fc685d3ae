#pragma once

// Keeps a one-line caption inside its box: when the text on the same node is wider than its
// rectangle at the template's size, the size comes down (to no less than m_fMinFontSize; a
// longer text then overflows rather than vanish). Captions change with the language, so it
// checks again whenever the text or the box width changes.

#include <string>

#include "engine/core/Component.h"

namespace game {

class CaptionFit : public engine::Component {
    TC_COMPONENT(CaptionFit)
public:
    float m_fMinFontSize = 16;

    // Fits the caption now; the font size it took.
    float Fit();
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float m_fMaxFontSize = 0;
    std::string m_sFitted;
    float m_fFittedWidth = -1;
};

}  // namespace game
