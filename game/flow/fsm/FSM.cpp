/*
 * Keeps the states and moves between them. Start and SendEvent both end in ChangeToState, the one
 * place that replaces currentState, and the enter, update, fixed-update and exit notifications all
 * run through ProcessStateAction. Changes are synchronous, so an action may cause one in the
 * middle of a pass, and the pass then checks currentState before going on.
 */
#include "game/flow/fsm/FSM.h"

#include "engine/core/Log.h"

namespace Common::FSM {

FSMState* FSM::AddState(int id) {
    if (stateMap.contains(id)) {
        engine::Log::Warning("The FSM already contains: " + std::to_string(id));
        return nullptr;
    }
    auto state = std::make_unique<FSMState>(id, this);
    // Taken before the move empties state; the map owns the object, and the pointer stays valid
    // because states are not removed.
    FSMState* raw = state.get();
    stateMap.emplace(id, std::move(state));
    return raw;
}

void FSM::Start(int stateId) {
    auto it = stateMap.find(stateId);
    if (it == stateMap.end()) {
        engine::Log::Warning("The FSM doesn't contain: " + std::to_string(stateId));
        return;
    }
    ChangeToState(it->second.get());
}

void FSM::ChangeToState(FSMState* state) {
    if (!state || state->GetOwner() != this) {
        engine::Log::Error("The FSM " + name + " cannot change to a state it does not own");
        return;
    }
    if (currentState) {
        // Made afresh: it belongs to this one exit, of the state being left.
        const StateActionProcessor exitProcessor = [](FSMAction& action) { action.OnExit(); };
        // The old state is still current while its exit actions run, so GetCurrentState gives its
        // id there.
        ProcessStateAction(currentState, exitProcessor);
    }
    currentState = state;
    if (onStateChanged) {
        onStateChanged(state);
    }
    // Built on first use and kept, as are the two update processors.
    if (!enterProcessor) {
        enterProcessor = [](FSMAction& action) { action.OnEnter(); };
    }
    ProcessStateAction(state, *enterProcessor);
}

void FSM::SendEvent(int eventId) {
    if (!currentState) {
        engine::Log::Error(engine::Format("The FSM {0} has no current state for event {1}", name, eventId));
        return;
    }
    // Looked up on the current state alone, so the same event id can lead to different places from
    // different states.
    FSMState* destination = currentState->GetTransition(eventId);
    if (!destination) {
        engine::Log::Warning("The current state has no transition for event " + std::to_string(eventId));
        return;
    }
    ChangeToState(destination);
}

FSMState* FSM::ResolveTransition(int eventId) const {
    return currentState ? currentState->GetTransition(eventId) : nullptr;
}

int FSM::GetCurrentState() const {
    if (!currentState) {
        engine::Log::Error("The FSM " + name + " has no current state");
        return kNoState;
    }
    return currentState->GetId();
}

void FSM::Update() {
    if (!currentState) {
        return;
    }
    if (!updateProcessor) {
        updateProcessor = [](FSMAction& action) { action.OnUpdate(); };
    }
    ProcessStateAction(currentState, *updateProcessor);
}

void FSM::FixedUpdate() {
    if (!currentState) {
        return;
    }
    if (!fixedUpdateProcessor) {
        fixedUpdateProcessor = [](FSMAction& action) { action.OnFixedUpdate(); };
    }
    ProcessStateAction(currentState, *fixedUpdateProcessor);
}

void FSM::ProcessStateAction(FSMState* state, const StateActionProcessor& processor) {
    // With actions A, B and C, if A's call changes to another state, B and C are not called: the
    // check before each one sees that currentState differs from this pointer.
    FSMState* const remembered = currentState;
    std::vector<FSMAction*>& actions = state->GetActions();
    // By index, re-reading the length: an action may add actions during the pass.
    for (size_t i = 0; i < actions.size(); ++i) { // NOLINT(modernize-loop-convert)
        if (currentState != remembered) {
            return;
        }
        processor(*actions[i]);
    }
}

} // namespace Common::FSM
