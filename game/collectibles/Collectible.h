#pragma once
// A pickup on the map. Its model is shown while it is present; a collector
// takes it (GetCollected), which hides the model and, for a kind that can
// respawn, shows it again after the kind's respawn time of game time.
// Disabling the component (returning it to the pool) drops every pending
// reappearance.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/collectibles/CollectibleParameter.h"

#include <string>

class Collector;

class Collectible : public engine::Component {
public:
    /// The sound name meaning "no sound".
    static inline const std::string noSound = "NONE";

    /// The player took a pickup whose kind grants a key (the level's key is taken).
    static inline engine::Event<> OnPlayerKeyCollected;
    /// The player took a pickup with a sound: play this collect sound.
    static inline engine::Event<const std::string&> OnPlayCollectSound;
    /// Any collector took a pickup with an effect: spawn this effect template here.
    static inline engine::Event<const std::string&, engine::Vector3, engine::Quaternion> OnSpawnCollectEffect;

    CollectibleParameter parameter;
    /// The object shown while the pickup is present (a child of the pickup's object).
    engine::Ref<engine::GameObject> model;
    std::string collectSFX = noSound;
    /// Effect template spawned where the pickup is taken; empty: none.
    std::string collectFX;

    const CollectibleParameter& Parameter() const { return parameter; }
    /// The pickup is present: its model is shown.
    bool IsAlive() const;
    /// Hides the model and shows it again after `time` seconds of game time.
    void DelayedSpawn(float time);
    /// Taken by `collector` (none: removed without sound, effect or key).
    virtual void GetCollected(Collector* collector);
    /// Shows the model.
    virtual void Respawn();
    /// One step of the pickup while present; pickups that move override it.
    virtual void OnUpdate() {}

protected:
    void OnDisable() override;

private:
    void SetModelShown(bool shown);
    void ScheduleRespawn(float time);
};
