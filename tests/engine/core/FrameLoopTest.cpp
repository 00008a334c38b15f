// The fixed-step accumulator, the phase order of one frame, and time.
#include "Recorder.h"
#include "engine/core/World.h"
#include "engine/time/Coroutine.h"
#include "engine/time/Time.h"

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
        std::vector<int> stepsPerFrame;
    } cases[] = {
        {0.02f, {1, 1, 1, 1}},   {0.01f, {0, 1, 0, 1}},
        {0.05f, {2, 3, 2, 3}},   {1.0f / 60, {0, 1, 1, 1, 1, 1}},
        {0.3333f, {16, 16, 16}}, // 0.3333 s holds 16 steps; the rest carries, capped
        {1.0f, {16, 16, 16}},    // a long stall is clamped, never a burst of steps
    };
    for (const auto& c : cases) {
        World world;
        auto* counter = GameObject::Create("c")->AddComponent<FixedCounter>();
        std::vector<int> got;
        for (size_t i = 0; i < c.stepsPerFrame.size(); ++i) {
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
    world.Step(0.02f);
    Time::SetTimeScale(0.0f);
    const float t = Time::time();
    for (int i = 0; i < 10; ++i) {
        world.Step(0.02f);
    }
    EXPECT_EQ(counter->fixed, 1);
    EXPECT_FLOAT_EQ(Time::time(), t);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 0.22f, 1e-5f);
    Time::SetTimeScale(1.0f);
}

TEST(FrameLoop, PhasesRunInTheDocumentedOrder) {
    std::vector<std::string> journal;
    World world;
    GameObject::Create("a")->AddComponent<testing_support::Recorder>(&journal, "a");
    struct Sequencer : engine::Component {
        std::vector<std::string>* journal = nullptr;
        void Start() override { StartCoroutine(Run()); }
        engine::Coroutine Run() {
            for (;;) {
                co_await engine::NextFrame{};
                journal->push_back("coroutine");
            }
        }
    };
    GameObject::Create("s")->AddComponent<Sequencer>()->journal = &journal;
    // Added out of order: the slot decides, not which came first.
    world.AddSystem(engine::SystemSlot::UiRenderer, [&] { journal.emplace_back("ui"); });
    world.AddSystem(engine::SystemSlot::SceneRenderer, [&] { journal.emplace_back("render"); });
    world.AddSystem(engine::SystemSlot::Crowd, [&] { journal.emplace_back("crowd"); });
    world.AddSystem(engine::SystemSlot::Animators, [&] { journal.emplace_back("animators"); });
    world.AddSystem(engine::SystemSlot::Tweens, [&] { journal.emplace_back("tweens"); });
    world.AddSystem(engine::SystemSlot::Physics, [&] { journal.emplace_back("physics"); });
    world.Step(0.02f);
    journal.clear();
    world.Step(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.FixedUpdate", "physics", "a.Update", "coroutine", "tweens",
                                        "animators", "crowd", "a.LateUpdate", "render", "ui"}));
}

TEST(FrameLoop, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    World world;
    struct Probe : engine::Component {
        float inFixed = -1, inUpdate = -1;
        void FixedUpdate() override { inFixed = Time::deltaTime(); }
        void Update() override { inUpdate = Time::deltaTime(); }
    };
    auto* p = GameObject::Create("p")->AddComponent<Probe>();
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(p->inFixed, 0.02f);
    EXPECT_FLOAT_EQ(p->inUpdate, 0.05f);
}

TEST(FrameLoop, ASystemThatRemovesItselfLeavesTheNextToRunThisFrame) {
    World world;
    std::vector<std::string> ran;
    int once = 0;
    once = world.AddSystem(engine::SystemSlot::SceneRenderer, [&] {
        ran.emplace_back("once");
        world.RemoveSystem(once);
    });
    world.AddSystem(engine::SystemSlot::SceneRenderer, [&] { ran.emplace_back("every"); });
    world.Step(0.01f);
    world.Step(0.01f);
    EXPECT_EQ(ran, (std::vector<std::string>{"once", "every", "every"}));
}
