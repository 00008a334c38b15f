#include "engine/level/LevelBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Layers.h"

namespace engine {

GameObject* LevelBuilder::CreateProp(const LevelPropDesc& desc, Transform* parent) {
    GameObject* object = GameObject::Create(desc.name, parent);
    object->transform()->SetPosition(desc.center);
    object->transform()->SetRotation(Quaternion::Euler({0.0f, desc.yawDegrees, 0.0f}));
    auto* prop = object->AddComponent<LevelProp>();
    prop->shape = desc.shape;
    prop->size = desc.size;
    prop->color = desc.color;
    prop->style = desc.style;
    prop->castsShadow = desc.castsShadow;
    prop->transparent = desc.transparent;
    if (desc.solid) {
        object->layer = Layers::Level;
        auto* box = object->AddComponent<BoxCollider>();
        box->size = desc.size;
    }
    return object;
}

GameObject* LevelBuilder::CreateMarker(const std::string& name, Vector3 position, Transform* parent) {
    GameObject* object = GameObject::Create(name, parent);
    object->transform()->SetPosition(position);
    return object;
}

void LevelBuilder::AddToNavMesh(const std::vector<LevelPropDesc>& props, NavMeshGeometry& geometry) {
    for (const LevelPropDesc& p : props) {
        if (p.solid) {
            geometry.AddBox(p.center, p.size, p.yawDegrees);
        }
    }
}

NavMeshBuildSettings LevelBuilder::CharacterNavMeshSettings() {
    NavMeshBuildSettings s;
    s.agentRadius = 0.5f;
    s.agentHeight = 2.0f;
    s.agentMaxClimb = 0.3f;
    s.agentMaxSlope = 45.0f;
    return s;
}

Result<std::shared_ptr<NavMeshData>> LevelBuilder::BuildNavMesh(const std::vector<LevelPropDesc>& props) {
    NavMeshGeometry geometry;
    AddToNavMesh(props, geometry);
    std::string error;
    std::shared_ptr<NavMeshData> mesh = NavMeshBuilder::Build(geometry, CharacterNavMeshSettings(), &error);
    if (!mesh) {
        return Result<std::shared_ptr<NavMeshData>>::Fail(error.empty() ? "the mesh builder gave no mesh"
                                                                        : error);
    }
    return mesh;
}

} // namespace engine
