#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Transform;

// Problems found while reading a template; the loader keeps going and lists them all.
struct TemplateReport {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// Builds a detached node tree from a template's JSON text:
//   { "name": "Page", "active": true, "layer": "UI",
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0] },   (or "transform")
//     "components": [ { "type": "Image", "enabled": true, "m_oSprite": "Sprites/Button" } ],
//     "children": [ ... ],
//     "template": "Prefabs/Other" }          (optional: start from a copy of another template)
// Reference fields name nodes by path from the template root ("Top/Energy/Value"), with an
// optional component type ("Top/Energy/Value:Text"); "" is the root.
std::unique_ptr<GameObject> LoadTemplate(std::string_view json, TemplateReport& report,
                                         std::string_view sourceName = {});

// A copy of `original` and its subtree under `parent` (or a root of the active scene);
// references inside the copied tree point at the copies. Named "<original>(Clone)".
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                        bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
// The same copy, detached from any scene (templates built from templates).
std::unique_ptr<GameObject> CloneDetached(const GameObject* original);

}  // namespace engine
