#pragma once
// The bot's finger on the screens: it finds the topmost open screen or popup,
// picks the button a player would press there and taps it at its centre,
// through the same pointer path a finger takes (a tap that something else
// covers does not happen). Its choices come from its own seeded generator,
// not the game's, so a replay of its taps plays the same game:
// sometimes revive, sometimes take the triple gold, take or let go of the
// reward popup, open chests (and watch their videos).
#include "game/autoplay/FrameInput.h"

#include <cstdint>
#include <optional>
#include <random>

namespace engine {
class Button;
class Component;
} // namespace engine

class ScreenTapper {
public:
    explicit ScreenTapper(uint64_t seed = 1);

    /// Game seconds the lobby is up before play is tapped (its overview glides in first).
    float lobbyWait = 1.2f;
    /// Game seconds a result screen is up before its buttons are tapped.
    float endWait = 1.5f;
    /// Game seconds any other popup is up before a tap.
    float popupWait = 0.5f;
    /// Real seconds a tap that changed nothing waits before it is tried again.
    float tapRepeat = 1.0f;
    /// Never revive (the balance report measures the match itself).
    bool declineRevives = false;
    /// Chances of the seeded choices.
    float reviveChance = 0.5f;
    float tripleGoldChance = 0.5f;
    float takeRewardChance = 0.6f;
    float chestVideoChance = 0.6f;

    /// A tap for the next frame, or nothing when no screen wants one now.
    std::optional<FrameInput> Decide();

    /// What the bot chose, for the runs that check the screens paid what they said.
    struct Counts {
        int plays = 0;
        int revives = 0;
        int retries = 0;
        int tripleGold = 0;
        int nextLevels = 0;
        int rewardsTaken = 0;
        int rewardsDeclined = 0;
        int chestsOpened = 0;
        int chestVideos = 0;
        int dialogsClosed = 0;
        int ratings = 0;
        int adsClosed = 0;
    };
    const Counts& Tapped() const { return counts; }

    /// The tap on `button`'s centre, when the pointer there reaches it (active,
    /// interactable, nothing drawn over it); nothing otherwise.
    static std::optional<FrameInput> TapOn(engine::Button* button);

private:
    std::optional<FrameInput> Tap(engine::Button* button, int* counter);
    bool Chance(float p);
    /// Game seconds the screen has been on top (a new top restarts the count).
    float OnTopFor(const engine::Component* screen);

    std::mt19937_64 random;
    Counts counts;
    const engine::Component* top = nullptr;
    int topOpening = -1;
    float topSince = 0.0f;
    float lastTap = -1e9f;
    // Per opening of a screen: the choice made on it.
    const engine::Component* decidedFor = nullptr;
    bool decision = false;
    int chestChoiceFor = -1;
    bool chestWatch = false;
};
