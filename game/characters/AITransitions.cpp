/*
 * Decides when a computer character starts or stops chasing, panicking or walking. The conditions
 * that start a chase or a panic search the current match level for a character in range and store
 * it in the end behaviour before they return true, so testing them has side effects. The
 * conditions that end a behaviour only read its target, chaser or agent. Without a match level the
 * searches find nobody and no chase or panic starts.
 */
#include "game/characters/AITransitions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/characters/Character.h"
#include "game/characters/MatchContext.h"

#include <algorithm>
#include <limits>

using engine::Vector3;

namespace {
// Height counts too, and both characters must be non-null.
float DistanceBetween(const Character* a, const Character* b) {
    return Vector3::Distance(a->transform()->position(), b->transform()->position());
}

// The living character of `list` other than `self` nearest to it that `qualifies`; the earlier on a tie.
template <class Qualifies>
Character* Nearest(const std::vector<engine::Ref<Character>>& list, const Character* self,
                   Qualifies qualifies) {
    const Vector3 p = self->transform()->position();
    Character* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const engine::Ref<Character>& ref : list) {
        Character* c = ref.get();
        if (!c || c == self || !c->IsAlive() || !qualifies(c)) {
            continue;
        }
        const float d = Vector3::Distance(p, c->transform()->position());
        // The strict comparison keeps the earlier of two equals: distances 5, 3, 3 give the second
        // character. Null is returned if nobody qualifies.
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    return nearest;
}
} // namespace

ChaseTransition::ChaseTransition(CharacterBehaviour* start, AIChaser* end)
    : Transition(start, end), chaser(end) {}

Character* ChaseTransition::FindTarget() const {
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    Character* self = Start()->GetCharacter();
    if (!level || !self) {
        return nullptr;
    }
    const float h = self->HearingRadius();
    const Vector3 p = self->transform()->position();
    float best = std::numeric_limits<float>::max();
    Character* found = nullptr;
    // Range differs per Hider, so taking the nearest first and testing its range afterwards would
    // be wrong. With a hearing radius of 8, a Hider 4 away with a reduction of 5 has range 3 and
    // is missed, while one 6 away without a reduction is found.
    for (const engine::Ref<Character>& ref : level->Hiders()) {
        Character* c = ref.get();
        if (!c || !c->IsAlive()) {
            continue;
        }
        // A Hider carrying a detection reduction is heard only closer.
        const float range = std::max(h - c->collector.GetResource(CollectibleType::ReduceDetectRange), 0.0f);
        const float d = Vector3::Distance(p, c->transform()->position());
        if (d < best && d <= range) {
            found = c;
            best = d;
        }
    }
    return found;
}

// A true result has already shown the mark and set the target. Start()->GetCharacter() needs no
// null check after the search, because FindTarget returns null when there is no character.
bool ChaseTransition::IsConditionFullfilled() {
    Character* target = FindTarget();
    if (!target) {
        return false;
    }
    // A mark already showing keeps its own timer.
    SuspiciousIndicator* mark = Start()->GetCharacter()->suspiciousIndicator.get();
    if (mark && !mark->IsShown()) {
        mark->Show();
    }
    chaser->SetTarget(target);
    return true;
}

ChaseOverTransition::ChaseOverTransition(AIChaser* start, CharacterBehaviour* end)
    : Transition(start, end), chaser(start) {}

bool ChaseOverTransition::IsTargetExist() const {
    const Character* target = chaser->Target();
    return target && target->IsAlive();
}

bool ChaseOverTransition::IsTargetWithinHearingRadius() const {
    Character* self = chaser->GetCharacter();
    // The reduction is left out here, so a chase holds on longer than it takes to start: with
    // radius 8 and reduction 3 a Hider is noticed within 5 but lost only beyond 8.
    return DistanceBetween(self, chaser->Target()) <= self->HearingRadius();
}

bool ChaseOverTransition::IsConditionFullfilled() {
    // The order matters: the distance test dereferences the target, which the first test has found
    // to be present.
    return !IsTargetExist() || !IsTargetWithinHearingRadius();
}

PanicTransition::PanicTransition(CharacterBehaviour* start, AIPanic* end)
    : Transition(start, end), panic(end) {}

bool PanicTransition::IsConditionFullfilled() {
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    Character* self = Start()->GetCharacter();
    if (!level || !self) {
        return false;
    }
    // The nearest living character with the Seeker flag, the earlier on a tie:
    // the level's seekers are exactly those, in the level's order.
    Character* seeker = Nearest(level->Seekers(), self, [](const Character*) { return true; });
    // One radius applies to all seekers, so if the nearest is out of range the others are too. A
    // distance equal to the radius still counts as heard.
    if (!seeker || DistanceBetween(seeker, self) > self->HearingRadius()) {
        return false;
    }
    // AIPanic drops its chaser when it picks a destination, so each new panic has to set it again.
    panic->SetChaser(seeker);
    return true;
}

PanicManyTransition::PanicManyTransition(CharacterBehaviour* start, AIPanic* end,
                                         std::vector<Role> rolesToPanic)
    : Transition(start, end), panic(end), rolesToPanic(std::move(rolesToPanic)) {}

bool PanicManyTransition::IsConditionFullfilled() {
    const MatchLevel* level = MatchContext::CurrentMatchLevel();
    Character* self = Start()->GetCharacter();
    if (!level || !self) {
        return false;
    }
    // The role test runs inside the search, so a nearer character of another role cannot hide a
    // matching one behind it. With an empty role list nobody qualifies and this condition stays
    // false.
    Character* nearest = Nearest(level->Characters(), self, [this](const Character* c) {
        return std::any_of(rolesToPanic.begin(), rolesToPanic.end(),
                           [c](Role role) { return HasFlag(c->GetRole(), role); });
    });
    if (!nearest || DistanceBetween(nearest, self) > self->HearingRadius()) {
        return false;
    }
    panic->SetChaser(nearest);
    return true;
}

PanicOverTransition::PanicOverTransition(AIPanic* start, CharacterBehaviour* end)
    : Transition(start, end), panic(start) {}

bool PanicOverTransition::IsConditionFullfilled() {
    // The chaser is tested first because a chosen flight ends the panic at once, however far the
    // agent still has to walk. The distance matters only while a chaser is set.
    return !panic->Chaser() || panic->NavMeshAgent()->remainingDistance() < DoneBelow;
}

AIDestinationReachedTransision::AIDestinationReachedTransision(AIMover* start, AIMover* end)
    : Transition(start, end), mover(start) {}

bool AIDestinationReachedTransision::IsConditionFullfilled() {
    // Reads the agent rather than the behaviour, so any AIMover can be the start.
    return mover->NavMeshAgent()->remainingDistance() < ReachedBelow;
}
