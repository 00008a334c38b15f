#pragma once
// Why the player was caught: a copy of the catching cone, frozen where it was,
// and the ray that touched the player, drawn over the level in a stronger
// colour. It stays until the caught player lives again (revive, retry) or its
// seeker goes back to the pool; it changes nothing of the match.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/Mesh.h"

#include <span>
#include <vector>

class Character;

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class CatchHighlight {
public:
    /// Shows the fan (`fan`: eye first, then one end per ray, in `holder`'s
    /// space) with ray `ray` marked, for the caught character `caught`.
    void Show(const engine::Transform& holder, std::span<const engine::Vector3> fan,
              std::span<const engine::Vector2> uvs, std::span<const int> triangles, int ray,
              Character* caught);
    void Hide();
    /// Hides the highlight once the caught character is alive again or gone.
    void Refresh();
    /// Destroys the drawn objects (the owner is going away).
    void Release();

    bool IsShown() const;
    Character* Caught() const { return caught.get(); }
    int Ray() const { return ray; }
    engine::GameObject* Root() const { return root.get(); }
    /// The highlight's two meshes: the frozen fan and the ray's strip.
    const engine::MeshPtr& ConeMesh() const { return coneMesh; }
    const engine::MeshPtr& RayMesh() const { return rayMesh; }

    /// Half the width of the drawn ray, metres.
    static constexpr float RayHalfWidth = 0.09f;

private:
    void Build();

    engine::Ref<engine::GameObject> root;
    engine::MeshPtr coneMesh;
    engine::MeshPtr rayMesh;
    engine::Ref<Character> caught;
    int ray = -1;
};
