#pragma once
// The one always-present component of the boot scene that owns the game
// flow: it creates the pools, the game-state machine and the profile, loads
// and unloads level scenes (one at a time, beside the boot scene), starts a
// match when play is tapped, ends it when the level's result is decided,
// advances the stored progress after a win, revives, pauses and resumes, and
// paces the interstitials between levels. Reached through GameManager::Instance.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Coroutine.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameMode.h"
#include "game/flow/InfoInterAds.h"
#include "game/flow/LevelResult.h"
#include "game/ui/UiController.h"

#include <memory>
#include <string>
#include <vector>

class CharactersContainer;
class CollectibleContainer;
class GameFSM;
class LevelManager;
class Profile;

class GameManager : public engine::Component {
public:
    GameManager();
    ~GameManager() override;

    /// The one manager; reads as nullptr once it is destroyed.
    static inline engine::Ref<GameManager> Instance;
    /// Raised once a level has ended, with its result.
    static inline engine::Event<LevelResult> OnLevelEnd;
    /// Raised when the player is revived.
    static inline engine::Event<> OnRevive;

    // Set when the boot scene is assembled.
    engine::Ref<::UiController> uiController;
    engine::Ref<CameraController> mainCamera;
    engine::Ref<::PlayerDataManager> playerDataManager;
    /// Lowest level drawn once every level has been reached.
    int loopLevelMin = 5;
    /// Levels never drawn when looping.
    std::vector<int> loopExceptionLevels;
    /// Template paths; element 0 is the template of every character.
    std::vector<std::string> characterPrefabs;
    /// Template paths, one per pickup kind.
    std::vector<std::string> collectiblePrefabs;
    /// Template path of the win celebration.
    std::string fxWinPrefab;
    /// The win effect instance, kept for reuse.
    engine::Ref<engine::GameObject> objFxWin;

    /// Build index of the loaded (or next) level scene; 0 until the first load.
    int CurrentLevel = 0;
    /// Mode of the current match.
    GameMode CurrentGameMode = GameMode::NONE;
    /// Tests and the balance report: the mode of every match instead of a
    /// draw (NONE: drawn). A special level is still played hiding.
    GameMode forcedGameMode = GameMode::NONE;

    ::PlayerDataManager* PlayerDataManager() const { return playerDataManager.get(); }
    CameraController* MainCamera() const { return mainCamera.get(); }
    ::UiController* UiController() const { return uiController.get(); }
    CharactersContainer* CharacterPool() const { return characterPool.get(); }
    const std::vector<std::string>& CharacterPrefabs() const { return characterPrefabs; }
    CollectibleContainer* CollectiblePool() const { return collectiblePool.get(); }
    const std::vector<std::string>& CollectiblePrefabs() const { return collectiblePrefabs; }
    GameFSM* GameStateController() const { return gameStateController.get(); }
    ::Profile* Profile() const { return profile.get(); }
    /// The loaded level's component; logs "Level {0} does not have a LevelManager!" when there is none.
    LevelManager* CurrentLevelManager() const;
    /// The same without the log: nullptr while no level is registered (a load in progress).
    LevelManager* LoadedLevelManager() const;

    /// Unloads the previous level scene (if any), stores `level` in the level
    /// record and loads its scene with the loading overlay shown meanwhile.
    /// A level that does not load (its scene gets no LevelManager) is logged
    /// and the nearest level that loads is played and stored instead.
    void LoadLevelScene(int level);
    /// Loads the scene of CurrentLevel (the win screen, after a win advanced it).
    void LoadLevel();
    /// A level scene's component registered: enter the lobby.
    void SetUpNewLevel(LevelManager* levelManager);
    /// Play tapped: draw the mode, then the role reveal.
    void StartCurrentLevel();
    /// HIDE on a special level, else forcedGameMode when set, else HIDE or SEEK with equal chance.
    GameMode GetRandomGameMode();
    /// The level's result is decided: waits while a seeker is attacking, then
    /// END_GAME, OnLevelEnd, and after a win the stored level moves on.
    void EndCurrentLevel();
    /// The level after a win: the next scene, or, once every level was reached,
    /// a draw from [loopLevelMin, scene count) avoiding loopExceptionLevels.
    /// Always a valid level scene.
    int GetNextLevel();
    void Revive();
    /// Time scale 0 and the joystick off.
    void Pause();
    /// Time scale 1; the joystick back on unless in the lobby or at the end of a game.
    void Resume();
    void ToggleMusic(bool isOn);
    void ToggleSound(bool isOn);
    /// The level's key was picked up: remembered in the level record.
    void OnKeyCollected();
    void LoadBannerAds();
    void ShowInterAds(const std::string& _placement);
    /// Interstitial pacing between levels, by the remote pattern.
    void ShowInterAdsEndGame(const std::string& _placement);
    /// The win celebration above and behind the player (x, y + 8, z + 8).
    void SpawnEffWin(engine::Transform* transPlayer);

    /// The pattern in force: the remote value, or the built-in one when the
    /// remote text is not valid (logged).
    static InfoInterAds ReadInfoInterAds();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Coroutine WaitForLevelLoad(engine::AsyncOperation load);
    engine::Coroutine EndLevelSequence();
    bool AnySeekerAttacking() const;
    /// The player data, or nullptr with an error naming what could not be stored.
    ::PlayerDataManager* StoredData(const char* what) const;

    engine::Ref<LevelManager> currentLevelManager;
    /// Levels that failed to load since the last one that loaded (the fallback skips them).
    std::vector<int> refusedLevels;
    std::unique_ptr<CharactersContainer> characterPool;
    std::unique_ptr<CollectibleContainer> collectiblePool;
    std::unique_ptr<GameFSM> gameStateController;
    std::unique_ptr<::Profile> profile;
};
