/*
 * Drives the state machine with actions that write down each hook they receive, so that the exact
 * order of enter, update, fixed and exit calls can be compared. Machine gives the tests the same
 * start: state 1 with three actions and state 2 with one, writing into one journal. A typical test
 * starts the machine, clears the journal to drop the entries of the start, makes one call, and
 * then looks at the journal, the current state and the log. Hooks can carry a side effect, which
 * is how a state change in the middle of a pass is brought about.
 */
#include "game/flow/fsm/FSM.h"

#include "engine/core/Log.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Common::FSM::FSM;
using Common::FSM::FSMAction;
using Common::FSM::FSMState;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Writes every notification into a shared journal as "<tag>.<hook>"; a hook
// may be given a side effect (for instance a state change).
class RecordingAction : public FSMAction {
public:
    // The journal is kept by reference, so actions of different states write into one sequence; it
    // has to outlive the action. Naming an owner here does not add the action to that state, which
    // takes a separate AddAction.
    RecordingAction(FSMState* owner, std::string tag, std::vector<std::string>& journal)
        : FSMAction(owner), tag(std::move(tag)), journal(journal) {}
    void OnEnter() override { Note("enter", onEnter); }
    void OnUpdate() override { Note("update", onUpdate); }
    void OnFixedUpdate() override { Note("fixed", onFixed); }
    void OnExit() override { Note("exit", onExit); }

    std::function<void()> onEnter, onUpdate, onFixed, onExit;

private:
    // The entry is written before the effect runs, so a state change made in a hook shows up after
    // the hook that caused it: a1.update first, then the exits.
    void Note(const char* hook, const std::function<void()>& effect) {
        journal.push_back(tag + "." + hook);
        if (effect) {
            effect();
        }
    }
    std::string tag;
    std::vector<std::string>& journal;
};

// The member order matters: the states come from fsm, and the actions take both a state and the
// journal, so those must be built earlier. The order of the AddAction calls is the order in which
// the actions are notified.
struct Machine {
    FSM fsm{"Test FSM"};
    std::vector<std::string> journal;
    FSMState* a = fsm.AddState(1);
    FSMState* b = fsm.AddState(2);
    RecordingAction a1{a, "a1", journal}, a2{a, "a2", journal}, a3{a, "a3", journal};
    RecordingAction b1{b, "b1", journal};
    Machine() {
        a->AddAction(&a1);
        a->AddAction(&a2);
        a->AddAction(&a3);
        b->AddAction(&b1);
    }
};

} // namespace

TEST(FSM, UpdateAndFixedUpdateBeforeAnyStateDoNothing) {
    Machine m;
    m.fsm.Update();
    m.fsm.FixedUpdate();
    EXPECT_TRUE(m.journal.empty());
    EXPECT_EQ(m.fsm.currentState, nullptr);
}

TEST(FSM, AddingAStateTwiceWarnsAndKeepsTheFirst) {
    Machine m;
    // Gives the first state something to lose, so that a second AddState that replaced or reset it
    // would be noticed.
    m.a->AddTransition(7, m.b);
    LogCapture log;
    EXPECT_EQ(m.fsm.AddState(1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The FSM already contains: 1"));
    EXPECT_EQ(m.fsm.StateMap().at(1).get(), m.a);
    EXPECT_EQ(m.a->GetActions().size(), 3u);
    EXPECT_EQ(m.a->GetTransition(7), m.b);
}

TEST(FSM, ChangingToTheCurrentStateExitsThenReentersEveryAction) {
    Machine m;
    m.fsm.Start(1);
    m.journal.clear();
    // Changing to the same state is not skipped: all three exits run before the first enter.
    m.fsm.ChangeToState(m.a);
    EXPECT_EQ(m.journal, (std::vector<std::string>{"a1.exit", "a2.exit", "a3.exit", "a1.enter", "a2.enter",
                                                   "a3.enter"}));
}

// Whichever hook of the first action changes the state, the pass over the
// rest of that state's actions stops there.
TEST(FSM, AStateChangeInsideAPassSkipsTheRestOfThatPass) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> arm; // gives a1 its state-changing hook
        std::function<void(Machine&)> run; // the call that triggers it
        std::vector<std::string> expected;
    };
    // A change made during update or enter sends exit to all three actions of the old state, even
    // to a2 and a3, which the broken-off pass had not reached. In the exit case the hook sets
    // currentState directly, so a2 and a3 get no exit, and b1 is still entered exactly once.
    const std::vector<Case> cases = {
        {"update",
         [](Machine& m) { m.a1.onUpdate = [&m] { m.fsm.ChangeToState(m.b); }; },
         [](Machine& m) { m.fsm.Update(); },
         {"a1.update", "a1.exit", "a2.exit", "a3.exit", "b1.enter"}},
        {"fixed update",
         [](Machine& m) { m.a1.onFixed = [&m] { m.fsm.ChangeToState(m.b); }; },
         [](Machine& m) { m.fsm.FixedUpdate(); },
         {"a1.fixed", "a1.exit", "a2.exit", "a3.exit", "b1.enter"}},
        {"enter",
         [](Machine& m) { m.a1.onEnter = [&m] { m.fsm.ChangeToState(m.b); }; },
         [](Machine& m) { m.fsm.ChangeToState(m.a); },
         {"b1.exit", "a1.enter", "a1.exit", "a2.exit", "a3.exit", "b1.enter"}},
        {"exit",
         [](Machine& m) { m.a1.onExit = [&m] { m.fsm.currentState = m.b; }; },
         [](Machine& m) { m.fsm.ChangeToState(m.b); },
         {"a1.exit", "b1.enter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        // The enter case has to begin in state 2 so that it can change into state 1. Making one
        // side a std::string compares the text; two plain char pointers would be compared by
        // address.
        m.fsm.Start(c.name == std::string("enter") ? 2 : 1);
        m.journal.clear();
        // The side effect is attached after the start, so the start itself runs with plain
        // actions.
        c.arm(m);
        c.run(m);
        EXPECT_EQ(m.journal, c.expected);
        EXPECT_EQ(m.fsm.GetCurrentState(), 2);
        // The new state's actions are first updated on the next tick.
        m.journal.clear();
        m.fsm.Update();
        EXPECT_EQ(m.journal, std::vector<std::string>{"b1.update"});
    }
}

TEST(FSM, EventsUseTheCurrentStatesTransitions) {
    Machine m;
    m.a->AddTransition(10, m.b);
    m.b->AddTransition(20, m.a);
    m.fsm.Start(1);
    // Resolving only looks the target up; the machine is still in state 1 when the event is sent
    // below. Event 20 belongs to the other state and gives null.
    EXPECT_EQ(m.fsm.ResolveTransition(10), m.b);
    EXPECT_EQ(m.fsm.ResolveTransition(20), nullptr);
    // Sent through a state that is not current: looked up on the current one.
    m.b->SendEvent(10);
    EXPECT_EQ(m.fsm.GetCurrentState(), 2);
    LogCapture log;
    // Now in state 2, which knows only event 20, so 10 is reported and the state stays.
    m.fsm.SendEvent(10);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "The current state has no transition for event 10"));
    EXPECT_EQ(m.fsm.GetCurrentState(), 2);
}

TEST(FSM, FailuresAreLoggedAndChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(Machine&)> act;
        LogLevel level;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"start unknown id", [](Machine& m) { m.fsm.Start(99); }, LogLevel::Warning,
         "The FSM doesn't contain: 99"},
        {"transition twice", [](Machine& m) { m.a->AddTransition(5, m.a); }, LogLevel::Error,
         "state 1 already contains transition for 5"},
        {"same action twice", [](Machine& m) { m.a->AddAction(&m.a2); }, LogLevel::Warning,
         "This state already contains RecordingAction"},
        {"change to no state", [](Machine& m) { m.fsm.ChangeToState(nullptr); }, LogLevel::Error,
         "cannot change to a state it does not own"},
        {"change to another machine's state",
         [](Machine& m) {
             // This state has the id 1, which m also knows, so ownership has to be judged by the
             // state object and not by its id.
             Machine other;
             m.fsm.ChangeToState(other.a);
         },
         LogLevel::Error, "cannot change to a state it does not own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        // The transition that the second case tries to register again with another target; it must
        // still lead to b afterwards.
        m.a->AddTransition(5, m.b);
        m.fsm.Start(2);
        m.journal.clear();
        LogCapture log;
        c.act(m);
        EXPECT_TRUE(log.Contains(c.level, c.text));
        // Exactly one message for each mistake, whichever of the two levels it has.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(m.fsm.GetCurrentState(), 2);
        EXPECT_EQ(m.a->GetTransition(5), m.b);
        EXPECT_EQ(m.a->GetActions().size(), 3u);
        EXPECT_TRUE(m.journal.empty());
    }
}

TEST(FSM, WithNoCurrentStateEventsAndQueriesLogAnErrorAndChangeNothing) {
    Machine m;
    m.a->AddTransition(5, m.b);
    LogCapture log;
    m.fsm.SendEvent(5);
    EXPECT_EQ(m.fsm.currentState, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no current state for event 5"));
    // Without a current state the query returns the constant kNoState and logs an error of its
    // own, apart from the one for the event.
    EXPECT_EQ(m.fsm.GetCurrentState(), FSM::kNoState);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "The FSM Test FSM has no current state"));
    EXPECT_TRUE(m.journal.empty());
}

TEST(FSM, AnActionMadeForAnotherStateIsAddedWithAWarningAndNotified) {
    Machine m;
    // Made with state 1 as owner but added to state 2 below. The mismatch brings a warning, yet
    // the action is kept, still names its first owner, and is notified after b1 in the order of
    // adding.
    RecordingAction stranger{m.a, "stranger", m.journal};
    LogCapture log;
    m.b->AddAction(&stranger);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "This state doesn't own RecordingAction"));
    EXPECT_EQ(stranger.GetOwner(), m.a);
    m.fsm.Start(2);
    m.fsm.Update();
    EXPECT_EQ(m.journal,
              (std::vector<std::string>{"b1.enter", "stranger.enter", "b1.update", "stranger.update"}));
}
