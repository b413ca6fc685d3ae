#pragma once

#include <string>

#include "engine/core/Component.h"
#include "framework/geometry/MeshData.h"

namespace geometry {

// A mesh made at run time by the geometry builders. The renderer turns m_oMesh into a render
// mesh drawn with the material named m_sMaterial; when m_bCollider is set, physics uses the
// same triangles as the object's collision mesh.
class GeneratedMesh : public engine::Component {
    TC_COMPONENT(GeneratedMesh)
public:
    MeshData m_oMesh;
    std::string m_sMaterial;
    bool m_bCollider = false;

    void Reflect(engine::FieldVisitor& v) override;
};

}  // namespace geometry
