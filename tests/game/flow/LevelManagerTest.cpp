// The level's population, result and hand-back, on a level scene made in code
// given spawn points and pickups in the lobby, before play is tapped.
#include "engine/core/Log.h"
#include "engine/time/Random.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/data/Profile.h"
#include "game/flow/CharactersContainer.h"
#include "game/flow/CollectibleContainer.h"
#include "tests/game/flow/BootedGame.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Fills a level with six spawn points, plays it into the match and checks who stands where, how
// the result is decided and undone, and what goes back to the pools. The layout and pickups must
// be set before play starts, because the level is populated on the way to IN_GAME. Where the draw
// of the player's point matters, the random seed is set between boot and play. Characters and
// pickups keep the index of their point, which lets the tests compare slot by slot. Kind
// dereferences its lookup directly, so it takes only names that the lookup knows.
const CollectibleParameter& Kind(const char* name) {
    return FindCollectibleKind(name)->parameter;
}

// Four hider and two seeker points, with a property set per role the level uses.
void GiveLayout(LevelManager& level) {
    const Role H = Role::Hider, S = Role::Seeker;
    // Points 0, 2, 3 and 5 are for hiders, 1 and 4 for seekers. Tests below rely on these indices,
    // because Characters() keeps the order of this list.
    level.characterPositions = {{{-6, 0, 0}, H}, {{-3, 0, 4}, S}, {{0, 0, -5}, H},
                                {{3, 0, 6}, H},  {{6, 0, -2}, S}, {{9, 0, 9}, H}};
    const FieldOfViewParameter cone(1 << 9, 90, 7, 50);
    // Each role has its own numbers, so a character given another role's set shows up by its
    // speed.
    level.characterProperty = {{cone, 3.0f, 4.0f, Role::Hider},
                               {cone, 5.0f, 6.0f, Role::Seeker},
                               {cone, 8.0f, 9.0f, Role::Hider | Role::Manual},
                               {cone, 10.0f, 11.0f, Role::Seeker | Role::Manual}};
}

void PlayUntilInGame(BootedGame& game, GameMode mode) {
    game.gm().StartCurrentLevel();
    game.gm().CurrentGameMode = mode;
    game.StepUntil([&] { return game.state() == GameState::IN_GAME; }, 400);
}

engine::Vector3 Standing(const CharacterPosition& p) {
    return {p.position.x, 0.5f, p.position.z};
}

} // namespace

TEST(LevelManager, TheSpawningWalkPlacesThePlayerAndComputerCharactersOfEachMode) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
            const bool hide = mode == GameMode::HIDE;
            SCOPED_TRACE(std::string(hide ? "hide" : "seek") + " seed " + std::to_string(seed));
            BootedGame game;
            // Seeded after the boot, so draws made while booting do not shift the choice of the
            // player's point.
            engine::Random::InitState(seed);
            LevelManager& level = game.level();
            GiveLayout(level);
            PlayUntilInGame(game, mode);

            Character* player = level.Player();
            ASSERT_NE(player, nullptr);
            EXPECT_EQ(player->GetRole(), ToCharacterRole(mode) | Role::Manual);
            ASSERT_EQ(level.Characters().size(), 6u);
            // Hiding, the player is one of four hiders beside two seekers. Seeking, it takes one
            // seeker point and the other goes to a computer hider, so 4 + 1 = 5 hiders face one
            // seeker.
            EXPECT_EQ(level.Hiders().size(), hide ? 4u : 5u);
            EXPECT_EQ(level.Seekers().size(), hide ? 2u : 1u);
            int playerSlots = 0;
            size_t h = 0;
            for (size_t j = 0; j < 6; ++j) {
                const CharacterPosition& point = level.characterPositions[j];
                Character* c = level.Characters()[j].get();
                ASSERT_NE(c, nullptr);
                EXPECT_TRUE(c->gameObject()->activeSelf());
                EXPECT_TRUE(c->IsAlive());
                const engine::Vector3 at = c->transform()->position();
                EXPECT_EQ(engine::Vector3(at.x, 0.5f, at.z), Standing(point));
                if (c != player) { // the player may have fallen a little on this floorless level
                    EXPECT_EQ(at.y, 0.5f);
                }
                EXPECT_EQ(c->GetCharacterProperty().Speed(),
                          level.GetCharacterProperty(c->GetRole())->Speed());
                if (c == player) {
                    ++playerSlots;
                    // Hiding, the player takes a hider point; seeking, a seeker point.
                    EXPECT_EQ(point.role, hide ? Role::Hider : Role::Seeker);
                } else {
                    // Hiding, seeker points get seekers; seeking, every other point a hider.
                    EXPECT_EQ(c->GetRole(), hide ? point.role : Role::Hider);
                }
                // Hiding, the null makes the second test always true, so the player counts as a
                // hider. Seeking, the player must be left out by pointer: its role is Seeker |
                // Manual, which is not equal to plain Seeker and would pass the first test.
                if (c->GetRole() != Role::Seeker && c != (hide ? nullptr : player)) {
                    ASSERT_LT(h, level.Hiders().size());
                    EXPECT_EQ(level.Hiders()[h++].get(), c) << "hiders in spawn order";
                }
            }
            EXPECT_EQ(playerSlots, 1);
            EXPECT_EQ(level.Hiders().size(), h);
            if (!hide) {
                EXPECT_EQ(level.Seekers()[0].get(), player);
            }
            // The cast is named by role in the level's order, so the trace tells them apart.
            std::vector<std::string> names;
            for (const auto& c : level.Characters()) {
                names.push_back(c->gameObject()->name());
            }
            EXPECT_EQ(player->gameObject()->name(), "Player");
            std::vector<std::string> sorted = names;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "names repeat";
            // The player takes no number. Hiding leaves 4 - 1 = 3 computer hiders, up to "Hider
            // 3"; seeking leaves five, up to "Hider 5", and no numbered seeker, as the only seeker
            // is the player.
            EXPECT_EQ(std::count(names.begin(), names.end(), "Seeker 1"), hide ? 1 : 0);
            EXPECT_EQ(std::count(names.begin(), names.end(), hide ? "Hider 3" : "Hider 5"), 1);
        }
    }
}

