/*
 * Adds the touch components to the shared registry; call it before anything looks them up there.
 */
#include "engine/input/touch/TouchComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/touch/SelectByFinger.h"
#include "engine/input/touch/Selectable.h"

namespace engine::touch {

void RegisterTouchComponents() {
    ComponentRegistry::Instance().Add<Selectable>();
    ComponentRegistry::Instance().Add<SelectByFinger>();
}

}  // namespace engine::touch
