#include "game/collectibles/PanicCollectible.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Random.h"
#include "game/characters/VectorUlti.h"
#include "game/collectibles/MapLevel.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"

#include <array>
#include <limits>

using engine::Vector3;

namespace {

// Body values of the rainbow: a little slower than the characters, so a
// determined chaser catches it; it hears them a few steps away.
constexpr float kBodySpeed = 5.5f;
constexpr float kBodyHearingRadius = 4.5f;
constexpr float kBodyHeight = 0.5f;

// A navigation-agent behaviour of the pickup's body: the agent walks, the
// behaviour steers it by its destination.
class FlightMover : public MoveBehaviour {
public:
    FlightMover(Character* body, PanicCollectible* owner) : MoveBehaviour(body), owner(owner) {
        IsMoveByDistance = false;
        agent = body->GetNavMeshAgent();
        agent->SetSpeed(body->Speed());
        agent->SetAcceleration(std::numeric_limits<float>::max());
        agent->angularSpeed = 360.0f;
        agent->SetRadius(1.0f);
        agent->SetHeight(3.0f);
        agent->SetObstacleAvoidanceType(engine::ObstacleAvoidanceType::None);
        agent->baseOffset = kBodyHeight; // the pickup floats at the height the level places it
    }
    void Move() override {
        if (agent->isStopped) {
            agent->isStopped = false;
        }
        agent->SetSpeed(character->Speed());
        MoveBehaviour::Move();
    }
    engine::NavMeshAgent* Agent() const { return agent; }
    float Remaining() const { return agent->remainingDistance(); }

protected:
    PanicCollectible* const owner;
    engine::NavMeshAgent* agent;
};

class Wander : public FlightMover {
public:
    using FlightMover::FlightMover;
    Vector3 GetNextPosition() override {
        Vector3 to;
        if (Remaining() < 0.5f && RandomPosition(to)) {
            agent->SetDestination(to);
        }
        return agent->nextPosition();
    }

private:
    // A point a map's size or two away, in any direction, pulled onto the
    // mesh; none when no mesh lies that near (it tries again next step).
    bool RandomPosition(Vector3& out) {
        const LevelManager* level = owner->Level();
        const float s = level ? level->MapSize() : 10.0f;
        const float r = engine::Random::Range(s, 2.0f * s);
        const Vector3 target = character->transform()->position() + engine::Random::insideUnitSphere() * r;
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(target, &hit, r)) {
            return false;
        }
        out = hit.position;
        return true;
    }
};

class Flee : public FlightMover {
public:
    using FlightMover::FlightMover;
    engine::Ref<Character> chaser;

    Vector3 GetNextPosition() override {
        const Character* from = chaser.get();
        const Vector3 p = character->transform()->position();
        if (!from) {
            return p;
        }
        const Vector3 dir = DirectionRun(p, from->transform()->position());
        if (!(dir == Vector3::zero())) {
            engine::NavMeshHit hit;
            // The probe found the way clear, so the mesh is there.
            if (engine::NavMesh::SamplePosition(p + dir * PanicCollectible::FleeDistance, &hit,
                                                PanicCollectible::FleeDistance)) {
                agent->SetDestination(hit.position);
            }
            chaser = nullptr; // one flight, one destination
            return agent->nextPosition();
        }
        // Cornered: stand, face the chaser and tremble.
        if (agent->isOnNavMesh()) {
            agent->SetDestination(p);
        }
        Vector3 look = from->transform()->position() - p;
        look.y = 0.0f;
        if (!(look == Vector3::zero())) {
            character->transform()->SetRotation(engine::Quaternion::LookRotation(look, Vector3::up()));
        }
        if (engine::Animator* animator = character->CharacterAnimator()) {
            animator->SetTrigger("Tremble");
        }
        return p;
    }

private:
    static bool Clear(Vector3 p, Vector3 dir) {
        engine::NavMeshHit hit;
        return !engine::NavMesh::Raycast(p, p + dir * PanicCollectible::FleeProbe, &hit);
    }
    // A clear direction away from the chaser: within 59 degrees of straight
    // away drawn at random (straight away counted twice), else 60, 75 or 90
    // degrees to either side, else none (cornered).
    static Vector3 DirectionRun(Vector3 p, Vector3 chaserAt) {
        const int base = VectorUlti::GetAngleFromVector(p - chaserAt);
        std::array<int, 120> candidates{};
        size_t count = 0;
        candidates[count++] = 0;
        for (int i = 0; i < 60; ++i) {
            candidates[count++] = i;
            if (i > 0) {
                candidates[count++] = -i;
            }
        }
        while (count > 0) {
            const size_t pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(count)));
            const Vector3 dir = VectorUlti::GetVectorFromAngle(static_cast<float>(base + candidates[pick]));
            if (Clear(p, dir)) {
                return dir;
            }
            candidates[pick] = candidates[--count];
        }
        for (const int wide : {60, -60, 75, -75, 90, -90}) {
            const Vector3 dir = VectorUlti::GetVectorFromAngle(static_cast<float>(base + wide));
            if (Clear(p, dir)) {
                return dir;
            }
        }
        return Vector3::zero();
    }
};

class FinishPath : public FlightMover {
public:
    using FlightMover::FlightMover;
    Vector3 GetNextPosition() override { return agent->nextPosition(); }
};

