#pragma once
// A state of an FSM: an integer id unique within its machine, an ordered list
// of actions (held, not owned) and a map from event ids to destination states.
#include "game/flow/fsm/FSMAction.h"

#include <map>
#include <vector>

namespace Common::FSM {

class FSM;

class FSMState {
public:
    FSMState(int id, FSM* owner) : id(id), owner(owner) {}
    FSMState(const FSMState&) = delete;
    FSMState& operator=(const FSMState&) = delete;

    /// Maps `eventId` to `destinationState`; an id already mapped keeps its first
    /// destination and logs an error.
    void AddTransition(int eventId, FSMState* destinationState);
    /// The destination for `eventId`, or nullptr.
    FSMState* GetTransition(int eventId) const;
    /// Appends an action (the caller keeps it alive as long as the machine).
    /// The same action twice is refused with a warning; an action made for
    /// another state is added with a warning.
    void AddAction(FSMAction* action);
    /// The live list, not a copy.
    std::vector<FSMAction*>& GetActions() { return actions; }
    /// Sends the event to the owning machine, which looks it up on its current state.
    void SendEvent(int eventId);
    int GetId() const { return id; }
    FSM* GetOwner() const { return owner; }

private:
    const int id;
    FSM* const owner;
    std::map<int, FSMState*> transitionMap;
    std::vector<FSMAction*> actions;
};

} // namespace Common::FSM
