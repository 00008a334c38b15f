#pragma once
// A character's behaviour graph: behaviours joined by ordered transitions,
// and the machine that runs one step of it per act. Moving behaviours propose
// where to go; the player's moves the capsule from the "Movement" joystick.
#include "engine/math/Vector.h"

#include <memory>
#include <vector>

class Character;
class IMovable;
class Transition;

namespace engine {
class CharacterController;
}

class CharacterBehaviour {
public:
    explicit CharacterBehaviour(Character* character) : character(character) {}
    virtual ~CharacterBehaviour() = default;
    virtual void Update() = 0;
    /// This behaviour as a mover, or none (a cheap stand-in for a cross-cast, run every step).
    virtual IMovable* AsMovable() { return nullptr; }

    /// End of the first fulfilled transition in list order (later conditions
    /// are not evaluated), or this behaviour when none is.
    CharacterBehaviour* GetNextBehaviour();

    std::vector<Transition*>& Transitions() { return transitions; }
    void SetTransitions(std::vector<Transition*> value) { transitions = std::move(value); }
    Character* GetCharacter() const { return character; }

protected:
    Character* const character;

private:
    std::vector<Transition*> transitions;
};

class Transition {
public:
    Transition(CharacterBehaviour* start, CharacterBehaviour* end) : start(start), end(end) {}
    virtual ~Transition() = default;
    virtual bool IsConditionFullfilled() = 0;
    CharacterBehaviour* Start() const { return start; }
    CharacterBehaviour* End() const { return end; }

private:
    CharacterBehaviour* const start;
    CharacterBehaviour* const end;
};

class IMovable {
public:
    virtual ~IMovable() = default;
    virtual void Move() = 0;
};

class MoveBehaviour : public CharacterBehaviour, public IMovable {
public:
    /// Degrees per second the body turns toward its motion.
    static constexpr float TurnSpeed = 720.0f;

    explicit MoveBehaviour(Character* character);
    void Update() override {}
    IMovable* AsMovable() override { return this; }
    virtual engine::Vector3 GetNextPosition() = 0;
    /// One step: the player moves the capsule by the proposal as a velocity;
    /// others only steer. Plays "Run" and puffs smoke at intervals.
    void Move() override;

    engine::Vector3 GetMoveDistance(engine::Vector3 next) const;
    void RotateFacing(engine::Vector3 direction);

    bool IsMoveByDistance = false;
    float lastProducedSmokeTime;

private:
    engine::CharacterController* characterController;
};

class ManualMover : public MoveBehaviour {
public:
    explicit ManualMover(Character* character) : MoveBehaviour(character) { IsMoveByDistance = true; }
    /// The joystick's direction at the character's full speed (any tilt).
    engine::Vector3 GetNextPosition() override;
};

class ManualBehaviour : public CharacterBehaviour {
public:
    explicit ManualBehaviour(Character* character) : CharacterBehaviour(character), mover(character) {}
    void Update() override { mover.Move(); }
    ManualMover mover;
};

/// Owns a character's behaviours and transitions and runs the current one.
/// The graph comes from the role: the player's joystick mover; a computer
/// Seeker patrols, chases and finishes its path; a computer Hider patrols,
/// panics and finishes its path. Any other role is refused
/// (std::invalid_argument "Role {0} is not supported!").
class MoverFSM {
public:
    explicit MoverFSM(Character* character);
    /// One step: the first fulfilled transition of the current behaviour picks
    /// the next one (at most one change), which then moves (or updates) in
    /// this same step.
    void Move();
    const std::vector<std::unique_ptr<CharacterBehaviour>>& Behaviours() const { return behaviours; }
    CharacterBehaviour* Current() const { return current; }
    void SetCurrent(CharacterBehaviour* behaviour) { current = behaviour; }
    /// Keeps a behaviour (or transition) alive as long as the machine.
    template <class T, class... Args>
    T* Add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Transition, T>) {
            raw->Start()->Transitions().push_back(raw);
            transitions.push_back(std::move(owned));
        } else {
            behaviours.push_back(std::move(owned));
        }
        return raw;
    }

private:
    std::vector<std::unique_ptr<CharacterBehaviour>> behaviours;
    std::vector<std::unique_ptr<Transition>> transitions;
    CharacterBehaviour* current = nullptr;
};
