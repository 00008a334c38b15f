#pragma once
// A character's view cone: a fan of rays from its holder's origin along the
// holder's forward; a Hider whose body is the first thing a ray meets is
// killed by the cone's owner. The fan mesh follows the rays' ends, so the
// cone stops at walls. Buffers are sized once; a draw allocates nothing.
#include "engine/math/Vector.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "game/characters/CatchHighlight.h"
#include "game/characters/CharacterProperty.h"

#include <vector>

class Character;

namespace engine {
class MeshFilter;
class Transform;
} // namespace engine

class FieldOfView {
public:
    /// The buffers and the angle between rays come from `parameter` now;
    /// later draws read the owner's parameters in force (a ray count above the
    /// one at creation is cut to it).
    FieldOfView(const FieldOfViewParameter& parameter, Character* character, engine::MeshFilter* meshFilter);

    /// Shows the cone, casts its rays, rebuilds the mesh and kills every Hider
    /// a ray touches first. A cast that catches the player leaves the catch
    /// highlighted (see CatchHighlight).
    void DrawFieldOfView();
    void TryKillObject(const engine::RaycastHit& hit);
    /// Hides the cone.
    void DeleteFieldOfView();

    engine::Transform* transform() const;
    float FovAngle() const;
    float ViewDistance() const;
    int RayCount() const;
    int ObstacleLayer() const;

    /// The ray being tested while the fan is cast (its index from the fan's
    /// left edge), -1 otherwise: a kill made now was made by that ray.
    int CurrentRay() const { return currentRay; }
    /// The frozen cone and ray of the cast that caught the player.
    CatchHighlight& Highlight() { return catchHighlight; }
    const CatchHighlight& Highlight() const { return catchHighlight; }

    const engine::MeshPtr& mesh() const { return fanMesh; }
    const std::vector<engine::Vector3>& vertices() const { return vertexBuffer; }
    float trianglesAngle() const { return rayStep; }

private:
    Character* character;
    engine::MeshFilter* meshFilter;
    engine::MeshPtr fanMesh;
    std::vector<engine::Vector3> vertexBuffer;
    std::vector<engine::Vector2> uvBuffer;
    std::vector<int> triangleBuffer;
    std::vector<engine::Vector3> directions;
    std::vector<engine::RaycastHit> hits;
    int rayCountAtCreation;
    int triangleRayCount = -1; ///< ray count of the triangles and uvs the mesh holds
    int currentRay = -1;
    Character* lastKilled = nullptr; ///< the character the last TryKillObject killed, during a cast
    float rayStep;
    CatchHighlight catchHighlight;
};
