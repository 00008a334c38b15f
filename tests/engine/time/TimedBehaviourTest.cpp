// Timed sequences, delayed calls by name and reactive timers.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"
#include "engine/time/Timers.h"

#include <gtest/gtest.h>
#include <memory>

using engine::Coroutine;
using engine::GameObject;
using engine::Time;
using engine::World;

namespace {
struct Runner : engine::Component {
    std::vector<std::string> log;
    Coroutine WaitGame(float s) {
        log.emplace_back("begin");
        co_await engine::WaitForSeconds{s};
        // The frame number tells the tests in which step the wait ended, not only that it did.
        log.push_back("game@" + std::to_string(Time::frameCount()));
    }
    Coroutine WaitReal(float s) {
        co_await engine::WaitForSecondsRealtime{s};
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Coroutine Child() {
        co_await engine::NextFrame{};
        log.emplace_back("child");
    }
    Coroutine Parent() {
        co_await Child();
        log.emplace_back("parent");
    }
    Coroutine Forever() {
        for (;;) {
            co_await engine::NextFrame{};
            log.emplace_back("tick");
        }
    }
};

struct TimedBehaviour : ::testing::Test {
    World world;
    // Members are built in declaration order, so the world already exists when the object is
    // created.
    Runner* runner = GameObject::Create("r")->AddComponent<Runner>();
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) {
            world.Step(dt);
        }
    }
};
} // namespace

TEST_F(TimedBehaviour, WaitsInGameTimeStopWithTimeScaleZeroWhileRealTimeWaitsGoOn) {
    runner->StartCoroutine(runner->WaitGame(0.3f));
    runner->StartCoroutine(runner->WaitReal(0.3f));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"})); // runs at once up to its first wait
    Time::SetTimeScale(0.0f);
    Frames(5);
    // Real time gains 0.1 s a step even at scale zero, so 0.3 s is reached in frame 3; game time
    // stays at 0 and that wait does not move.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"begin", "real@3"}));
    Time::SetTimeScale(1.0f);
    Frames(3);
    // The five frozen frames count for nothing in game time, so its 0.3 s take frames 6, 7 and 8.
    EXPECT_EQ(runner->log.back(), "game@8");
}

TEST_F(TimedBehaviour, ANestedSequenceRunsInsideItsCaller) {
    runner->StartCoroutine(runner->Parent());
    // Both sequences have run up to the child's first wait, and neither logs anything before it.
    EXPECT_TRUE(runner->log.empty());
    Frames(1);
    // The parent goes on in the same frame in which its child ends; no extra frame lies between
    // them.
    EXPECT_EQ(runner->log, (std::vector<std::string>{"child", "parent"}));
}

TEST_F(TimedBehaviour, SequencesStopWhenTheObjectIsDeactivatedOrDestroyedOrByHandle) {
    auto h = runner->StartCoroutine(runner->Forever());
    Frames(2);
    EXPECT_EQ(runner->log.size(), 2u);
    // Deactivating ends the sequence for good: activating the object again does not resume it, so
    // the log stays at two ticks.
    runner->gameObject()->SetActive(false);
    runner->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 2u);
    EXPECT_FALSE(engine::TimeContext::Current().coroutines.IsRunning(h));

    h = runner->StartCoroutine(runner->Forever());
    Frames(1);
    runner->StopCoroutine(h);
    Frames(2);
    EXPECT_EQ(runner->log.size(), 3u);

    runner->StartCoroutine(runner->Forever());
    engine::Object::Destroy(runner->gameObject());
    Frames(3);
    EXPECT_EQ(engine::TimeContext::Current().coroutines.Count(), 0u);
}

TEST_F(TimedBehaviour, ACallerStoppedByTheChildItAwaitsDoesNotCarryOn) {
    // The child ends its caller before its first wait: by handle, or by
    // destroying the object that runs them both.
    struct Host : engine::Component {
        std::vector<std::string>* out = nullptr;
        engine::CoroutineHandle self;
        bool destroyOwner = false;
        Coroutine Child() {
            if (destroyOwner) {
                // This destroys the component whose member is running, so nothing after it may
                // touch a field.
                engine::Object::DestroyImmediate(gameObject());
            } else {
                StopCoroutine(self);
            }
            co_return;
        }
        // The sink comes as a parameter, held in the coroutine's frame, so it points at the test's
        // vector whatever happens to the host.
        Coroutine Caller(std::vector<std::string>* sink) {
            co_await Child();
            sink->emplace_back("caller went on");
            co_await engine::NextFrame{};
            sink->emplace_back("caller resumed");
        }
    };
    for (const bool destroyOwner : {false, true}) {
        SCOPED_TRACE(destroyOwner ? "owner destroyed" : "stopped by handle");
        std::vector<std::string> out;
        auto* host = GameObject::Create("host")->AddComponent<Host>();
        host->destroyOwner = destroyOwner;
        // The handle is known only once Start returns; stop it from a delayed first step instead.
        host->self = host->StartCoroutine([](Host* h, std::vector<std::string>* sink) -> Coroutine {
            // The lambda captures nothing and takes its pointers as parameters, because a
            // coroutine copies parameters into its frame, while captures would stay in the closure
            // object, which is gone before this wait ends.
            co_await engine::NextFrame{};
            co_await h->Caller(sink);
        }(host, &out));
        // In the first frame the lambda resumes and runs Caller and Child, which ends them all;
        // the second would show a caller wrongly resumed after its own wait.
        Frames(2);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(engine::TimeContext::Current().coroutines.Count(), 0u);
    }
}