TEST(LevelManager, EverySeekerPointCanBeThePlayersAndEveryHiderPointToo) {
    for (GameMode mode : {GameMode::HIDE, GameMode::SEEK}) {
        std::set<size_t> taken;
        // The player's point is drawn, so 24 fixed seeds are tried and the indices collected.
        // Comparing whole sets checks both that each fitting point can be drawn and that no point
        // of the other role was taken in these runs.
        for (uint64_t seed = 0; seed < 24; ++seed) {
            BootedGame game;
            engine::Random::InitState(seed);
            GiveLayout(game.level());
            PlayUntilInGame(game, mode);
            for (size_t j = 0; j < 6; ++j) {
                if (game.level().Characters()[j].get() == game.level().Player()) {
                    taken.insert(j);
                }
            }
        }
        EXPECT_EQ(taken, mode == GameMode::HIDE ? (std::set<size_t>{0, 2, 3, 5}) : (std::set<size_t>{1, 4}));
    }
}

TEST(LevelManager, TheResultFollowsTheOrderOfChecksWhenTwoEndsMeetInOneFrame) {
    struct Case {
        const char* name;
        GameMode mode;
        bool catchPlayer;
        bool catchEveryHider;
        bool timeUp;
        LevelResult result;
        const char* reason;
    };
    const Case cases[] = {
        {"hiding, caught as the time runs out", GameMode::HIDE, true, false, true, LevelResult::Lose,
         "player-caught"},
        {"hiding, time survived", GameMode::HIDE, false, false, true, LevelResult::Win, "hid-until-time-up"},
        {"seeking, last hider caught as the time runs out", GameMode::SEEK, false, true, true,
         LevelResult::Win, "every-hider-caught"},
        {"seeking, last hider caught in time", GameMode::SEEK, false, true, false, LevelResult::Win,
         "every-hider-caught"},
        {"seeking, time out", GameMode::SEEK, false, false, true, LevelResult::Lose, "time-up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootedGame game;
        LevelManager& level = game.level();
        GiveLayout(level);
        PlayUntilInGame(game, c.mode);
        const auto& hiders = level.Hiders();
        if (c.catchEveryHider) {
            // Used only in the seek cases, where the player is not in the list. The last hider is
            // kept back so that its catch can meet the end of the time. Written as i + 1 < size(),
            // the test also holds for an empty list, where size() - 1 would wrap round.
            for (size_t i = 0; i + 1 < hiders.size(); ++i) {
                hiders[i]->Die();
            }
            EXPECT_EQ(level.Result, LevelResult::NotDecided) << "one hider is still free";
        }
        if (c.timeUp) {
            level.SetTimeRemainToPlay(-0.01f); // up, not yet checked
        }
        // The time is already negative when this death is handled, so the reason shows which check
        // comes first: hiding, "player-caught" beats "hid-until-time-up". The last hider's catch
        // below does the same against "time-up".
        if (c.catchPlayer) {
            level.Player()->Die();
        }
        if (c.catchEveryHider) {
            hiders.back()->Die();
        }
        level.CheckGameResult(); // decides what the catches did not
        EXPECT_EQ(level.CheckGameResult(), c.result);
        EXPECT_EQ(level.Result, c.result);
        EXPECT_STREQ(level.ResultReason, c.reason);
        // Decided once: a later end does not change it.
        level.Player()->Die();
        level.SetTimeRemainToPlay(-5);
        level.UpdateTimeRemainToPlay();
        EXPECT_EQ(level.Result, c.result);
        EXPECT_STREQ(level.ResultReason, c.reason);
        game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 10);
    }
}

