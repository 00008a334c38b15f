#pragma once
// A component that keeps itself in its world's Registry<T> while it is
// enabled: the registration every registered kind (renderers, cameras,
// lights, level props …) needs, written once. Derive as
// `class Camera : public RegisteredComponent<Camera>`; a derived class that
// needs its own OnEnable / OnDisable calls these first.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

template <typename T>
class RegisteredComponent : public Component {
protected:
    void OnEnable() override { World::Current().Service<Registry<T>>().Add(static_cast<T*>(this)); }
    void OnDisable() override {
        if (auto* registry = Registry<T>::Find()) {
            registry->Remove(static_cast<T*>(this));
        }
    }
    void OnDestroy() override { RegisteredComponent::OnDisable(); }
};

} // namespace engine
