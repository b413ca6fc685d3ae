/*
 * Passes the four component types to the shared registry; run it before building templates that
 * use them.
 */
#include "config/ui/ConfigComponents.h"

#include "config/ui/AutoLangueUI.h"
#include "config/ui/I18NText.h"
#include "config/ui/LangueSelectUI.h"
#include "engine/core/ComponentRegistry.h"

namespace game {

void RegisterConfigComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<AutoLangueUI>();
    r.Add<LangueSelectUI>();
    r.Add<Components::I18N::I18NText>();
    r.Add<Components::I18N::I18NImage>();
}

}  // namespace game
