/*
 * Keeps the parent-child tree and derives world poses from local ones on demand. Setters end in a
 * local change that marks the subtree stale; world getters go through UpdateWorldCache, which
 * climbs to the nearest up-to-date ancestor and composes back down. World setters convert into the
 * parent's space first, so local values are the source of truth. Re-parenting also moves objects
 * between scenes.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

// The version moves once per change from fresh to stale: three setter calls with no read between
// them raise it by one.
void Transform::MarkWorldDirty() {
    // Stale implies a stale subtree: a cache is only brought up to date after
    // its parent's, so no descendant of a stale transform can be up to date.
    if (worldDirty) {
        return;
    }
    worldDirty = true;
    ++version;
    for (Transform* c : children) {
        c->MarkWorldDirty();
    }
}

// The parent is refreshed first, since its cached fields are then read directly. With an unrotated
// parent at x = 10 and scale 2, a child at local x = 1 lands at 12.
void Transform::UpdateWorldCache() const {
    if (!worldDirty) {
        return;
    }
    const Matrix4x4 local = Matrix4x4::TRS(lPosition, lRotation, lScale);
    if (parentTransform) {
        parentTransform->UpdateWorldCache();
        wMatrix = parentTransform->wMatrix * local;
        wPosition = parentTransform->wMatrix.MultiplyPoint(lPosition);
        // Normalizing at each level keeps rounding errors from building up down a deep chain.
        wRotation = (parentTransform->wRotation * lRotation).normalized();
        wScale = Vector3::Scale(parentTransform->wScale, lScale);
    } else {
        wMatrix = local;
        wPosition = lPosition;
        wRotation = lRotation;
        wScale = lScale;
    }
    worldDirty = false;
}

Vector3 Transform::position() const {
    UpdateWorldCache();
    return wPosition;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorldCache();
    return wRotation;
}

// World rotation is parent times local, so the parent's inverse goes on the left: under a parent
// turned 90 degrees about y, a world turn of 120 is stored as 30.
void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * q : q);
}

Vector3 Transform::lossyScale() const {
    UpdateWorldCache();
    return wScale;
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
    const Vector3 dir = worldPoint - position();
    // A target at this very position gives no direction, so the rotation is left alone.
    if (dir != Vector3::zero()) {
        SetRotation(Quaternion::LookRotation(dir, up));
    }
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    return localToWorldMatrix().MultiplyPoint(local);
}

// Undoes position, rotation and scale one level at a time, starting at the root, without using the
// cache. Under a root at x = 10 with scale 2, world x = 14 becomes 2. An axis scaled to 0 yields 0
// instead of a division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 inParent = parentTransform ? parentTransform->InverseTransformPoint(world) : world;
    const Vector3 unrotated = Quaternion::Inverse(lRotation) * (inParent - lPosition);
    auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, lScale.x), safeDiv(unrotated.y, lScale.y), safeDiv(unrotated.z, lScale.z)};
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorldCache();
    return wMatrix;
}

// Leaves the world cache as it is; SetParent marks it stale once the new parent is in place.
void Transform::DetachFromParent() {
    if (parentTransform) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parentTransform = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform || newParent == this) {
        return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        return; // would make a cycle
    }
    // The world pose must be read before detaching, while the old parent chain still defines it.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    DetachFromParent();
    GameObject* go = owner;
    if (newParent) {
        parentTransform = newParent;
        newParent->children.push_back(this);
        // A child always lives in its parent's scene.
        Scene* target = newParent->owner->scene();
        if (target && target != go->scene()) {
            std::vector<GameObject*> subtree;
            go->CollectSubtree(subtree);
            for (GameObject* g : subtree) {
                if (g->ownerScene) {
                    auto owned = g->ownerScene->Release(g);
                    target->Adopt(std::move(owned));
                }
            }
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // World scale 6 under a parent scale of 2 becomes local 3; where the parent's scale is 0
        // the world value is stored unchanged.
        const Vector3 ps = parentTransform ? parentTransform->lossyScale() : Vector3::one();
        auto safeDiv = [](float v, float s) { return s != 0.0f ? v / s : v; };
        SetLocalScale(
            {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)});
    }
    // Needed even after the setters: they mark nothing when the local values come out unchanged,
    // yet the parent is a different one.
    MarkWorldDirty();
    go->RefreshActive();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform) {
        t = t->parentTransform;
    }
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parentTransform) {
        return 0;
    }
    const auto& s = parentTransform->children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this child is taken out: moving a to 1 in a, b, c gives b, a,
// c. Out-of-range values are clamped, which SetAsLastSibling relies on.
void Transform::SetSiblingIndex(int index) {
    if (!parentTransform) {
        return;
    }
    auto& s = parentTransform->children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

// Follows the first child whose name matches and doesn't go back to try a later sibling of the
// same name.
Transform* Transform::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->owner->name() == head) {
            return slash == std::string_view::npos ? c : c->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

// A transform counts as a child of itself; a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parentTransform) {
        if (t == other) {
            return true;
        }
    }
    return false;
}

} // namespace engine