TEST_F(TimedBehaviour, AnInactiveObjectCannotStartASequence) {
    engine::LogCapture log;
    runner->gameObject()->SetActive(false);
    EXPECT_FALSE(runner->StartCoroutine(runner->Forever()));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST_F(TimedBehaviour, DelayedCallsByNameFireOnceOrRepeatAndCanBeCancelled) {
    int once = 0, repeated = 0;
    runner->Invoke("OpenLit", 0.25f, [&] { ++once; });
    // First due at 0.1 s, then every 0.2 s, so runs fall at 0.1 s and 0.3 s.
    runner->InvokeRepeating("Blink", 0.1f, 0.2f, [&] { ++repeated; });
    EXPECT_TRUE(runner->IsInvoking("OpenLit"));
    Frames(2); // t = 0.2
    EXPECT_EQ(once, 0);
    EXPECT_EQ(repeated, 1);
    // A call runs in the first frame at or past its time: the one due at 0.25 s fires at 0.3 s.
    Frames(1); // t = 0.3
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(runner->IsInvoking("OpenLit"));
    EXPECT_EQ(repeated, 2);
    runner->CancelInvoke("Blink");
    Frames(5);
    EXPECT_EQ(repeated, 2);
    runner->Invoke("Later", 0.5f, [&] { ++once; });
    engine::Object::Destroy(runner->gameObject());
    Frames(10);
    EXPECT_EQ(once, 1); // cancelled with its component
}

TEST_F(TimedBehaviour, AnEndedDelayedCallLetsGoOfWhatItHeldAndItsRoomServesTheNextOnes) {
    engine::DelayedCalls& calls = engine::TimeContext::Current().delayedCalls;
    calls.Reserve(4);
    auto held = std::make_shared<int>(0);
    std::vector<std::string> fired;
    runner->Invoke("First", 0.05f, [&fired, held] { fired.emplace_back("First"); });
    runner->Invoke("Dropped", 0.05f, [held] {});
    runner->CancelInvoke("Dropped");
    // The local pointer and two captures: cancelling does not free the capture at once, the next
    // step does.
    EXPECT_EQ(held.use_count(), 3);
    Frames(1);
    EXPECT_EQ(held.use_count(), 1); // the fired call and the cancelled one are gone with their captures
    // Calls scheduled into reused room keep their names, their order and their own functions.
    runner->Invoke("B", 0.15f, [&] { fired.emplace_back("B"); });
    // Now is 0.1 s, so A is due at 0.15 s and runs in the next frame; B and C, both due at 0.25 s,
    // run one frame later in the order they were scheduled.
    runner->Invoke("A", 0.05f, [&] { fired.emplace_back("A"); });
    runner->Invoke("C", 0.15f, [&] { fired.emplace_back("C"); });
    EXPECT_TRUE(runner->IsInvoking("A"));
    EXPECT_FALSE(runner->IsInvoking("First"));
    Frames(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"First", "A", "B", "C"}));
    EXPECT_EQ(calls.Count(), 0u);
}

TEST_F(TimedBehaviour, TimersRunInGameOrRealTimeAndEndWithTheirOwner) {
    int game = 0, real = 0;
    std::vector<long> ticks;
    engine::Timers::Once(0.25f, engine::Clock::Game, [&] { ++game; });
    engine::Timers::Once(0.25f, engine::Clock::Real, [&] { ++real; });
    // The callback gets a count of ticks that starts at 0.
    auto interval = engine::Timers::Interval(1.0f, engine::Clock::Real, [&](long n) { ticks.push_back(n); });
    interval.AddTo(runner);
    Time::SetTimeScale(0.0f);
    Frames(3);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(real, 1);
    Time::SetTimeScale(1.0f);
    Frames(2);
    // Only the two frames since the scale went back to 1 count: 0.2 s, short of 0.25 s.
    EXPECT_EQ(game, 0);
    Frames(1); // game time 0.3 s
    EXPECT_EQ(game, 1);
    Frames(15); // real time 2.1 s
    EXPECT_EQ(ticks, (std::vector<long>{0, 1}));
    engine::Object::Destroy(runner->gameObject());
    // Another 2 s would bring ticks at 3 s and 4 s if the interval still ran.
    Frames(20);
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_TRUE(interval.IsDisposed());
}

TEST_F(TimedBehaviour, ThePauseStreamReachesSubscribersInOrderUntilDisposed) {
    std::vector<std::string> got;
    auto a =
        engine::ApplicationEvents::OnPause([&](bool p) { got.emplace_back(p ? "a:pause" : "a:resume"); });
    auto b =
        engine::ApplicationEvents::OnPause([&](bool p) { got.emplace_back(p ? "b:pause" : "b:resume"); });
    engine::ApplicationEvents::RaisePause(true);
    a.Dispose();
    engine::ApplicationEvents::RaisePause(false);
    EXPECT_EQ(got, (std::vector<std::string>{"a:pause", "b:pause", "b:resume"}));
}
