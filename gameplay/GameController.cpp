#include "gameplay/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

GameObject* GameController::instance() const {
    return m_oInstance.Get();
}

void GameController::Start() {
    if (!m_player || !m_player->Root())
        return;
    GameObject* go = Instantiate(m_player->Root());
    m_oInstance = Ref<GameObject>(go);
    if (is_CombineMeshes)
        Combine(go);
}

// Pieces are merged into one sub-mesh with their matrices applied; each piece's bone list is
// matched by name among the instance's transforms. The pieces keep their own UVs and the first
// piece's material is used for the whole.
void GameController::Combine(GameObject* root) {
    std::vector<Mesh::CombineInstance> pieces;
    std::vector<Ref<Transform>> bones;
    std::shared_ptr<Material> material;
    Mat4 toRoot = root->transform()->worldToLocalMatrix();
    for (SkinnedMeshRenderer* r : root->GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
        if (!r->sharedMesh())
            continue;
        pieces.push_back({r->sharedMesh(), toRoot * r->transform()->localToWorldMatrix(), -1});
        for (const Ref<Transform>& b : r->bones) {
            Transform* bt = b.Get();
            Transform* match =
                bt ? root->transform()->FindDeep(bt->gameObject()->GetName()) : nullptr;
            bones.emplace_back(match ? match : bt);
        }
        if (!material)
            material = r->sharedMaterial();
        r->gameObject()->SetActive(false);
    }
    if (pieces.empty())
        return;
    auto* merged = root->AddComponent<SkinnedMeshRenderer>();
    merged->SetSharedMesh(Mesh::Combine(pieces, true));
    merged->bones = std::move(bones);
    if (material)
        merged->SetSharedMaterial(material);
}

void GameController::Reflect(FieldVisitor& v) {
    v.Visit("m_player", m_player);
    v.Visit("is_CombineMeshes", is_CombineMeshes);
}

}  // namespace game
