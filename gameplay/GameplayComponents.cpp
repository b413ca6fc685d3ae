/*
 * Registers the gameplay component types and the touch library's own with the engine, after making
 * sure the tray layer has its name.
 */
#include "gameplay/GameplayComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Layers.h"
#include "engine/input/touch/TouchComponents.h"
#include "engine/physics/Physics.h"
#include "gameplay/ActorUI.h"
#include "gameplay/CameraManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GamePageUI.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GuidePageUI.h"
#include "gameplay/ModelItem.h"
#include "gameplay/ModelPicker.h"
#include "gameplay/PropItem.h"
#include "gameplay/RandomPos.h"
#include "gameplay/Rotatetotate.h"
#include "gameplay/ScenePose.h"

namespace game {

void RegisterGameplayComponents() {
    // A negative result means that no layer has this name yet, so a repeated call keeps the first
    // definition. ModelPicker finds the layer by the same string to leave it out of its ray, so
    // the two must stay equal.
    if (engine::Layers::NameToLayer("ActorUI") < 0)
        engine::Layers::Define(kActorUILayer, "ActorUI");
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<GameSceneManager>();
    r.Add<GamePageUI>();
    r.Add<ModelItem>();
    r.Add<ModelPicker>();
    r.Add<PropItem>();
    r.Add<GuidePageUI>();
    r.Add<CameraManager>();
    r.Add<Rotatetotate>();
    r.Add<ActorUI>();
    r.Add<GameController>();
    r.Add<RandomPos>();
    r.Add<ScenePose>();
    r.Add<SceneCameraSync>();
    // The object templates carry the touch library's selectable; picking itself is ModelPicker's.
    engine::touch::RegisterTouchComponents();
}

}  // namespace game
