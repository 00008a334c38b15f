// The fixed-step accumulator, the phase order of one frame, and time.
#include "Recorder.h"
#include "engine/core/World.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <gtest/gtest.h>

using engine::GameObject;
using engine::Time;
using engine::World;

namespace {
struct FixedCounter : engine::Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
};
} // namespace

TEST(FrameLoop, FixedStepsPerFrameFollowTheAccumulatedFrameTime) {
    const struct {
        float frameTime;
        // Whole steps of 0.02 s are taken and the rest is carried. At 0.05 the first frame takes 2
        // and keeps 0.01, the second has 0.06 and takes 3. At 1/60 the first frame has too little
        // for a step, and the later ones draw on the carried time to take one each.
        std::vector<int> stepsPerFrame;
    } cases[] = {
        {0.02f, {1, 1, 1, 1}},   {0.01f, {0, 1, 0, 1}},
        {0.05f, {2, 3, 2, 3}},   {1.0f / 60, {0, 1, 1, 1, 1, 1}},
        {0.3333f, {16, 16, 16}}, // 0.3333 s holds 16 steps; the rest carries, capped
        {1.0f, {16, 16, 16}},    // a long stall is clamped, never a burst of steps
    };
    for (const auto& c : cases) {
        // A new world for every case, so that no time carried over from the previous row shifts
        // the counts.
        World world;
        auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
        std::vector<int> got;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
            // The counter only grows, so the steps of one frame are the difference across Step.
            const int before = counter->fixed;
            world.Step(c.frameTime);
            got.push_back(counter->fixed - before);
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "frame time " << c.frameTime;
    }
}

TEST(FrameLoop, NoFixedStepRunsAtTimeScaleZeroAndGameTimeStands) {
    World world;
    auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
    // An ordinary frame first, so the clock and the counter are past zero and standing still can
    // be told from never having started.
    world.Step(0.02f);
    Time::SetTimeScale(0.0f);
    const float t = Time::time();
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f);
    }
    EXPECT_EQ(counter->fixed, 1);
    EXPECT_FLOAT_EQ(Time::time(), t);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Real time ignores the scale: 1 frame before the stop and 10 during it, at 0.02 s each, make
    // 0.22 s.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.22f, 1e-5f);
    // The scale is set through a static call rather than on this world, so it is put back before
    // the test ends.
    Time::SetTimeScale(1.0f);
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    // Declared before the world, so that it is still there for the hooks the Recorder logs while
    // the world is torn down.
    std::vector<std::string> journal;
    World world;
    GameObject::Create("a")->AddComponent<testing_support::Recorder>(&journal, "a");
    struct Sequencer : engine::Component {
        std::vector<std::string>* journal = nullptr;
        void Start() override { StartCoroutine(Run()); }
        engine::Coroutine Run() {
            for (;;) {
                // Waits before it writes, so the coroutine logs once for each frame it is resumed
                // in and nothing at the moment it is started.
                co_await engine::NextFrame{};
                journal->push_back("coroutine");
            }
        }
    };
    // The pointer is set after AddComponent has returned, which is early enough because Start, and
    // with it the coroutine, waits for the first Step.
    GameObject::Create("s")->AddComponent<Sequencer>()->journal = &journal;
    // Added out of order: the slot decides, not which came first.
    world.AddSystem(engine::SystemSlot::UiRenderer, [&] { journal.emplace_back("ui"); });
    world.AddSystem(engine::SystemSlot::SceneRenderer, [&] { journal.emplace_back("render"); });
    world.AddSystem(engine::SystemSlot::Crowd, [&] { journal.emplace_back("crowd"); });
    world.AddSystem(engine::SystemSlot::Animators, [&] { journal.emplace_back("animators"); });
    world.AddSystem(engine::SystemSlot::Tweens, [&] { journal.emplace_back("tweens"); });
    world.AddSystem(engine::SystemSlot::Physics, [&] { journal.emplace_back("physics"); });
    // This frame takes the Start hooks and starts the coroutine; the next one is a steady frame
    // with each phase in it.
    world.Step(0.02f);
    journal.clear();
    world.Step(0.02f);
    // A frame of 0.02 s holds exactly one fixed step, so FixedUpdate and physics appear once each,
    // ahead of Update.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.FixedUpdate", "physics", "a.Update", "coroutine", "tweens",
                                        "animators", "crowd", "a.LateUpdate", "render", "ui"}));
}