TEST(LevelManager, ReviveUndoesTheLossOfEachMode) {
    {
        BootedGame game;
        LevelManager& level = game.level();
        GiveLayout(level);
        PlayUntilInGame(game, GameMode::HIDE);
        // Takes a hider other than the player, whose place in the list depends on the draw. This
        // death must stay counted after the revive: the count goes to 1, to 2 with the player,
        // then back to 1.
        level.Hiders()[level.Hiders()[0].get() == level.Player() ? 1 : 0]->Die();
        ASSERT_EQ(level.HiderFoundCount(), 1);
        level.Player()->collector.Grant({CollectibleType::Gold, 12.0f, -1.0f, -1});
        level.Player()->Die();
        EXPECT_EQ(level.HiderFoundCount(), 2);
        EXPECT_EQ(level.Result, LevelResult::Lose);
        level.Revive();
        EXPECT_EQ(level.HiderFoundCount(), 1);
        EXPECT_EQ(level.Result, LevelResult::NotDecided);
        EXPECT_TRUE(level.Player()->IsAlive());
        EXPECT_FLOAT_EQ(level.Player()->collector.GetResource(CollectibleType::Gold), 12.0f);
    }
    {
        BootedGame game;
        LevelManager& level = game.level();
        GiveLayout(level);
        PlayUntilInGame(game, GameMode::SEEK);
        level.SetTimeRemainToPlay(-0.5f);
        level.UpdateTimeRemainToPlay();
        ASSERT_EQ(level.Result, LevelResult::Lose);
        level.Revive();
        EXPECT_EQ(level.Result, LevelResult::NotDecided);
        // The update takes one frame of 1/60 s from -0.5 and the revive adds 15 s: -0.5 - 1/60 +
        // 15 is about 14.483.
        EXPECT_NEAR(level.TimeRemainToPlay(), 14.5f - 1.0f / 60.0f, 1e-4f);
    }
}

TEST(LevelManager, PickupsStandAtTheirPointsAndAKindWithoutTemplateIsLeftOut) {
    BootedGame game;
    LevelManager& level = game.level();
    GiveLayout(level);
    // A copy, because Kind returns a reference to the shared entry and the change below must not
    // reach it.
    CollectibleParameter unknown = Kind("Gold");
    unknown.respawnTime = 99; // no template has these values
    level.collectiblePositions = {{Kind("Gold"), {2, 0, 2}},
                                  {unknown, {4, 0, 4}},
                                  {Kind("Key"), {-4, 1, -4}},
                                  {Kind("Speed"), {7, 0, 7}}};
    engine::LogCapture log;
    PlayUntilInGame(game, GameMode::HIDE);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Collectible prefab not found!"));
    const auto& pickups = level.Collectibles();
    // The unknown kind keeps its slot as a null, so pickup i still belongs to point i.
    ASSERT_EQ(pickups.size(), 4u);
    EXPECT_EQ(pickups[1].get(), nullptr);
    for (size_t i : {0u, 2u, 3u}) {
        ASSERT_NE(pickups[i].get(), nullptr);
        EXPECT_EQ(pickups[i]->Parameter(), level.collectiblePositions[i].collectibleParameter);
        const engine::Vector3 p = level.collectiblePositions[i].position;
        // Only x and z come from the point: the key's has y = 1, and the key still stands at 0.5.
        EXPECT_EQ(pickups[i]->transform()->position(), engine::Vector3(p.x, 0.5f, p.z));
        EXPECT_TRUE(pickups[i]->IsAlive());
    }
    // The level's search finds them: the pickup nearest a point is the gold.
    EXPECT_EQ(level.FindNearestCollectible({1, 0, 1}), pickups[0].get());
    EXPECT_EQ(game.state(), GameState::IN_GAME) << "the match goes on without the missing pickup";
}

