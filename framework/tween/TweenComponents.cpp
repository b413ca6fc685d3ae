/*
 * Adds the tween component types to the engine's shared component registry, one call per type. A
 * new tween component needs its own line here before a template can refer to it by its type name.
 */
#include "framework/tween/TweenComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/tween/AlphaAnimal.h"
#include "framework/tween/AnimalDriveComponent.h"
#include "framework/tween/ColorAnimal.h"
#include "framework/tween/CustomAnimal.h"
#include "framework/tween/PositionAnimal.h"
#include "framework/tween/RotationAnimmal.h"
#include "framework/tween/ScaleAnimal.h"

namespace tween {

void RegisterTweenComponents() {
    auto& registry = engine::ComponentRegistry::Instance();
    registry.Add<AnimalDriveComponent>();
    registry.Add<AlphaAnimal>();
    registry.Add<ColorAnimal>();
    registry.Add<PositionAnimal>();
    registry.Add<RotationAnimmal>();
    registry.Add<ScaleAnimal>();
    registry.Add<CustomAnimal>();
}

}  // namespace tween
