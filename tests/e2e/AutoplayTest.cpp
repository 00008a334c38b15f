// The bot plays the shipped game in-process with fixed seeds, through the
// same taps and joystick a person uses: every level in both modes (the
// balance plan), a run that goes on from match to match by the screens'
// buttons, as a player does, and a long run through every screen (revives,
// triple gold, reward popups, chests, and a spell with the network off).
// After every match: its result was
// decided once, nothing logged an error, the pools hold no more characters
// and pickups than the biggest level needs and do not grow when a level is
// played again, and the save agrees with the game. Every frame outside play,
// the gold in the store moves by exactly what the screens show was paid.
#include "app/GameBoot.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/autoplay/AutoplayRun.h"
#include "game/characters/Character.h"
#include "game/collectibles/Collectible.h"
#include "game/content/LevelScenes.h"
#include "game/data/DataLevel.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UiController.h"
#include "sdk/ads/TestAdNetwork.h"
#include "sdk/net/InternetReachability.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {
// What the levels need at most: idle characters are kept per role, so the
// pool holds at most the most hiders (every point but the player's, seeking),
// the most seekers and one player of each side.
struct Needs {
    size_t characters = 0;
    int levels = 0;
};

Needs LevelNeeds() {
    Needs needs;
    size_t hiders = 0, seekers = 0;
    for (const std::string& file : LevelScenes::ListLevelFiles(std::string(HS_CONTENT_DIR) + "/levels")) {
        const auto data = LevelScenes::LoadLevelFile(file);
        EXPECT_TRUE(data) << file;
        if (!data) {
            continue;
        }
        ++needs.levels;
        hiders = std::max(hiders, data->characterPositions.size() - 1);
        seekers = std::max(seekers, static_cast<size_t>(data->seekerAmount));
    }
    needs.characters = hiders + seekers + 2;
    return needs;
}

std::string Errors(const engine::LogCapture& log) {
    std::string all;
    for (const std::string& m : log.Messages(engine::LogLevel::Error)) {
        all += m + "\n";
    }
    return all;
}

struct Played {
    std::vector<MatchRecord> matches;
    std::set<std::pair<int, int>> levelsAndModes;
    ScreenTapper::Counts taps;
    int tripleGoldPaid = 0;
    int chestsPaid = 0;
    int rewardsPaid = 0;
};

// What the screens show of the economy in one frame.
struct Shown {
    int gold = 0;
    int keys = 0;
    GameState state = GameState::LOBBY;
    bool won = false;
    bool winOpen = false;
    bool x3Offered = false;
    int winGold = 0;
    std::vector<bool> chestsOpened;
    bool rewardOpen = false;
    int rewardIndex = 0;

    static Shown Now() {
        Shown s;
        GameManager& gm = *GameManager::Instance.get();
        UiController& ui = *gm.UiController();
        s.gold = gm.Profile()->GetGold();
        s.keys = gm.Profile()->GetKey();
        const GameFSM& fsm = *gm.GameStateController();
        s.state = fsm.currentState ? fsm.CurrentGameState() : GameState::LOBBY;
        const LevelManager* level = gm.LoadedLevelManager();
        s.won = level && level->Result == LevelResult::Win;
        s.winOpen = ui.UiWin->IsShow();
        s.x3Offered = ui.UiWin->btnX3Coin->gameObject()->activeSelf();
        s.winGold = ui.UiWin->Gold();
        for (const auto& chest : ui.PopupChestKey->listChest) {
            s.chestsOpened.push_back(chest->IsOpened());
        }
        s.rewardOpen = ui.PopupRewardEndGame->IsShow();
        s.rewardIndex = gm.PlayerDataManager()->GetCurrentIndexRewardEndGame();
        return s;
    }
    bool InPlay() const {
        return state == GameState::PRE_START_GAME || state == GameState::IN_GAME ||
               state == GameState::REVIVE;
    }
};

// The gold one frame paid by what the screens show: the win bonus, the
// triple gold, the coins found in chests, a reward taken as coins.
int PaidBetween(const Shown& before, const Shown& after, Played& played) {
    UiController& ui = *GameManager::Instance.get()->UiController();
    int paid = 0;
    if (before.state != GameState::END_GAME && after.state == GameState::END_GAME && after.won) {
        paid += 100;
    }
    if (before.winOpen && before.x3Offered && !after.x3Offered) {
        paid += 3 * before.winGold;
        ++played.tripleGoldPaid;
    }
    for (size_t i = 0; i < after.chestsOpened.size() && i < before.chestsOpened.size(); ++i) {
        if (!before.chestsOpened[i] && after.chestsOpened[i]) {
            ++played.chestsPaid;
            const engine::Text& amount = *ui.PopupChestKey->listChest[i]->txtAmountCoin;
            if (amount.gameObject()->activeSelf()) {
                paid += std::stoi(amount.text.substr(1)); // "+N"
            }
        }
    }
    if (before.rewardOpen && !after.rewardOpen && after.rewardIndex == before.rewardIndex + 1) {
        ++played.rewardsPaid;
        const engine::Text& coins = *ui.PopupRewardEndGame->txtCoinReplace;
        if (coins.gameObject()->activeSelf()) {
            paid += ui.PopupRewardEndGame->Reward().NumberCoinReplace;
        }
    }
    return paid;
}

