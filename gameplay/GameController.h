#pragma once

#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// Instantiates a character template and, when asked, merges its skinned meshes into one.
class GameController : public engine::Component {
    TC_COMPONENT(GameController)
public:
    std::shared_ptr<engine::Prefab> m_player;
    bool is_CombineMeshes = false;

    engine::GameObject* instance() const;
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    void Combine(engine::GameObject* root);
    engine::Ref<engine::GameObject> m_oInstance;
};

}  // namespace game
