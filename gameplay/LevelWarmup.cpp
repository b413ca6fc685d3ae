#include "gameplay/LevelWarmup.h"

#include <algorithm>

#include "config/ScriptableLoad.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshBaker.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Graphic.h"
#include "gameplay/GameSceneManager.h"

namespace game {

using namespace engine;

LevelWarmup& LevelWarmup::Instance() {
    static LevelWarmup warmup;
    return warmup;
}

void LevelWarmup::Plan(int level) {
    m_iLevel = level;
    // The tables the game page reads when it opens (the home page has most often read them).
    ScriptableLoad::GameLevelData();
    ScriptableLoad::GetLangueData("Level");
    // The interface font (the home page has most often drawn with it).
    Font::Default(Text::DefaultLanguage());
    m_lPaths = {kGamePage};
    const auto& models = ScriptableLoad::ModelItems().DataArray;
    // The first level lays out the first three kinds; every other draws from its pool.
    int kinds = level == 1 ? 3 : GameSceneManager::PoolSize(level);
    for (int i = 0; i < kinds && static_cast<size_t>(i) < models.size(); ++i)
        m_lPaths.push_back("Prefabs/Props/" + models[static_cast<size_t>(i)].Name);
    m_iNext = 0;
    // Keep what the new list also names (a neighbouring level shares most of its pool).
    std::vector<std::shared_ptr<Prefab>> kept;
    for (auto& p : m_lHeld)
        if (p && std::find(m_lPaths.begin(), m_lPaths.end(), p->path()) != m_lPaths.end())
            kept.push_back(std::move(p));
    m_lHeld = std::move(kept);
}

bool LevelWarmup::Step(int level, int count) {
    if (level != m_iLevel)
        Plan(level);
    int n = 0;
    // The physics world lives as long as the program; making it takes a few milliseconds.
    if (!PhysicsWorld::Find()) {
        PhysicsWorld::Get();
        ++n;
    }
    for (; n < count && m_iNext < m_lPaths.size(); ++m_iNext) {
        const std::string& path = m_lPaths[m_iNext];
        bool held =
            std::any_of(m_lHeld.begin(), m_lHeld.end(),
                        [&](const std::shared_ptr<Prefab>& p) { return p && p->path() == path; });
        if (held)
            continue;
        ++n;
        auto prefab = Resources::Load<Prefab>(path);
        if (!prefab || !prefab->Root())
            continue;
        if (path != kGamePage) {
            BakeRenderers(prefab->Root());
            // And its baked mesh goes to the GPU (without a GL context nothing happens).
            for (Renderer* r : prefab->Root()->GetComponentsInChildren<Renderer>(true))
                if (r->sharedMesh())
                    RenderSystem::Prepare(*r->sharedMesh());
        } else {
            // The page's pictures and the programs that draw them are used once now rather
            // than with its first frame: the software rasteriser uploads and compiles at first
            // use (nothing happens without a renderer).
            std::vector<std::shared_ptr<Texture2D>> textures;
            for (Graphic* g : prefab->Root()->GetComponentsInChildren<Graphic>(true)) {
                if (auto* image = dynamic_cast<Image*>(g); image && image->sprite())
                    textures.push_back(image->sprite()->texture());
                else if (auto* raw = dynamic_cast<RawImage*>(g))
                    textures.push_back(raw->texture);
                else if (auto* text = dynamic_cast<Text*>(g); text && text->font())
                    textures.push_back(text->font()->atlas());
            }
            std::sort(textures.begin(), textures.end());
            textures.erase(std::unique(textures.begin(), textures.end()), textures.end());
            RenderSystem::WarmUp(std::move(textures));
        }
        m_lHeld.push_back(std::move(prefab));
    }
    return m_iNext < m_lPaths.size();
}

void LevelWarmup::Finish(int level) {
    while (Step(level, 1 << 20)) {
    }
}

void LevelWarmup::Release() {
    m_lHeld.clear();
    m_lPaths.clear();
    m_iNext = 0;
    m_iLevel = 0;
}

}  // namespace game
