/*
 * Scrolls a texture, spins an object and times an object's removal, all from engine callbacks. The
 * scroll offset lives in the component: it is read from the material once, then advanced and
 * written back every frame. The removal is a delayed call that enabling schedules and disabling
 * cancels under the same name.
 */
#include "game/collectibles/SceneEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/time/Time.h"
#include "game/flow/SimplePool.h"

#include <string>

namespace {
const std::string autoDestroyCall = "AutoDestroy";
}

void AutoScrollUV::Awake() {
    rend = gameObject()->GetComponent<engine::MeshRenderer>();
    // Starting from the material's own offset keeps the texture from jumping to zero on the first
    // frame.
    if (engine::MeshRenderer* r = rend.get()) {
        if (engine::Material* m = r->InstanceMaterial(targetMaterialSlot)) {
            offset = m->mainTextureOffset;
        }
    }
}

void AutoScrollUV::Update() {
    engine::MeshRenderer* r = rend.get();
    if (!r) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    offset.x += scrollSpeed.x * dt;
    offset.y += scrollSpeed.y * dt;
    if (engine::Material* m = r->InstanceMaterial(targetMaterialSlot)) {
        m->mainTextureOffset = offset;
    }
}

void AutoDestructor::OnEnable() {
    Invoke(autoDestroyCall, timeDestroy, [this] { AutoDestroy(); });
}

void AutoDestructor::OnDisable() {
    // A copy sent back early by someone else starts afresh when it is enabled again.
    CancelInvoke(autoDestroyCall);
}

void AutoDestructor::AutoDestroy() {
    if (isPutToPool) {
        SimplePool::Despawn(gameObject());
    } else {
        engine::Object::Destroy(gameObject());
    }
}

void Spinner::Update() {
    transform()->Rotate(rotationSpeed * engine::Time::deltaTime());
}
