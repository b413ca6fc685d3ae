/*
 * Pushes the translation of a key into a text or picture element.
 */
#include "config/ui/I18NText.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/render/Texture2D.h"

namespace Components::I18N {

void I18NText::RefreshShow() {
    m_Target->SetText(GetI18NData());
}

void I18NImage::RefreshShow() {
    std::string path = GetI18NData();
    auto texture = engine::Resources::Load<engine::Texture2D>(path);
    // A failed load keeps the previous picture and size.
    if (!texture) {
        engine::log::Warn("I18NImage: no texture at {}", path);
        return;
    }
    engine::RawImage* image = m_Target.Get();
    image->texture = texture;
    // Assigning the texture is a plain field write, so the redraw has to be requested separately.
    image->SetVerticesDirty();
    if (auto* rect = image->rectTransform())
        rect->SetSizeDelta(
            {static_cast<float>(texture->width()), static_cast<float>(texture->height())});
}

}  // namespace Components::I18N
