#pragma once

namespace engine {

// Adds Camera, MeshRenderer, SkinnedMeshRenderer and ParticleSystem to the component
// registry and the Texture2D, Sprite, Material loaders to Resources. Safe to call twice.
void RegisterRenderComponents();

}  // namespace engine
