#pragma once
// Position, rotation and scale of a game object relative to its parent.
// World values (position, rotation, lossy scale, local-to-world matrix) are
// cached: a change to this transform or to any ancestor marks the subtree
// dirty, and the next query recomposes from the parent's cached values.
// Children are kept in sibling order.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}

    GameObject* gameObject() const { return owner; }

    // The local setters are inline: animators and layout call them for every
    // bone and element every frame, mostly with a subtree already stale.
    Vector3 localPosition() const { return lPosition; }
    void SetLocalPosition(Vector3 p) {
        if (!Same(p, lPosition)) {
            lPosition = p;
            Changed();
        }
    }
    Quaternion localRotation() const { return lRotation; }
    void SetLocalRotation(Quaternion q) {
        const Quaternion n = q.normalized();
        if (!Same(n, lRotation)) {
            lRotation = n;
            Changed();
        }
    }
    Vector3 localScale() const { return lScale; }
    void SetLocalScale(Vector3 s) {
        if (!Same(s, lScale)) {
            lScale = s;
            Changed();
        }
    }
    Vector3 localEulerAngles() const { return lRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// Scale of the whole parent chain (ignores rotation skew).
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    /// Rotates by Euler angles in local space.
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(lRotation * Quaternion::Euler(eulerDegrees)); }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    /// Cached; valid until this transform or an ancestor changes.
    const Matrix4x4& localToWorldMatrix() const;

    /// Changes whenever this transform's world pose may have changed (its own
    /// change or an ancestor's), so systems that mirror poses elsewhere (the
    /// physics world) can skip transforms that did not move since they last
    /// read them. Compare for equality only. Reading it brings the world
    /// cache up to date, which lets a change stop marking at a subtree that is
    /// already stale: nobody has seen that subtree's versions since they moved.
    uint32_t worldVersion() const {
        UpdateWorldCache();
        return version;
    }

    Transform* parent() const { return parentTransform; }
    /// Re-parents; with worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    /// Direct child by name, or a path "a/b/c".
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;

private:
    friend class GameObject;
    friend class World;
    void DetachFromParent();
    // Exact comparison: a setter called with the value already held (layout
    // code does so every frame) must not dirty the subtree.
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Same(Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
    void Changed() {
        if (!worldDirty) {
            MarkWorldDirty();
        }
    }
    /// Marks this subtree's world cache stale and moves every version in it;
    /// a part already stale is left as it is (its subtree is stale too).
    void MarkWorldDirty();
    void UpdateWorldCache() const;

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 lPosition{};
    Quaternion lRotation{};
    Vector3 lScale{1, 1, 1};

    mutable bool worldDirty = true;
    uint32_t version = 1;
    mutable Vector3 wPosition{};
    mutable Quaternion wRotation{};
    mutable Vector3 wScale{1, 1, 1};
    mutable Matrix4x4 wMatrix{};
};

} // namespace engine
