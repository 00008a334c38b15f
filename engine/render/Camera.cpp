/*
 * Chooses the camera to draw with and derives its matrices from the transform and lens fields on
 * each call, so a moved camera needs no refresh step.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"

namespace engine {

Camera* Camera::main() {
    auto* cameras = Registry<Camera>::Find();
    if (!cameras) {
        return nullptr;
    }
    for (Camera* c : cameras->all()) {
        if (c->gameObject()->CompareTag("MainCamera")) {
            return c;
        }
    }
    return cameras->size() > 0 ? (*cameras)[0] : nullptr;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // Unit scale replaces the object's own, so scaling the camera object does not stretch the
    // view.
    const Transform* t = transform();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(fieldOfView, aspect > 0.0f ? aspect : 1.0f, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 view = worldToCameraMatrix().MultiplyPoint(world);
    const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
    // Depth is taken before projection, which keeps it in metres.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

} // namespace engine
