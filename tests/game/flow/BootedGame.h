#pragma once
// Boots the real boot scene headlessly in a fresh world (its own in-memory
// store, analytics log and remote values) and steps
// frames until the first level's lobby is open:  BootedGame game;
#include "app/GameBoot.h"
#include "engine/core/World.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/characters/Character.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/services/BriskoRemoteConfig.h"

#include <functional>
#include <gtest/gtest.h>

struct BootedGame {
    engine::World world;

    /// `beforeBoot` runs on the fresh store before scene 0 loads (stored values of a returning player).
    /// The build has five small level scenes made in code (scene count 6).
    explicit BootedGame(const std::function<void()>& beforeBoot = {},
                        GameBootOptions options = {.placeholderLevels = 5}) {
        if (beforeBoot) {
            beforeBoot();
        }
        RegisterGameScenes(world, options);
        world.LoadScene(0);
        StepUntil([this] { return fsm().currentState != nullptr; }, 30);
    }

    GameManager& gm() const { return *GameManager::Instance.get(); }
    GameFSM& fsm() const { return *gm().GameStateController(); }
    GameState state() const { return fsm().CurrentGameState(); }
    LevelManager& level() const { return *gm().CurrentLevelManager(); }
    UiController& ui() const { return *gm().UiController(); }

    void Step(int frames = 1, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            world.Step(frameTime);
        }
    }
    /// Steps until `done` holds; fails the test after `maxFrames`.
    void StepUntil(const std::function<bool()>& done, int maxFrames, float frameTime = 1.0f / 60.0f) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            world.Step(frameTime);
        }
        ASSERT_TRUE(done()) << "condition not reached in " << maxFrames << " frames";
    }
    /// A computer character placed in the current level.
    Character* AddCharacter(Role role) {
        auto* c =
            engine::GameObject::Create(role == Role::Seeker ? "Seeker" : "Hider")->AddComponent<Character>();
        c->SetRole(role);
        level().AddCharacter(c);
        return c;
    }
};
