/*
 * Holds the one shared set of hooks and builds its defaults, in which pages come from templates
 * and reports, tasks, purchases and the banner do nothing.
 */
#include "gameplay/GameplayHooks.h"

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace game {

using namespace engine;

namespace {
GameplayHooks MakeDefaults();
}

GameplayHooks& GameplayHooks::Get() {
    static GameplayHooks hooks = MakeDefaults();
    return hooks;
}

// Assigns into the same object Get returns, so references to it stay valid, but hooks that were
// replaced one by one are lost.
void GameplayHooks::ResetToDefaults() {
    Get() = MakeDefaults();
}

namespace {
GameplayHooks MakeDefaults() {
    GameplayHooks h;
    h.loadPage = [](const std::string& path, Transform* parent) -> Component* {
        auto prefab = Resources::Load<Prefab>(path);
        if (!prefab || !prefab->Root())
            return nullptr;
        // Instances of a deactivated template start inactive (no page hook runs yet).
        prefab->Root()->SetActive(false);
        // The copy is inactive like its template, so the caller can hand data to the page before
        // showPage activates it.
        GameObject* go = Instantiate(prefab->Root(), parent);
        go->SetName(prefab->Root()->GetName());
        // The page component is the first one after the transform.
        return go->components().size() > 1 ? go->components()[1].get() : nullptr;
    };
    h.showPage = [](Component* page) {
        if (page)
            page->gameObject()->SetActive(true);
    };
    h.destroyPage = [](Component* page) {
        if (page)
            Destroy(page->gameObject());
    };
    h.report = [](const std::string&, const std::string&) {};
    h.submitTask = [](const std::string&) {};
    h.openBuyItem = [](const BuyItemRequest&) {};
    h.bannerHeight = [] { return 100.0f; };
    h.showBanner = [](bool) {};
    // Searched by name on each call, so no camera pointer is kept between scenes; null when there
    // is no such object.
    h.uiCamera = []() -> Camera* {
        if (GameObject* go = GameObject::Find("UICamera"))
            return go->GetComponent<Camera>();
        return nullptr;
    };
    return h;
}
}  // namespace

}  // namespace game
