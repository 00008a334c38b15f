/*
 * Keeps a pickup's presence in the active flag of its model, leaving the pickup's own object
 * alone. Taking it hides the model, may schedule its return and reports the event to listeners
 * through static events.
 */
#include "game/collectibles/Collectible.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/collectibles/Collector.h"

namespace {
const std::string respawnCall = "Respawn";
}

bool Collectible::IsAlive() const {
    const engine::GameObject* m = model.get();
    return m && m->activeInHierarchy();
}

void Collectible::SetModelShown(bool shown) {
    if (engine::GameObject* m = model.get()) {
        m->SetActive(shown);
    }
}

void Collectible::ScheduleRespawn(float time) {
    Invoke(respawnCall, time, [this] { Respawn(); });
}

void Collectible::DelayedSpawn(float time) {
    SetModelShown(false);
    ScheduleRespawn(time);
}

void Collectible::GetCollected(Collector* collector) {
    SetModelShown(false);
    // Comes before the collector check, so a pickup removed with no collector still returns if its
    // kind respawns.
    if (parameter.canRespawn) {
        ScheduleRespawn(parameter.respawnTime);
    }
    if (!collector) {
        return;
    }
    if (collector->IsPlayer()) {
        if (parameter.IsKeyCollectible()) {
            OnPlayerKeyCollected.Invoke();
        }
        if (collectSFX != noSound) {
            OnPlayCollectSound.Invoke(collectSFX);
        }
    }
    if (!collectFX.empty()) {
        OnSpawnCollectEffect.Invoke(collectFX, transform()->position(), transform()->rotation());
    }
}

void Collectible::Respawn() {
    SetModelShown(true);
}

void Collectible::OnDisable() {
    // Uses the name ScheduleRespawn registered, so a disabled pickup does not show its model later
    // through an old call.
    CancelInvoke(respawnCall);
}