// Someone with the Hider or Seeker flag is within the body's hearing radius.
class HeardSomeone : public Transition {
public:
    HeardSomeone(CharacterBehaviour* start, Flee* flee, PanicCollectible* owner)
        : Transition(start, flee), flee(flee), owner(owner) {}
    bool IsConditionFullfilled() override {
        const LevelManager* level = owner->Level();
        Character* body = Start()->GetCharacter();
        if (!level || !body) {
            return false;
        }
        const Vector3 p = body->transform()->position();
        Character* near = level->FindNearestCharacter({Role::Hider, Role::Seeker}, p);
        if (!near || Vector3::Distance(near->transform()->position(), p) > body->HearingRadius()) {
            return false;
        }
        flee->chaser = near;
        return true;
    }

private:
    Flee* const flee;
    PanicCollectible* const owner;
};

// The flight has its destination, or a cornered pickup stands where it is.
class FleeOver : public Transition {
public:
    FleeOver(Flee* start, CharacterBehaviour* end) : Transition(start, end), flee(start) {}
    bool IsConditionFullfilled() override { return !flee->chaser || flee->Remaining() < 0.4f; }

private:
    Flee* const flee;
};

class Arrived : public Transition {
public:
    Arrived(FlightMover* start, CharacterBehaviour* end) : Transition(start, end), mover(start) {}
    bool IsConditionFullfilled() override { return mover->Remaining() < 0.2f; }

private:
    FlightMover* const mover;
};

} // namespace

struct PanicCollectible::Graph {
    std::unique_ptr<Wander> wander;
    std::unique_ptr<Flee> flee;
    std::unique_ptr<FinishPath> finish;
    std::vector<std::unique_ptr<Transition>> transitions;
};

Collectible* PanicCollectible::AddTo(engine::GameObject* object) {
    auto* body = object->AddComponent<Character>();
    body->speed = kBodySpeed;
    body->hearingRadius = kBodyHearingRadius;
    auto* pickup = object->AddComponent<PanicCollectible>();
    pickup->character = body;
    return pickup;
}

void PanicCollectible::Awake() {
    Character* body = character.get();
    if (!body) {
        body = gameObject()->GetComponent<Character>();
        character = body;
    }
    if (!body) {
        return;
    }
    // The body walks and hears; the pickup's own model is what shows. It is
    // not a target of the view cones nor a wall to them.
    gameObject()->layer = engine::Layers::Pickup;
    if (engine::GameObject* humanoid = body->Model().root.get()) {
        for (engine::MeshRenderer* r : humanoid->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            r->SetEnabled(false);
        }
    }
    if (engine::GameObject* shadow = body->Model().shadow.get()) {
        shadow->SetActive(false);
    }
    navMeshAgent = body->GetNavMeshAgent();
    navMeshAgent->SetEnabled(false);
    BuildGraph();
}

void PanicCollectible::BuildGraph() {
    Character* body = character.get();
    graph = std::make_shared<Graph>();
    graph->wander = std::make_unique<Wander>(body, this);
    graph->flee = std::make_unique<Flee>(body, this);
    graph->finish = std::make_unique<FinishPath>(body, this);
    auto add = [this](std::unique_ptr<Transition> t) {
        t->Start()->Transitions().push_back(t.get());
        graph->transitions.push_back(std::move(t));
    };
    add(std::make_unique<HeardSomeone>(graph->wander.get(), graph->flee.get(), this));
    add(std::make_unique<FleeOver>(graph->flee.get(), graph->finish.get()));
    add(std::make_unique<Arrived>(graph->finish.get(), graph->wander.get()));
    add(std::make_unique<HeardSomeone>(graph->finish.get(), graph->flee.get(), this));
    activeMoveBehaviour = graph->wander.get();
    // At the level's end the flight stops where it is.
    GameManager::OnLevelEnd.Subscribe(this, [this](LevelResult) {
        engine::NavMeshAgent* agent = navMeshAgent.get();
        if (agent && agent->enabled() && agent->isOnNavMesh()) {
            agent->isStopped = true;
        }
    });
}

void PanicCollectible::OnEnable() {
    // The body's own enabling may put its agent on the mesh; a hidden pickup stays still.
    if (!IsAlive()) {
        if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
            agent->SetEnabled(false);
        }
    }
}

LevelManager* PanicCollectible::Level() {
    return MapLevel::Find(*this, level);
}

PanicCollectible::Flight PanicCollectible::ActiveFlight() const {
    if (graph && activeMoveBehaviour == graph->flee.get()) {
        return Flight::Flee;
    }
    if (graph && activeMoveBehaviour == graph->finish.get()) {
        return Flight::FinishPath;
    }
    return Flight::Wander;
}

Character* PanicCollectible::Chaser() const {
    return graph ? graph->flee->chaser.get() : nullptr;
}

void PanicCollectible::OnUpdate() {
    Collectible::OnUpdate();
    if (!IsAlive() || !activeMoveBehaviour) {
        return;
    }
    engine::NavMeshAgent* agent = navMeshAgent.get();
    if (!agent || !agent->enabled()) {
        return;
    }
    activeMoveBehaviour = static_cast<MoveBehaviour*>(activeMoveBehaviour->GetNextBehaviour());
    activeMoveBehaviour->Move();
}

void PanicCollectible::GetCollected(Collector* collector) {
    Collectible::GetCollected(collector);
    if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
        agent->SetEnabled(false);
    }
    const GameManager* gm = GameManager::Instance.get();
    const int currentLevel = gm ? gm->CurrentLevel : 0;
    Analytics::LogLevelCollectRainBowTheFirst(currentLevel);
    Analytics::LogLevelCollectRainBowTheSecond(currentLevel);
}

void PanicCollectible::Respawn() {
    Collectible::Respawn();
    if (engine::NavMeshAgent* agent = navMeshAgent.get()) {
        agent->SetEnabled(true);
        agent->Warp(transform()->position());
    }
}
