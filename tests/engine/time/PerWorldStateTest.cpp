// Each world owns its clock, timed sequences, delayed calls, timers, pause
// stream and random generator: a world made after another sees nothing of it.
#include "engine/core/World.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"
#include "engine/time/Timers.h"

#include <gtest/gtest.h>
#include <vector>

using engine::GameObject;
using engine::Random;
using engine::Time;
using engine::World;

namespace {
// Its only sequence has no end of its own, so one started by the test is still pending when its
// world goes away.
struct Busy : engine::Component {
    engine::Coroutine Forever() {
        for (;;) {
            co_await engine::NextFrame{};
        }
    }
};

std::vector<int> Draws(int n) {
    std::vector<int> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::Range(0, 1000));
    }
    return out;
}
} // namespace

TEST(PerWorldState, AWorldMadeAfterAnotherStartsFromNothing) {
    int fired = 0;
    // Kept outside the block so the numbers outlive the world that drew them.
    std::vector<int> firstDraws;
    {
        World first;
        auto* busy = GameObject::Create("busy")->AddComponent<Busy>();
        busy->StartCoroutine(busy->Forever());
        busy->Invoke("Later", 5.0f, [&] { ++fired; });
        engine::Timers::Once(5.0f, engine::Clock::Real, [&] { ++fired; });
        engine::ApplicationEvents::OnPause([&](bool) { ++fired; });
        Time::SetTimeScale(0.5f);
        first.Step(0.1f);
        firstDraws = Draws(8);
    }
    World second;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 0.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::TimeContext::Current().coroutines.Count(), 0u);
    EXPECT_EQ(engine::TimeContext::Current().delayedCalls.Count(), 0u);
    EXPECT_EQ(engine::Timers::Count(), 0u);
    // The first world's subscriber adds to fired, so this raise shows whether it is still
    // listening.
    engine::ApplicationEvents::RaisePause(true);
    // Sixty steps of 0.1 s pass 6 s, beyond the 5 s due time of the named call and of the
    // real-time timer, so either would have raised fired if it had survived the first world.
    for (int i = 0; i < 60; ++i) {
        second.Step(0.1f);
    }
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Draws(8), firstDraws); // both started from the default seed
}

TEST(PerWorldState, AWorldStartsFromTheSeedItIsGiven) {
    std::vector<int> seeded;
    {
        World world(42);
        seeded = Draws(8);
    }
    World world;
    EXPECT_NE(Draws(8), seeded);
    // Reseeding discards the position reached by the eight draws above, and gives the same numbers
    // as building the world with 42.
    Random::InitState(42);
    EXPECT_EQ(Draws(8), seeded);
}
