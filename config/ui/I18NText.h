#pragma once

// Translated text and picture of the framework translation service, on interface elements.

#include "config/I18NPlugin.h"
#include "engine/ui/Graphic.h"

namespace Components::I18N {

class I18NText : public I18NPlugin<engine::Text> {
    TC_COMPONENT(I18NText)
public:
    void RefreshShow() override;
};

// The translation of the key is the resource path of a texture, shown at its native size.
class I18NImage : public I18NPlugin<engine::RawImage> {
    TC_COMPONENT(I18NImage)
public:
    void RefreshShow() override;
};

}  // namespace Components::I18N