struct PoolSizes {
    size_t characters = 0;
    size_t pickups = 0;
};

// Boots the shipped game on a fresh in-memory save and lets the bot play it.
// Turns the device's network on or off, as the settings' "offline" does.
void SetOnline(bool online) {
    sdk::net::Internet::Install(std::make_shared<sdk::net::FixedReachability>(online));
    if (sdk::ads::TestAdNetwork* network = sdk::ads::TestAdNetwork::Find()) {
        sdk::ads::TestAdSettings s = network->settings();
        s.internet = online ? sdk::net::InternetMode::Online : sdk::net::InternetMode::Offline;
        network->Configure(s);
    }
}

using AfterMatch = std::function<void(const MatchRecord&, AutoplayRun&)>;

Played Autoplay(const AutoplaySettings& settings, unsigned long long seed, int maxFrames,
                const AfterMatch& afterMatch = {}) {
    const Needs needs = LevelNeeds();
    engine::LogCapture log;
    engine::World world;
    engine::Random::InitState(seed);
    RegisterGameScenes(world, GameBootOptions{});
    engine::Scene* boot = world.LoadScene(0);
    EXPECT_NE(boot, nullptr);
    if (!boot) {
        return {};
    }
    Played played;
    std::map<int, PoolSizes> afterFirst;     // the most each level has held
    std::set<std::pair<int, int>> modesSeen; // levels and modes played
    AutoplayRun run(settings);
    int maxReached = 1; // before the match that ends
    run.onMatchEnd = [&](const MatchRecord& m) {
        SCOPED_TRACE("match " + std::to_string(m.number) + " level " + std::to_string(m.level) +
                     (m.mode == GameMode::HIDE ? " hide" : " seek"));
        const std::pair<int, int> key{m.level, static_cast<int>(m.mode)};
        played.levelsAndModes.insert(key);
        EXPECT_NE(m.result, LevelResult::NotDecided);
        EXPECT_FALSE(m.reason.empty());
        EXPECT_EQ(m.endings, 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);

        // The rainbow pickup's body is a Character with no role; it is counted with the pickups.
        const auto characters = world.FindObjectsOfType<Character>(true);
        const PoolSizes now{static_cast<size_t>(std::count_if(
                                characters.begin(), characters.end(),
                                [](const Character* c) { return c->GetRole() != Role::NotSet; })),
                            world.FindObjectsOfType<Collectible>(true).size()};
        EXPECT_LE(now.characters, needs.characters);
        // Idle characters are kept per role, so after both modes of a level the
        // pool holds what either needed; a mode played again adds nothing.
        PoolSizes& level = afterFirst[m.level];
        if (!modesSeen.insert(key).second) {
            EXPECT_LE(now.characters, level.characters) << "a level played again reuses its characters";
            EXPECT_LE(now.pickups, level.pickups) << "a level played again reuses its pickups";
        }
        level.characters = std::max(level.characters, now.characters);
        level.pickups = std::max(level.pickups, now.pickups);

        GameManager& gm = *GameManager::Instance.get();
        const auto stored = DataLevel::FromJson(engine::PlayerPrefs::GetString("DataLevel"));
        ASSERT_TRUE(stored) << "the stored level record reads back";
        EXPECT_EQ(stored->Level(), gm.CurrentLevel) << "the level to play next is stored";
        if (m.result == LevelResult::Win && maxReached < needs.levels && m.level < needs.levels) {
            // (After the last level the next is drawn from the loop's range.)
            EXPECT_EQ(gm.CurrentLevel, m.level + 1)
                << "until every level was reached, a win leads to the next";
        }
        if (m.result == LevelResult::Lose) {
            EXPECT_EQ(gm.CurrentLevel, m.level) << "a loss plays the same level again";
        }
        EXPECT_GE(gm.PlayerDataManager()->GetMaxLevelReached(), m.level);
        maxReached = gm.PlayerDataManager()->GetMaxLevelReached();
        if (afterMatch) {
            afterMatch(m, run);
        }
    };
    const float frameTime = 1.0f / 60.0f;
    world.Step(frameTime);
    Shown before = Shown::Now();
    int unexplained = 0;
    for (int frame = 0; frame < maxFrames && !run.Finished(); ++frame) {
        run.AfterFrame(engine::Time::deltaTime());
        world.Step(frameTime);
        const Shown after = Shown::Now();
        const int paid = PaidBetween(before, after, played);
        const int moved = after.gold - before.gold;
        // In play the level's gold pickups are paid as they are taken.
        const bool pickups = before.InPlay() || after.InPlay();
        if (pickups ? moved < paid : moved != paid) {
            if (++unexplained <= 5) {
                ADD_FAILURE() << "frame " << frame << ": the gold moved by " << moved << ", the screens paid "
                              << paid;
            }
        }
        EXPECT_GE(after.keys, 0);
        before = after;
    }
    played.taps = run.Tapper().Tapped();
    EXPECT_TRUE(run.Finished()) << run.Stats().Decided() << " matches decided in " << maxFrames << " frames";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << Errors(log);
    played.matches = run.Stats().Matches();
    return played;
}
} // namespace

