/*
 * Draws a frozen copy of a catching view cone with the ray that made the catch. Show builds the
 * objects if needed, copies the pose and geometry it is given and records the caught character;
 * Refresh, called regularly, hides the result once that character is alive, inactive or gone.
 * Whether it is shown is read from the root object's active flag, so Hide and the loss of the root
 * both end it.
 */
#include "game/characters/CatchHighlight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/art/Art.h"
#include "game/characters/Character.h"

#include <memory>

using engine::Vector3;

namespace {

// Drawn a hair above the live cone so the two never fight over depth.
constexpr float kLift = 0.02f;

} // namespace

void CatchHighlight::Build() {
    if (root) {
        return;
    }
    // Made on first use at the scene root, again if that scene went away.
    engine::GameObject* g = engine::GameObject::Create("CatchHighlight");
    // A rebuild makes new meshes along with new objects, so the old root's meshes are not reused.
    coneMesh = std::make_shared<engine::Mesh>("CatchCone");
    rayMesh = std::make_shared<engine::Mesh>("CatchRay");
    engine::GameObject* cone = engine::GameObject::Create("Cone", g->transform());
    cone->AddComponent<engine::MeshFilter>(coneMesh);
    cone->AddComponent<engine::MeshRenderer>(Art::CatchConeMaterial());
    engine::GameObject* line = engine::GameObject::Create("Ray", g->transform());
    line->transform()->SetLocalPosition({0, kLift, 0});
    line->AddComponent<engine::MeshFilter>(rayMesh);
    line->AddComponent<engine::MeshRenderer>(Art::CatchRayMaterial());
    // Starts inactive, because IsShown reads this flag and nothing has been filled in yet.
    g->SetActive(false);
    root = g;
}

void CatchHighlight::Show(const engine::Transform& holder, std::span<const Vector3> fan,
                          std::span<const engine::Vector2> uvs, std::span<const int> triangles, int rayIndex,
                          Character* caughtCharacter) {
    // Ray i ends at fan[i + 1], since fan[0] is the eye: a fan of 4 points has rays 0 to 2. A ray
    // of -1 is refused as well, and a refused call leaves an earlier highlight as it was.
    if (fan.size() < 2 || rayIndex < 0 || static_cast<size_t>(rayIndex) + 1 >= fan.size()) {
        return;
    }
    Build();
    // The pose is copied rather than parented, so the highlight stays put when the holder moves
    // on.
    root->transform()->SetPosition(holder.position() + Vector3{0, kLift, 0});
    root->transform()->SetRotation(holder.rotation());
    // Shown once per lost match: copying the fan here is not a per-frame cost.
    coneMesh->SetVertices(std::vector<Vector3>(fan.begin(), fan.end()));
    coneMesh->SetUVs(std::vector<engine::Vector2>(uvs.begin(), uvs.end()));
    coneMesh->SetTriangles(std::vector<int>(triangles.begin(), triangles.end()));
    coneMesh->RecalculateBounds();

    // The ray: a flat strip from the eye to where it touched the body.
    const Vector3 end = fan[static_cast<size_t>(rayIndex) + 1];
    const Vector3 along{end.x, 0, end.z};
    // Turning the flat direction by 90 degrees gives the strip its width: for an end at (0, 0, 4)
    // side is (0.09, 0, 0), so the strip is 0.18 wide.
    const Vector3 side = Vector3{along.z, 0, -along.x}.normalized() * RayHalfWidth;
    rayMesh->SetVertices({side, -side, end + side, end - side});
    rayMesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    rayMesh->SetTriangles({0, 2, 1, 1, 2, 3});
    rayMesh->RecalculateBounds();

    caught = caughtCharacter;
    ray = rayIndex;
    root->SetActive(true);
}

void CatchHighlight::Hide() {
    caught = nullptr;
    ray = -1;
    if (engine::GameObject* g = root.get()) {
        g->SetActive(false);
    }
}

void CatchHighlight::Refresh() {
    if (!IsShown()) {
        return;
    }
    const Character* c = caught.get();
    // An inactive character counts as gone, so one that has been switched off does not keep the
    // highlight up.
    if (!c || !c->gameObject()->activeInHierarchy() || c->IsAlive()) {
        Hide();
    }
}

void CatchHighlight::Release() {
    if (engine::GameObject* g = root.get()) {
        engine::Object::Destroy(g);
    }
    // With the root cleared, a later Show builds the objects afresh.
    root = nullptr;
    caught = nullptr;
    ray = -1;
}

bool CatchHighlight::IsShown() const {
    const engine::GameObject* g = root.get();
    return g && g->activeSelf();
}
