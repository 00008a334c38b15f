#pragma once
// The rainbow pickup: a pickup with a body (a Character on the pickup's own
// object) that walks the navigation mesh like a computer Hider. It wanders,
// flees up to 3 units from any Hider or Seeker (the player included) that
// comes within its hearing radius, stands and trembles when cornered, and is
// taken the usual way, by reaching it. Its taking is reported as the rainbow
// pickup; when it comes back it starts again where it was taken.
//
// Its graph: wander --(someone heard)--> flee --(flight chosen, or cornered
// and still)--> finish the path --(arrived)--> wander, or --(someone heard)--> flee.
#include "engine/core/Object.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/characters/Character.h"
#include "game/collectibles/Collectible.h"
#include "game/collectibles/MapLevel.h"

#include <memory>
#include <vector>

class LevelManager;

class PanicCollectible : public Collectible {
public:
    /// Which part of its graph the pickup is in.
    enum class Flight { Wander, Flee, FinishPath };

    /// The body, set on the template.
    engine::Ref<Character> character;
    engine::Ref<engine::NavMeshAgent> navMeshAgent;

    /// Adds the body and the pickup to a pickup object (the "Panic" kind's maker).
    static Collectible* AddTo(engine::GameObject* object);

    void GetCollected(Collector* collector) override;
    void Respawn() override;
    void OnUpdate() override;

    Flight ActiveFlight() const;
    /// The character it last fled from; none when not fleeing.
    Character* Chaser() const;

    // Agent settings of the flight.
    static constexpr float FleeDistance = 3.0f;
    static constexpr float FleeProbe = 2.5f;

    /// The level the pickup runs in (its own scene's level manager).
    LevelManager* Level();

    struct Graph;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void BuildGraph();

    std::shared_ptr<Graph> graph;
    MoveBehaviour* activeMoveBehaviour = nullptr;
    LevelLink level;
};