TEST(LevelManager, AReplayedLevelDoesNotOfferAKeyAlreadyTaken) {
    // Stored before the boot reads it; the true flag marks this level's key as taken.
    BootedGame game([] { engine::PlayerPrefs::SetString("DataLevel", DataLevel(1, 1, true).ToJson()); });
    LevelManager& level = game.level();
    GiveLayout(level);
    level.collectiblePositions = {{Kind("Key"), {2, 0, 2}}, {Kind("Gold"), {4, 0, 4}}};
    const int keys = game.gm().Profile()->GetKey();
    PlayUntilInGame(game, GameMode::HIDE);
    ASSERT_NE(level.Collectibles()[0].get(), nullptr);
    // The key still gets its object in slot 0 but is already consumed, and the unchanged key count
    // below shows that this paid nothing out.
    EXPECT_FALSE(level.Collectibles()[0]->IsAlive());
    EXPECT_TRUE(level.Collectibles()[1]->IsAlive());
    EXPECT_EQ(game.gm().Profile()->GetKey(), keys) << "consumed without a collector";
}

TEST(LevelManager, NearestCharacterSkipsTheDeadAndOtherRolesAndPrefersTheEarlierOnATie) {
    BootedGame game;
    LevelManager& level = game.level();
    GiveLayout(level);
    // Points 0 and 2 are equally far from (-3, 0.5, -2.5); both hiders.
    level.characterPositions[0].position = {-6, 0, -2.5f};
    level.characterPositions[2].position = {0, 0, -2.5f};
    engine::Random::InitState(5);
    // Seeking, the player takes a seeker point, so points 0 and 2 hold computer hiders whatever
    // the seed. Both are 3 units from the place asked about, and the next nearest point is 6.5
    // away.
    PlayUntilInGame(game, GameMode::SEEK);
    const engine::Vector3 at{-3, 0.5f, -2.5f};
    Character* first = level.Characters()[0].get();
    Character* second = level.Characters()[2].get();
    EXPECT_EQ(level.FindNearestCharacter(Role::Hider, at), first);
    EXPECT_EQ(level.FindNearestCharacter({Role::Seeker, Role::Hider}, at), first);
    first->Die();
    EXPECT_EQ(level.FindNearestCharacter(Role::Hider, at), second);
    // Roles are matched as whole combinations: Seeker | Manual finds the player, while Manual |
    // Hider fits nobody in seek mode and gives null.
    EXPECT_EQ(level.FindNearestCharacter(Role::Seeker | Role::Manual, at), level.Player());
    EXPECT_EQ(level.FindNearestCharacter(Role::Manual | Role::Hider, at), nullptr);
}

TEST(LevelManager, LeavingTheLevelHandsEveryCharacterAndPickupBackToThePools) {
    BootedGame game;
    GiveLayout(game.level());
    game.level().collectiblePositions = {{Kind("Gold"), {2, 0, 2}}, {Kind("Speed"), {4, 0, 4}}};
    PlayUntilInGame(game, GameMode::HIDE);
    Character* player = game.level().Player();
    game.level().EndGame(LevelResult::Lose);
    game.StepUntil([&] { return game.state() == GameState::END_GAME; }, 10);
    game.gm().LoadLevel();
    game.StepUntil([&] { return game.state() == GameState::LOBBY; }, 60);
    CharactersContainer& characters = *game.gm().CharacterPool();
    CollectibleContainer& pickups = *game.gm().CollectiblePool();
    // Four hider points with the player on one give 3 computer hiders and 1 player hider. These
    // counts are exact, so a character left behind would fail them; the pickups below have only a
    // lower bound.
    EXPECT_EQ(characters.IdleCount(Role::Hider), 3u);
    EXPECT_EQ(characters.IdleCount(Role::Seeker), 2u);
    EXPECT_EQ(characters.IdleCount(Role::Hider | Role::Manual), 1u);
    // The object is switched off, not destroyed, so the pointer taken during the match can still
    // be read.
    EXPECT_FALSE(player->gameObject()->activeSelf());
    EXPECT_GE(pickups.IdleCount(Kind("Gold")), 1u);
    EXPECT_GE(pickups.IdleCount(Kind("Speed")), 1u);
}
