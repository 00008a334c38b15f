/*
 * Casts a character's view cone, kills the Hiders it meets and shapes the visible fan to match. A
 * draw computes the ray directions, casts them all in one batch, then walks the hits in order,
 * shortening the fan and trying a kill for each. The mesh is updated after that walk, and a catch
 * of the player is passed on for highlighting last. The kill attempt reports back through shared
 * fields, which the walk sets and clears around each call.
 */
#include "game/characters/FieldOfView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "game/characters/Character.h"
#include "game/characters/VectorUlti.h"

#include <algorithm>
#include <memory>

using engine::Vector3;

FieldOfView::FieldOfView(const FieldOfViewParameter& parameter, Character* character,
                         engine::MeshFilter* meshFilter)
    : character(character), meshFilter(meshFilter), rayCountAtCreation(parameter.RayCount()),
      rayStep(parameter.Fov() / static_cast<float>(parameter.RayCount())) {
    // The mesh is shared with the filter, so later changes to it need no reassignment.
    fanMesh = std::make_shared<engine::Mesh>("ViewCone");
    fanMesh->dynamic = true;
    if (meshFilter) {
        meshFilter->mesh = fanMesh;
    }
    const int n = rayCountAtCreation;
    // A fan of n triangles needs n + 1 rays and one apex: 50 triangles take 51 rays, 52 vertices
    // and 150 indices.
    vertexBuffer.assign(n + 2, Vector3::zero());
    uvBuffer.assign(n + 2, engine::Vector2::zero());
    triangleBuffer.assign(3 * n, 0);
    directions.assign(n + 1, Vector3::zero());
    hits.assign(n + 1, engine::RaycastHit{});
}

engine::Transform* FieldOfView::transform() const {
    // Without a mesh filter there is no holder, and drawing and hiding both do nothing.
    return meshFilter ? meshFilter->transform() : nullptr;
}
float FieldOfView::FovAngle() const {
    return character->GetCharacterProperty().FieldOfViewParameter().Fov();
}
float FieldOfView::ViewDistance() const {
    return character->GetCharacterProperty().FieldOfViewParameter().ViewDistance();
}
int FieldOfView::RayCount() const {
    return character->GetCharacterProperty().FieldOfViewParameter().RayCount();
}
int FieldOfView::ObstacleLayer() const {
    return character->GetCharacterProperty().FieldOfViewParameter().ObstacleLayer();
}

void FieldOfView::DrawFieldOfView() {
    engine::Transform* holder = transform();
    if (!holder) {
        return;
    }
    holder->gameObject()->SetActive(true);
    // The buffers were sized at creation, so a larger count would write past their ends.
    const int n = std::min(RayCount(), rayCountAtCreation);
    const float d = ViewDistance();
    const float a = FovAngle();
    const engine::Quaternion orientation = holder->rotation();
    for (int k = 0; k <= n; ++k) {
        // The fan is centred on 90 degrees: with the default 90-degree angle and 50 triangles the
        // step is 1.8, so ray 0 lies at 135, ray 25 at 90 and ray 50 at 45.
        const float angle = 90.0f + a / 2.0f - static_cast<float>(k) * rayStep;
        // Vertex 0 is the apex, so ray k owns vertex k + 1. Each end starts at full distance, and
        // a hit replaces it below.
        vertexBuffer[k + 1] = VectorUlti::GetVectorFromAngle(angle) * d;
        directions[k] = orientation * VectorUlti::GetVectorFromAngle(angle);
    }
    // All rays are cast before any kill, so a death during the walk cannot change what the
    // remaining rays met.
    engine::Physics::RaycastFan(holder->position(), std::span<const Vector3>(directions.data(), n + 1),
                                std::span<engine::RaycastHit>(hits.data(), n + 1), d);
    vertexBuffer[0] = Vector3::zero();
    // Every ray starts at the holder and runs along its own local direction, so
    // a hit's local point is that direction times the hit's distance (undoing
    // the holder's scale): no walk up the hierarchy per hit.
    const Vector3 scale = holder->lossyScale();
    // An axis scaled to zero cannot be undone; it yields 0 instead of a division by zero.
    auto unscale = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    const bool unitScale = scale.x == 1.0f && scale.y == 1.0f && scale.z == 1.0f;
    Character* caughtPlayer = nullptr;
    int catchRay = -1;
    for (int k = 0; k <= n; ++k) {
        if (hits[k].collider) {
            const float angle = 90.0f + a / 2.0f - static_cast<float>(k) * rayStep;
            const Vector3 local = VectorUlti::GetVectorFromAngle(angle) * hits[k].distance;
            vertexBuffer[k + 1] = unitScale ? local
                                            : Vector3{unscale(local.x, scale.x), unscale(local.y, scale.y),
                                                      unscale(local.z, scale.z)};
            // Set before the attempt so that code run by the kill can read which ray made it, and
            // reset straight after.
            currentRay = k;
            // Cleared for each hit; otherwise a ray that kills nobody would be credited with the
            // previous ray's victim.
            lastKilled = nullptr;
            TryKillObject(hits[k]);
            currentRay = -1;
            // Keeps the lowest-numbered ray that caught the player.
            if (!caughtPlayer && lastKilled && lastKilled->IsPlayer()) {
                caughtPlayer = lastKilled;
                catchRay = k;
            }
        }
    }
    fanMesh->SetVertices(vertexBuffer.data(), n + 2);
    // The fan's triangles and uvs depend only on the ray count: set again only when it changes.
    if (n != triangleRayCount) {
        uvBuffer[0] = {0.5f, 0.0f};
        for (int k = 0; k <= n; ++k) {
            uvBuffer[k + 1] = {static_cast<float>(k) / static_cast<float>(n), 1.0f};
        }
        // Neighbouring ray ends share a triangle with the apex: with 50 triangles the first is (0,
        // 1, 2) and the last (0, 50, 51).
        for (int t = 0; t < n; ++t) {
            triangleBuffer[3 * t] = 0;
            triangleBuffer[3 * t + 1] = t + 1;
            triangleBuffer[3 * t + 2] = t + 2;
        }
        fanMesh->SetUVs(uvBuffer.data(), n + 2);
        fanMesh->SetTriangles(triangleBuffer.data(), 3 * n);
        triangleRayCount = n;
    }
    if (caughtPlayer) {
        // The whole fan is known only now: the rays after the catching one were cut by walls too.
        catchHighlight.Show(*holder, std::span<const Vector3>(vertexBuffer.data(), n + 2),
                            std::span<const engine::Vector2>(uvBuffer.data(), n + 2),
                            std::span<const int>(triangleBuffer.data(), 3 * n), catchRay, caughtPlayer);
    }
}

void FieldOfView::TryKillObject(const engine::RaycastHit& hit) {
    engine::GameObject* object = hit.gameObject();
    Character* target = object ? object->GetComponent<Character>() : nullptr;
    // Several rays often meet the same body; the living test lets the first one kill and makes the
    // rest pass over it.
    if (target && HasFlag(target->GetRole(), Role::Hider) && target->IsAlive()) {
        character->Kill(target);
        lastKilled = target;
    }
}

void FieldOfView::DeleteFieldOfView() {
    if (engine::Transform* holder = transform()) {
        // Only the holder is deactivated; the mesh and buffers stay for the next draw, which
        // activates it again.
        holder->gameObject()->SetActive(false);
    }
}
