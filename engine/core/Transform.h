#pragma once
// Position, rotation and scale of a game object relative to its parent.
// World values are composed on demand from the parent chain (hierarchies here
// are shallow). Children are kept in sibling order.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner(&owner) {}

    GameObject* gameObject() const { return owner; }

    Vector3 localPosition() const { return lPosition; }
    void SetLocalPosition(Vector3 p) { lPosition = p; }
    Quaternion localRotation() const { return lRotation; }
    void SetLocalRotation(Quaternion q) { lRotation = q.normalized(); }
    Vector3 localScale() const { return lScale; }
    void SetLocalScale(Vector3 s) { lScale = s; }
    Vector3 localEulerAngles() const { return lRotation.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { lRotation = Quaternion::Euler(e); }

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
    void Rotate(Vector3 eulerDegrees) {
        lRotation = (lRotation * Quaternion::Euler(eulerDegrees)).normalized();
    }
    void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }
    Matrix4x4 localToWorldMatrix() const;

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

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 lPosition{};
    Quaternion lRotation{};
    Vector3 lScale{1, 1, 1};
};

} // namespace engine
