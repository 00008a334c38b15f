/*
 * Holds a state's outgoing transitions and its action list, which the machine reads when it
 * handles an event or runs a pass. Events sent through a state are handed on to the machine.
 */
#include "game/flow/fsm/FSMState.h"

#include "engine/core/Log.h"
#include "game/flow/fsm/FSM.h"

#include <algorithm>

namespace Common::FSM {

void FSMState::AddTransition(int eventId, FSMState* destinationState) {
    if (transitionMap.contains(eventId)) {
        engine::Log::Error(engine::Format("state {0} already contains transition for {1}", id, eventId));
        return;
    }
    transitionMap.emplace(eventId, destinationState);
}

FSMState* FSMState::GetTransition(int eventId) const {
    auto it = transitionMap.find(eventId);
    // A transition stored with a null destination reads the same as a missing one.
    return it == transitionMap.end() ? nullptr : it->second;
}

void FSMState::AddAction(FSMAction* action) {
    if (!action) {
        return;
    }
    // Compared by pointer, so two separate actions of the same class are both accepted.
    if (std::find(actions.begin(), actions.end(), action) != actions.end()) {
        engine::Log::Warning("This state already contains " + action->ClassName());
        return;
    }
    if (action->GetOwner() != this) {
        engine::Log::Warning("This state doesn't own " + action->ClassName());
    }
    // The order of adding is the order in which the machine calls the actions.
    actions.push_back(action);
}

void FSMState::SendEvent(int eventId) {
    owner->SendEvent(eventId);
}

} // namespace Common::FSM
