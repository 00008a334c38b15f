#pragma once
// When a computer character changes behaviour. Detection is by hearing: a
// straight-line distance against a hearing radius, through walls. The
// conditions hand their end behaviours the character to chase or flee.
#include "game/characters/AIMovers.h"
#include "game/characters/CharacterBehaviour.h"
#include "game/flow/Role.h"

#include <vector>

class AIChaser;
class AIPanic;

/// A living Hider within the Seeker's hearing radius less that Hider's
/// detection reduction: chase the nearest (the earlier on a tie) and show the mark.
class ChaseTransition : public Transition {
public:
    ChaseTransition(CharacterBehaviour* start, AIChaser* end);
    bool IsConditionFullfilled() override;
    Character* FindTarget() const;

private:
    AIChaser* chaser;
};

/// The target is dead or beyond the Seeker's full hearing radius.
class ChaseOverTransition : public Transition {
public:
    ChaseOverTransition(AIChaser* start, CharacterBehaviour* end);
    bool IsConditionFullfilled() override;
    bool IsTargetExist() const;
    bool IsTargetWithinHearingRadius() const;

private:
    AIChaser* chaser;
};

/// The nearest living Seeker is within the character's hearing radius: flee it.
class PanicTransition : public Transition {
public:
    PanicTransition(CharacterBehaviour* start, AIPanic* end);
    bool IsConditionFullfilled() override;

private:
    AIPanic* panic;
};

/// As PanicTransition, from the nearest living character with any of the roles.
class PanicManyTransition : public Transition {
public:
    PanicManyTransition(CharacterBehaviour* start, AIPanic* end, std::vector<Role> rolesToPanic);
    bool IsConditionFullfilled() override;
    const std::vector<Role>& RolesToPanic() const { return rolesToPanic; }

private:
    AIPanic* panic;
    const std::vector<Role> rolesToPanic;
};

/// The flight's destination was chosen (no chaser left), or a cornered
/// character's agent has nearly nothing left to walk.
class PanicOverTransition : public Transition {
public:
    static constexpr float DoneBelow = 0.4f;
    PanicOverTransition(AIPanic* start, CharacterBehaviour* end);
    bool IsConditionFullfilled() override;

private:
    AIPanic* panic;
};

/// The start behaviour's agent has nearly nothing left to walk.
class AIDestinationReachedTransision : public Transition {
public:
    static constexpr float ReachedBelow = 0.2f;
    AIDestinationReachedTransision(AIMover* start, AIMover* end);
    bool IsConditionFullfilled() override;

private:
    AIMover* mover;
};
