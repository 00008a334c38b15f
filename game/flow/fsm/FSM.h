#pragma once
// A small general state machine. States are registered by integer id and
// never removed; a change runs the old state's exit actions, makes the new
// state current, then runs its enter actions, all inside the call. Every
// notification walks the state's actions in order and stops as soon as one
// of them has changed the machine's current state.
#include "game/flow/fsm/FSMAction.h"
#include "game/flow/fsm/FSMState.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Common::FSM {

class FSM {
public:
    /// What a pass applies to each action of a state.
    using StateActionProcessor = std::function<void(FSMAction&)>;

    explicit FSM(std::string name) : name(std::move(name)) {}
    virtual ~FSM() = default;
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    /// Registers a new state; an id already registered logs a warning and gives nullptr.
    FSMState* AddState(int id);
    /// Changes to a registered state; an unknown id logs a warning and changes nothing.
    void Start(int stateId);
    /// Exit pass on the current state (if any), then `state` becomes current and
    /// its enter pass runs. Changing to the current state exits and re-enters it.
    /// A null state or one of another machine logs an error and changes nothing.
    void ChangeToState(FSMState* state);
    /// Follows the current state's transition for the event, or logs a warning
    /// (an error with no current state); nothing changes then.
    void SendEvent(int eventId);
    /// The current state's destination for the event, or nullptr.
    FSMState* ResolveTransition(int eventId) const;
    /// The current state's id; with no current state, logs an error and gives kNoState.
    int GetCurrentState() const;
    static constexpr int kNoState = -1;
    /// Per-frame pass; nothing before the first state change.
    void Update();
    /// Per-physics-step pass; nothing before the first state change.
    void FixedUpdate();
    const std::string& Name() const { return name; }
    const std::map<int, std::unique_ptr<FSMState>>& StateMap() const { return stateMap; }

    /// The running state; nullptr until the first change.
    FSMState* currentState = nullptr;
    /// Optional observer, told of each state that becomes current (before its
    /// enter actions run); used to trace a run.
    std::function<void(FSMState*)> onStateChanged;

protected:
    /// Applies `processor` to `state`'s actions from the first, re-reading the
    /// list's length each step, and stops once the current state is no longer
    /// the one that was current when the pass began.
    void ProcessStateAction(FSMState* state, const StateActionProcessor& processor);

private:
    const std::string name;
    std::map<int, std::unique_ptr<FSMState>> stateMap;
    std::optional<StateActionProcessor> enterProcessor;
    std::optional<StateActionProcessor> updateProcessor;
    std::optional<StateActionProcessor> fixedUpdateProcessor;
};

} // namespace Common::FSM