TEST(FrameLoop, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    World world;
    struct Probe : engine::Component {
        // Both start at -1, a value no frame time gives, so a hook that did not run cannot pass
        // unnoticed.
        float inFixed = -1, inUpdate = -1;
        void FixedUpdate() override { inFixed = Time::deltaTime(); }
        void Update() override { inUpdate = Time::deltaTime(); }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    // Long enough for two fixed steps: each of them must see 0.02, while Update sees the full 0.05
    // of the frame.
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(p->inFixed, 0.02f);
    EXPECT_FLOAT_EQ(p->inUpdate, 0.05f);
}

TEST(FrameLoop, ASystemThatRemovesItselfLeavesTheNextToRunThisFrame) {
    World world;
    std::vector<std::string> ran;
    // Declared ahead of the call because the system needs its own id, which AddSystem returns only
    // after the lambda has been made; hence the capture by reference.
    int once = 0;
    once = world.AddSystem(engine::SystemSlot::SceneRenderer, [&] {
        ran.emplace_back("once");
        world.RemoveSystem(once);
    });
    // In the same slot and right behind the one that removes itself, so it is the system that
    // would be skipped if the removal shifted the list under the walk.
    world.AddSystem(engine::SystemSlot::SceneRenderer, [&] { ran.emplace_back("every"); });
    world.Step(0.01f);
    world.Step(0.01f);
    EXPECT_EQ(ran, (std::vector<std::string>{"once", "every", "every"}));
}

namespace {
// Components with only some of the phase hooks, writing what they receive.
struct Partial : engine::Component {
    // Null until set by whoever adds the component. That has to happen before its first phase,
    // because Note writes through it unchecked.
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    void Note(const char* hook) { journal->push_back(tag + "." + hook); }
};
struct StartOnly : Partial {
    void Start() override { Note("Start"); }
};
struct LateOnly : Partial {
    void Start() override { Note("Start"); }
    void LateUpdate() override { Note("LateUpdate"); }
};
struct UpdateOnly : Partial {
    void Update() override {
        Note("Update");
        if (spawn) {
            // Made during Update: its first phase is this frame's LateUpdate, so Start comes there.
            spawn = false;
            // AddComponent returns before the new component's Start has run, so journal and tag
            // can still be filled in here.
            auto* late = gameObject()->AddComponent<LateOnly>();
            late->journal = journal;
            late->tag = "new";
        }
    }
    bool spawn = false;
};
// Puts the component on an object of its own, so the order of these calls is also the creation
// order that the tests rely on.
template <typename T>
T* AddPartial(std::vector<std::string>& journal, const char* tag) {
    auto* c = GameObject::Create(tag)->AddComponent<T>();
    c->journal = &journal;
    c->tag = tag;
    return c;
}
} // namespace

TEST(FrameLoop, AComponentGetsOnlyTheHooksItHasInItsCreationPlaceFrameAfterFrame) {
    std::vector<std::string> journal;
    World world;
    // Recorders with every hook stand first and last, so that a partial component losing its place
    // between them shows in the order.
    GameObject::Create("a")->AddComponent<testing_support::Recorder>(&journal, "a");
    AddPartial<StartOnly>(journal, "s");
    auto* late = AddPartial<LateOnly>(journal, "l");
    auto* update = AddPartial<UpdateOnly>(journal, "u");
    GameObject::Create("d")->AddComponent<testing_support::Recorder>(&journal, "d");
    journal.clear();
    world.Step(0.02f);
    // Start is not a pass of its own: each component gets it just before its first phase, so
    // a.FixedUpdate comes before s.Start. Those without FixedUpdate are still started in that
    // phase.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "s.Start", "l.Start", "d.Start",
                                                 "d.FixedUpdate", "a.Update", "u.Update", "d.Update",
                                                 "a.LateUpdate", "l.LateUpdate", "d.LateUpdate"}));
    // s has no entry at all, since Start was its only hook.
    const std::vector<std::string> steady{"a.FixedUpdate", "d.FixedUpdate", "a.Update",     "u.Update",
                                          "d.Update",      "a.LateUpdate",  "l.LateUpdate", "d.LateUpdate"};
    for (int frame = 0; frame < 3; ++frame) {
        journal.clear();
        world.Step(0.02f);
        EXPECT_EQ(journal, steady) << "frame " << frame;
    }
    // Disabled and enabled again, a component keeps its hooks and its place.
    late->SetEnabled(false);
    journal.clear();
    world.Step(0.02f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "l.LateUpdate"), 0);
    late->SetEnabled(true);
    update->spawn = true;
    journal.clear();
    world.Step(0.02f);
    // l is back between a and d and is not started a second time. The new component sits on u's
    // object but was created last, so it comes after d.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.FixedUpdate", "d.FixedUpdate", "a.Update", "u.Update",
                                                 "d.Update", "a.LateUpdate", "l.LateUpdate", "d.LateUpdate",
                                                 "new.Start", "new.LateUpdate"}));
    // Gone mid-life: nothing of it is visited again.
    engine::Object::DestroyImmediate(late->gameObject());
    journal.clear();
    world.Step(0.02f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "l.LateUpdate"), 0);
    // It lives on u's object, not on the one just destroyed, so it must go on running, and once
    // per frame.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.LateUpdate"), 1);
}
