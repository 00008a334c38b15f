#pragma once
// A run with no person at the controls: after every frame it follows the
// matches (MatchStats) and feeds the next frame's input, made by the bot (the
// joystick in play) and its screen tapper (the screens' buttons) or read
// from a replay, optionally recording it. For the balance report it
// also chooses each match's level and mode: every level in both modes, a
// given number of matches each.
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/FrameInput.h"
#include "game/autoplay/MatchStats.h"
#include "game/autoplay/Replay.h"
#include "game/autoplay/ScreenTapper.h"

class LevelManager;

#include "engine/core/Object.h"

#include <functional>
#include <vector>

struct AutoplaySettings {
    /// Bot: decided matches to play; balance: matches per level and mode.
    int matches = 1;
    bool balance = false;
    /// Play this back instead of letting the bot play (it must outlive the run).
    const Replay* replay = nullptr;
    /// Append every frame's input here.
    Replay* record = nullptr;
    /// Seeds the bot's own choices on the screens (revive, triple gold, rewards, chests).
    unsigned long long seed = 1;
};

class AutoplayRun {
public:
    explicit AutoplayRun(const AutoplaySettings& settings);
    ~AutoplayRun();

    /// After every frame, with that frame's game time step.
    void AfterFrame(float deltaTime);
    /// Every match asked for is decided, or the replay's input is used up.
    bool Finished() const;

    const MatchStats& Stats() const { return stats; }
    AutoplayBot& Bot() { return bot; }
    ScreenTapper& Tapper() { return tapper; }
    int FramesRun() const { return frames; }
    /// Called once for each match as its result is decided.
    std::function<void(const MatchRecord&)> onMatchEnd;

private:
    struct Planned {
        int level;
        GameMode mode;
    };
    /// The balance plan: true while a level it asked for is loading (no input then).
    bool Steer();

    AutoplaySettings settings;
    AutoplayBot bot;
    ScreenTapper tapper;
    MatchStats stats;
    InputFeeder feeder;
    int frames = 0;
    size_t reported = 0;
    // The balance plan.
    std::vector<Planned> plan;
    size_t planIndex = 0;
    int playedOfPlanned = 0;
    bool stateKnown = false;
    int lastState = -1;
    float stateSince = 0.0f;
    engine::Ref<LevelManager> stateLevel;
    bool loadAsked = false;
    int loadsOfPlanned = 0;
    /// The plan's match whose random sequence was last started (0: none yet).
    uint64_t seededMatch = 0;
};