TEST(Autoplay, PlaysEveryLevelInBothModesToOneDecidedResultEach) {
    AutoplaySettings settings;
    settings.balance = true;
    settings.matches = 2;
    const Needs needs = LevelNeeds();
    const Played played = Autoplay(settings, 3, needs.levels * 2 * 2 * 120 * 60);
    ASSERT_FALSE(played.matches.empty());
    for (int level = 1; level <= needs.levels; ++level) {
        EXPECT_TRUE(played.levelsAndModes.count({level, static_cast<int>(GameMode::HIDE)})) << level;
    }
    EXPECT_GE(played.levelsAndModes.size(), static_cast<size_t>(needs.levels) * 2 - 2)
        << "both modes of every level but the ones always played hiding";
    for (const MatchRecord& m : played.matches) {
        if (m.mode == GameMode::SEEK && m.result == LevelResult::Win) {
            EXPECT_GT(m.catches, 0) << "level " << m.level;
        }
    }
}

TEST(Autoplay, GoesFromMatchToMatchByTappingAsAPlayerDoes) {
    AutoplaySettings settings;
    settings.matches = 6;
    const Played played = Autoplay(settings, 8, 6 * 120 * 60);
    ASSERT_EQ(played.matches.size(), 6u);
    EXPECT_EQ(played.matches.front().level, 1);
    for (size_t i = 1; i < played.matches.size(); ++i) {
        const MatchRecord& before = played.matches[i - 1];
        EXPECT_EQ(played.matches[i].level,
                  before.result == LevelResult::Win ? before.level + 1 : before.level);
    }
}

TEST(Autoplay, ThirtyMatchesThroughEveryScreenPayEachRewardOnce) {
    AutoplaySettings settings;
    settings.matches = 30;
    settings.seed = 11;
    // Matches 9 to 14 are played with the network off: every video asked for
    // then is refused with "No Internet!" and pays nothing.
    ScreenTapper::Counts atOff;
    ScreenTapper::Counts atOn;
    const Played played = Autoplay(settings, 11, 30 * 120 * 60, [&](const MatchRecord& m, AutoplayRun& run) {
        if (m.number == 8) {
            atOff = run.Tapper().Tapped();
            SetOnline(false);
        } else if (m.number == 14) {
            atOn = run.Tapper().Tapped();
            SetOnline(true);
        }
    });
    ASSERT_EQ(played.matches.size(), 30u);
    ASSERT_GT(atOn.plays, atOff.plays) << "the offline spell was played";
    const ScreenTapper::Counts& taps = played.taps;
    const int offlineVideos = (atOn.revives - atOff.revives) + (atOn.tripleGold - atOff.tripleGold) +
                              (atOn.rewardsTaken - atOff.rewardsTaken);
    std::printf("offline: videos asked %d, dialogs closed %d\n", offlineVideos,
                atOn.dialogsClosed - atOff.dialogsClosed);
    EXPECT_GE(atOn.dialogsClosed - atOff.dialogsClosed, offlineVideos) << "each refused video said why";
    std::printf(
        "taps: plays %d, revives %d, retries %d, triple gold %d, next %d, rewards taken %d, declined %d, "
        "chests %d, chest videos %d, dialogs %d\n",
        taps.plays, taps.revives, taps.retries, taps.tripleGold, taps.nextLevels, taps.rewardsTaken,
        taps.rewardsDeclined, taps.chestsOpened, taps.chestVideos, taps.dialogsClosed);
    EXPECT_GT(taps.revives, 0);
    EXPECT_GT(taps.tripleGold, 0);
    EXPECT_GT(taps.rewardsTaken + taps.rewardsDeclined, 0) << "a reward was earned by wins";
    EXPECT_EQ(played.tripleGoldPaid, taps.tripleGold - (atOn.tripleGold - atOff.tripleGold))
        << "each triple gold tapped online paid once, none offline";
    EXPECT_EQ(played.rewardsPaid, taps.rewardsTaken - (atOn.rewardsTaken - atOff.rewardsTaken))
        << "each reward taken online was paid once, none declined or offline";
    EXPECT_EQ(played.chestsPaid, taps.chestsOpened) << "each chest tapped opened once";
    int revived = 0;
    for (const MatchRecord& m : played.matches) {
        revived += m.revived ? 1 : 0;
    }
    EXPECT_EQ(revived, taps.revives - (atOn.revives - atOff.revives))
        << "each revive tapped online (its video watched to the end) goes on with the match";
}
