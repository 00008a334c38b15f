// Events changed while they run, subscriptions bound to an owner, and
// subscriptions that end with the world they were made in.
#include "engine/core/Event.h"

#include "engine/core/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using engine::GameObject;
using engine::Object;
using engine::World;
using Lines = std::vector<std::string>;

namespace {
using Signal = engine::Event<>;
using Tokens = std::vector<Signal::Token>;

// Three subscribers a, b, c (in that order); `a` acts on the event once,
// during the first call. The journals of the first and second calls are checked.
struct ReentrantCase {
    const char* name;
    // Takes the owning pointer by reference, not the event, so that a case can destroy the event
    // itself while it is being invoked.
    std::function<void(std::unique_ptr<Signal>&, Lines&, const Tokens&)> act;
    Lines firstCall;
    // Its length is also the number of subscriptions expected to remain, since each handler writes
    // one line in the second call.
    Lines secondCall;
};

const ReentrantCase kReentrantCases[] = {
    {"unsubscribing a later handler skips it at once",
     [](auto& e, Lines&, const Tokens& t) { e->Unsubscribe(t[1]); },
     {"a", "c"},
     {"a", "c"}},
    {"unsubscribing itself finishes its own call and ends it",
     [](auto& e, Lines&, const Tokens& t) { *e -= t[0]; },
     {"a", "b", "c"},
     {"b", "c"}},
    {"a handler subscribed during the call first runs on the next",
     [](auto& e, Lines& journal, const Tokens&) { *e += [&journal] { journal.emplace_back("new"); }; },
     {"a", "b", "c"},
     {"a", "b", "c", "new"}},
    {"clearing during the call ends every handler at once",
     [](auto& e, Lines&, const Tokens&) { e->Clear(); },
     {"a"},
     {}},
    {"a re-entrant call runs every handler inside the outer one",
     [](auto& e, Lines& journal, const Tokens&) {
         // The brackets mark where the nested call begins and ends. Inside it `a` only logs, as it
         // has acted already, so the outer call goes on with b and c after the closing bracket.
         journal.emplace_back("(");
         e->Invoke();
         journal.emplace_back(")");
     },
     {"a", "(", "a", "b", "c", ")", "b", "c"},
     {"a", "b", "c"}},
    {"what a re-entrant call removes the outer call skips too",
     [](auto& e, Lines&, const Tokens& t) {
         // With a and c removed, the nested call logs only b. The outer call then resumes after a,
         // runs b again and must skip c, which gives a, b, b.
         e->Unsubscribe(t[0]);
         e->Unsubscribe(t[2]);
         e->Invoke();
     },
     {"a", "b", "b"},
     {"b"}},
    {"destroying the event during the call ends the call safely",
     [](auto& e, Lines&, const Tokens&) { e.reset(); },
     {"a"},
     {}},
};

TEST(Event, ChangedWhileItRuns) {
    for (const ReentrantCase& tc : kReentrantCases) {
        SCOPED_TRACE(tc.name);
        auto e = std::make_unique<Signal>();
        Lines journal;
        // Filled in subscription order, so in the cases t[0] is a, t[1] is b and t[2] is c. It is
        // captured by reference and complete before the first Invoke.
        Tokens tokens;
        bool acted = false;
        tokens.push_back(e->Subscribe([&] {
            journal.emplace_back("a");
            // The flag is set before the action runs, not after it; otherwise an action that
            // invokes the event would enter itself again without end.
            if (!std::exchange(acted, true)) {
                tc.act(e, journal, tokens);
            }
        }));
        tokens.push_back(e->Subscribe([&] { journal.emplace_back("b"); }));
        tokens.push_back(e->Subscribe([&] { journal.emplace_back("c"); }));
        e->Invoke();
        EXPECT_EQ(journal, tc.firstCall);
        journal.clear();
        // The event is null after the case that destroys it. Its second journal then stays empty,
        // which is just what that case expects.
        if (e) {
            e->Invoke();
            EXPECT_EQ(e->Count(), tc.secondCall.size());
        }
        EXPECT_EQ(journal, tc.secondCall);
    }
}

TEST(Event, AnOwnedSubscriptionEndsWithItsOwnerEvenWhenAnEarlierHandlerDestroysIt) {
    World world;
    struct Listener : engine::Component {
        int heard = 0;
    };
    Signal e;
    auto* first = GameObject::Create("first")->AddComponent<Listener>();
    auto* second = GameObject::Create("second")->AddComponent<Listener>();
    e.Subscribe(first, [&] {
        ++first->heard;
        // Runs while the event is walking its handlers, with the one owned by second still to come
        // in the same call.
        Object::DestroyImmediate(second->gameObject());
    });
    e.Subscribe(second, [&] { ++second->heard; }); // would read freed memory if it ran
    e.Invoke();
    EXPECT_EQ(first->heard, 1);
    EXPECT_EQ(e.Count(), 1u);
    // Here only the component is destroyed and its object stays: the subscription is bound to the
    // component given as owner.
    Object::DestroyImmediate(first);
    EXPECT_EQ(e.Count(), 0u);
    // With no subscriber left this must do nothing; running the first handler would touch the
    // destroyed component.
    e.Invoke();
}

// Static storage, so the event outlives both worlds made in the test below.
engine::Event<int> staticEvent;

TEST(Event, AStaticEventKeepsNothingOfAWorldThatEnded) {
    Lines heard;
    {
        World first;
        // No owner is given, so the only thing that can end this subscription is the end of the
        // world it was made in.
        staticEvent.Subscribe([&](int n) { heard.push_back("first " + std::to_string(n)); });
        staticEvent.Invoke(1);
    }
    World second;
    // Checked before anything new is subscribed, so the count shows what the first world left
    // behind.
    EXPECT_EQ(staticEvent.Count(), 0u);
    staticEvent.Invoke(2);
    staticEvent.Subscribe([&](int n) { heard.push_back("second " + std::to_string(n)); });
    staticEvent.Invoke(3);
    // The value 2 is missing because nobody was subscribed when it was sent.
    EXPECT_EQ(heard, (Lines{"first 1", "second 3"}));
}

} // namespace
