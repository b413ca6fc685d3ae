#include "engine/render/RenderComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {

void RegisterRenderComponents() {
    auto& r = ComponentRegistry::Instance();
    r.Add<Camera>();
    r.Add<MeshRenderer>();
    r.Add<SkinnedMeshRenderer>();
    r.Add<ParticleSystem>();
    RegisterTextureLoader();
    RegisterSpriteLoader();
    RegisterMaterialLoader();
}

}  // namespace engine
