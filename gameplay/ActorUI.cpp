/*
 * Gives a marker the main camera's angles whenever the marker's transform version has changed, and
 * passes progress to its renderer. UpdateProgress also switches a hidden marker back on.
 */
#include "gameplay/ActorUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using namespace engine;

void ActorUI::LateUpdate() {
    uint64_t version = transform()->Version();
    if (version == m_iLastVersion)
        return;
    if (Camera* main = Camera::main())
        transform()->SetEulerAngles(main->transform()->eulerAngles());
    // Read again after the turn, which may itself raise the version; the earlier number would look
    // like a new change next frame.
    m_iLastVersion = transform()->Version();
}

void ActorUI::UpdateProgress(float progress) {
    if (!gameObject()->activeSelf())
        gameObject()->SetActive(true);
    if (auto* r = dynamic_cast<Renderer*>(m_oProgress.Get())) {
        MaterialPropertyBlock block;
        // Read first, so other properties already in the block survive.
        r->GetPropertyBlock(block);
        block.SetFloat("_Strength", progress);
        r->SetPropertyBlock(block);
    }
}

void ActorUI::HideUI() {
    if (gameObject()->activeSelf())
        gameObject()->SetActive(false);
}

void ActorUI::Reflect(FieldVisitor& v) {
    v.Visit("m_oProgress", m_oProgress);
}

}  // namespace game
