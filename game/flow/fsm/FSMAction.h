#pragma once
// One unit of behaviour inside a state: told when its state is entered, every
// frame, every physics step and when the state is left. The base does nothing
// in each notification; concrete actions override the ones they need.
#include <string>

namespace Common::FSM {

class FSMState;

class FSMAction {
public:
    /// `owner` is the state this action is made for; it never changes.
    explicit FSMAction(FSMState* owner) : owner(owner) {}
    virtual ~FSMAction() = default;
    FSMAction(const FSMAction&) = delete;
    FSMAction& operator=(const FSMAction&) = delete;

    FSMState* GetOwner() const { return owner; }

    virtual void OnEnter() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnExit() {}

    /// The concrete class's name without namespaces, as the warnings print it.
    std::string ClassName() const;

private:
    FSMState* const owner;
};

} // namespace Common::FSM
