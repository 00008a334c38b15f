#pragma once
// A perspective camera placed by its object's transform: it looks along the
// transform's forward (+Z) with its up. The first enabled camera tagged
// "MainCamera" (else the first enabled one, in enable order) is the one the
// renderer uses.
#include "engine/core/RegisteredComponent.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

namespace engine {

class Camera : public RegisteredComponent<Camera> {
public:
    float fieldOfView = 50.0f;  // vertical, degrees
    float nearClipPlane = 0.3f; // metres
    float farClipPlane = 300.0f;
    Color backgroundColor{0.55f, 0.80f, 0.95f, 1.0f};
    /// Width over height of the target; the renderer sets it from the window each frame.
    float aspect = 540.0f / 960.0f;

    static Camera* main();

    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
    /// World point to viewport coordinates: x, y in 0…1 from the bottom left, z = distance along the view.
    Vector3 WorldToViewportPoint(Vector3 world) const;
};

} // namespace engine
