#pragma once
// Base of every physics shape on a game object. An enabled collider on an
// active object is in its world's physics scene; disabling the component or
// deactivating the object takes it out at once (rays pass through it, movers
// ignore it). Its layer is its game object's `layer`.
//
// Shape fields (size, centre, radius …) may be changed at any time; the
// physics scene picks the change up with the next transform sync, like a move.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <memory>

namespace engine {

class PhysicsWorld;
struct MeshShapeData;

/// World-space description of a collider's shape, made from its fields and
/// its transform (position, rotation, lossy scale).
struct ColliderShape {
    enum class Kind { Box, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 position;        ///< centre of the box or capsule; the mesh's origin
    Quaternion rotation;     ///< orientation of the shape's axes
    Vector3 halfExtents;     ///< box: half its size along each local axis (metres)
    float radius = 0.0f;     ///< capsule radius (metres)
    float halfHeight = 0.0f; ///< capsule: half its whole length along local Y, at least radius
    Vector3 scale{1, 1, 1};  ///< mesh: the transform's lossy scale
    std::shared_ptr<const MeshShapeData> mesh; ///< mesh: its triangles (shared, immutable)
    unsigned meshVersion = 0;

    bool operator==(const ColliderShape& o) const;
};

/// The fields a collider's shape is made from, before its transform. The
/// scene reads the world shape again only when these or the transform's
/// world pose changed.
struct ColliderFields {
    Vector3 center;
    Vector3 size;
    float radius = 0.0f;
    float height = 0.0f;
    const void* mesh = nullptr;
    unsigned meshVersion = 0;

    bool operator==(const ColliderFields& o) const;
};

class Collider : public Component {
public:
    ~Collider() override;

    /// The shape in world space as the transform and fields say now.
    virtual ColliderShape WorldShape() const = 0;
    /// The shape's own fields as they are now (cheap; read every sync).
    virtual ColliderFields Fields() const = 0;
    /// True while the collider is part of the physics scene.
    bool inWorld() const { return bodyIndex >= 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physicsWorld = nullptr;
    int bodyIndex = -1;
};

} // namespace engine
