#pragma once
// Small effects designers put on scene objects and effect templates; the
// engine drives them, no game code calls them.
// - AutoScrollUV scrolls the main texture of one of its renderer's materials
//   (the renderer's own copy, so objects sharing the material stay still).
// - AutoDestructor sends its object back to the effect pool (or destroys it)
//   a fixed time after each enabling.
// - Spinner turns its object about its own axes at a constant rate.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/render/MeshRenderer.h"

class AutoScrollUV : public engine::Component {
public:
    /// Which of the renderer's materials scrolls.
    int targetMaterialSlot = 0;
    /// Texture-offset units per second.
    engine::Vector2 scrollSpeed{0, 0};

    engine::Vector2 Offset() const { return offset; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::MeshRenderer> rend;
    engine::Vector2 offset{0, 0};
};

class AutoDestructor : public engine::Component {
public:
    /// Seconds of game time from enabling to removal.
    float timeDestroy = 1.5f;
    /// Back to the effect pool; false: destroyed.
    bool isPutToPool = true;

    void AutoDestroy();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class Spinner : public engine::Component {
public:
    /// Degrees per second about the object's own x, y and z axes.
    engine::Vector3 rotationSpeed{0, 120, 0};

protected:
    void Update() override;
};
