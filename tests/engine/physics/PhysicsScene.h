/*
 * Each builder creates a named object, sets its layer and transform, then attaches one collider
 * and returns it, so a test reaches the object through the collider.
 */
#pragma once
// Small builders for physics test scenes.
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Layers.h"

namespace physics_test {

// `center` is the middle of the box and `size` its full edge lengths; `yaw` turns it about Y in
// degrees.
inline engine::BoxCollider* Box(const char* name, engine::Vector3 center, engine::Vector3 size,
                                float yaw = 0.0f, int layer = engine::Layers::Level) {
    auto* go = engine::GameObject::Create(name);
    go->layer = layer;
    go->transform()->SetPosition(center);
    go->transform()->SetEulerAngles({0, yaw, 0});
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->size = size;
    return box;
}

/// A standing character capsule: feet at `feet`, 2 m tall, 0.5 m radius.
inline engine::CapsuleCollider* Capsule(const char* name, engine::Vector3 feet, float radius = 0.5f,
                                        float height = 2.0f) {
    auto* go = engine::GameObject::Create(name);
    go->layer = engine::Layers::Character;
    go->transform()->SetPosition(feet);
    auto* c = go->AddComponent<engine::CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    // Raising the centre by half the height puts the object's origin at the feet: height 2 centres
    // at y = 1 and spans 0 to 2.
    c->center = {0, height * 0.5f, 0};
    return c;
}

} // namespace physics_test
