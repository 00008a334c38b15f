/*
 * Drives the game from boot to the end of each match. Awake builds the pools, the state machine
 * and the profile, and hands the characters and screens callbacks into this object; Start then
 * loads the stored level beside the boot scene. A loaded level reports itself through
 * SetUpNewLevel, which opens the lobby; StartCurrentLevel draws the mode, and EndCurrentLevel
 * waits out attacks before raising the result and advancing the record. CurrentLevel ties these
 * steps together: loading, the fallback after a failed load and the stored progress work from it,
 * and after a win it already names the next level while the won one is still loaded.
 */
#include "game/flow/GameManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Joystick.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/characters/MatchContext.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/CameraController.h"
#include "game/flow/CharactersContainer.h"
#include "game/flow/CollectibleContainer.h"
#include "game/flow/Constants.h"
#include "game/flow/GameFSM.h"
#include "game/flow/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/services/Analytics.h"
#include "game/services/BriskoRemoteConfig.h"
#include "game/services/SoundManager.h"
#include "game/ui/ScreenFlow.h"
#include "game/ui/UiController.h"

#include <algorithm>

using BriskoTeam::Sdk::Services::Ads::AdManager;

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Awake() {
    // Set in Awake, ahead of the level load in Start, because LevelManager::Start looks the
    // manager up here to register itself.
    Instance = this;
    // Idle characters and pickups live in this scene, the boot scene, for the whole run.
    characterPool = std::make_unique<CharactersContainer>(
        characterPrefabs.empty() ? std::string{} : characterPrefabs[0], gameObject()->scene());
    engine::GameObject* idlePickups = engine::GameObject::Create("Collectible pool", transform());
    collectiblePool = std::make_unique<CollectibleContainer>(collectiblePrefabs, idlePickups->transform());
    gameStateController = std::make_unique<GameFSM>(*this);
    profile = std::make_unique<::Profile>(playerDataManager);
    // What characters read of the match, through a handle: it ends with this manager.
    MatchContext& match = engine::World::Current().Service<MatchContext>();
    // The closures below are stored in world services, so each one copies this handle and tests it
    // on every call instead of holding a bare this.
    const engine::Ref<GameManager> self(this);
    match.profile = [self]() -> ::Profile* {
        const GameManager* gm = self.get();
        return gm ? gm->Profile() : nullptr;
    };
    match.playerData = [self]() -> ::PlayerDataManager* {
        const GameManager* gm = self.get();
        return gm ? gm->PlayerDataManager() : nullptr;
    };
    match.mode = [self] {
        const GameManager* gm = self.get();
        return gm ? gm->CurrentGameMode : GameMode::NONE;
    };
    match.level = [self] {
        const GameManager* gm = self.get();
        return gm ? gm->CurrentLevel : 0;
    };
    match.levelInPlay = [self]() -> MatchLevel* {
        const GameManager* gm = self.get();
        // This getter logs an error when no level is registered, so a reader that asks during a
        // load leaves a line in the log.
        return gm ? gm->CurrentLevelManager() : nullptr;
    };
    // What the screens' buttons ask of the flow.
    ScreenFlow& flow = engine::World::Current().Service<ScreenFlow>();
    // Turns a member function without arguments into a closure that does nothing once the manager
    // is gone. The handle and the member pointer are both copied, so the closure does not depend
    // on this local helper.
    const auto call = [self](void (GameManager::*op)()) {
        return [self, op] {
            if (GameManager* gm = self.get()) {
                (gm->*op)();
            }
        };
    };
    flow.startCurrentLevel = call(&GameManager::StartCurrentLevel);
    flow.loadLevel = call(&GameManager::LoadLevel);
    flow.reloadCurrentLevel = [self] {
        if (GameManager* gm = self.get()) {
            gm->LoadLevelScene(gm->CurrentLevel);
        }
    };
    flow.revive = call(&GameManager::Revive);
    flow.pause = call(&GameManager::Pause);
    flow.resume = call(&GameManager::Resume);
    flow.toggleMusic = [self](bool on) {
        if (GameManager* gm = self.get()) {
            gm->ToggleMusic(on);
        }
    };
    flow.toggleSound = [self](bool on) {
        if (GameManager* gm = self.get()) {
            gm->ToggleSound(on);
        }
    };
    // Answers false when there is no manager, no state machine or no current state yet. The state
    // is asked for only after those three checks.
    flow.inLobby = [self] {
        const GameManager* gm = self.get();
        const GameFSM* fsm = gm ? gm->GameStateController() : nullptr;
        return fsm && fsm->currentState && fsm->CurrentGameState() == GameState::LOBBY;
    };
    flow.showInterAdsEndGame = [self](const std::string& placement) {
        if (GameManager* gm = self.get()) {
            gm->ShowInterAdsEndGame(placement);
        }
    };
}

void GameManager::Start() {
    if (AdManager* ads = AdManager::Instance.get()) {
        ads->Init();
    }
    LoadBannerAds();
    if (playerDataManager) {
        int level = playerDataManager->GetDataLevel().Level();
        const int sceneCount = engine::World::Current().sceneCountInBuildSettings();
        // Scene 0 is the boot scene, so with 6 scenes the valid levels are 1 to 5 and a stored 6
        // becomes 1. With the boot scene alone there is no level to fall back to, and
        // LoadLevelScene refuses the number.
        if ((level < 1 || level >= sceneCount) && sceneCount > 1) {
            // A record from a build with more levels (or a damaged one) must not
            // name the boot scene or a scene that does not exist.
            engine::Log::Warning(engine::Format(
                "The stored level {0} is not a level scene of this build; loading level 1", level));
            // Neither this nor the cleared key is handed back here: LoadLevelScene below puts the
            // level into the same record and passes both on with its SetDataLevel.
            level = 1;
            // The other level's progress (its key) is not level 1's.
            playerDataManager->GetDataLevel().SetIsKeyCollected(false);
        }
        LoadLevelScene(level);
    } else {
        engine::Log::Error("GameManager has no PlayerDataManager; no level is loaded");
    }
    if (uiController) {
        uiController->Init();
    }
    if (mainCamera) {
        mainCamera->Init();
    }
}

void GameManager::Update() {
    // The state machine is created in Awake, so no update may run before it.
    gameStateController->Update();
}

void GameManager::FixedUpdate() {
    gameStateController->FixedUpdate();
}

void GameManager::OnDestroy() {
    // Only the registered manager clears the reference; destroying an older one leaves a newer
    // registration in place.
    if (Instance == this) {
        Instance = nullptr;
    }
}

LevelManager* GameManager::CurrentLevelManager() const {
    LevelManager* level = currentLevelManager.get();
    if (!level) {
        engine::Log::Error(engine::Format("Level {0} does not have a LevelManager!", CurrentLevel));
    }
    return level;
}

LevelManager* GameManager::LoadedLevelManager() const {
    return currentLevelManager.get();
}

// Needs playerDataManager, which Start checks before the first load. The call returns while the
// scene is still loading; WaitForLevelLoad finishes the job.
void GameManager::LoadLevelScene(int level) {
    engine::World& world = engine::World::Current();
    if (level < 1 || level >= world.sceneCountInBuildSettings()) {
        // Nothing is unloaded or stored: the current level stays playable.
        engine::Log::Error(
            engine::Format("Level {0} is not a level scene of this build; it is not loaded", level));
        return;
    }
    // The old scene is found by position and not by CurrentLevel, because after a win CurrentLevel
    // already names the level about to be loaded.
    if (CurrentLevel != 0 && world.sceneCount() > 1) {
        // Position 0 is the boot scene; 1 is the previous level.
        world.UnloadSceneAsync(world.GetSceneAt(1)->buildIndex());
    }
    // Set before the coroutine starts, since WaitForLevelLoad uses it to find the loaded scene and
    // to choose a replacement.
    CurrentLevel = level;
    DataLevel& record = playerDataManager->GetDataLevel();
    record.SetLevel(level);
    playerDataManager->SetDataLevel(record);
    // Additive loading keeps the boot scene, and with it this manager and the pools.
    StartCoroutine(WaitForLevelLoad(world.LoadSceneAsync(level, engine::LoadSceneMode::Additive)));
}

namespace {

// A level scene loaded when its build gave it a LevelManager; a refused or
// unreadable level leaves its scene empty.
bool HasLevelManager(const engine::Scene* scene) {
    if (!scene) {
        return false;
    }
    // Only the scene's root objects are asked, so a level has to carry its LevelManager on a root.
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (root->GetComponent<LevelManager>()) {
            return true;
        }
    }
    return false;
}

// The level scene nearest to `level` that was not refused (the lower one
// first on a tie, so no level is skipped); 0 when every one was.
int NearestUntriedLevel(int level, const std::vector<int>& refused, int sceneCount) {
    // Works outwards from the failed level. With 6 scenes and level 3 refused it returns 2; with 2
    // refused as well it returns 4. Two level scenes are at most sceneCount - 2 apart, so the loop
    // reaches all of them.
    for (int distance = 1; distance < sceneCount; ++distance) {
        for (int candidate : {level - distance, level + distance}) {
            if (candidate >= 1 && candidate < sceneCount &&
                std::find(refused.begin(), refused.end(), candidate) == refused.end()) {
                return candidate;
            }
        }
    }
    return 0;
}

} // namespace

// Waits for the scene, checks that it is playable and otherwise starts loading another one. The
// overlay stays up through such a retry, and the run that finds a playable level closes it.
engine::Coroutine GameManager::WaitForLevelLoad(engine::AsyncOperation load) {
    if (uiController) {
        uiController->OpenLoading(true);
    }
    // An empty operation skips the wait and is handled as a failed load below.
    while (load && !load->isDone) {
        co_await engine::NextFrame{};
    }
    engine::World& world = engine::World::Current();
    if (!load || !HasLevelManager(world.GetSceneByBuildIndex(CurrentLevel))) {
        // Never stay on a level that cannot be played: the nearest one that
        // loads is played and stored instead (LoadLevelScene stores it).
        refusedLevels.push_back(CurrentLevel);
        const int next = NearestUntriedLevel(CurrentLevel, refusedLevels, world.sceneCountInBuildSettings());
        if (next == 0) {
            engine::Log::Error(engine::Format(
                "Level {0} could not be loaded, and no other level loads either", CurrentLevel));
            co_return;
        }
        engine::Log::Error(
            engine::Format("Level {0} could not be loaded; loading level {1} instead", CurrentLevel, next));
        LoadLevelScene(next);
        co_return;
    }
    // A level that failed earlier may be tried again in a later fallback.
    refusedLevels.clear();
    if (uiController) {
        uiController->OpenLoading(false);
    }
}

void GameManager::LoadLevel() {
    LoadLevelScene(CurrentLevel);
}

// Called from LevelManager::Start. The level is stored before the state changes, so that
// CurrentLevelManager already returns it when the lobby is entered.
void GameManager::SetUpNewLevel(LevelManager* levelManager) {
    currentLevelManager = levelManager;
    gameStateController->ChangeToState(gameStateController->lobbyGameState);
}

void GameManager::StartCurrentLevel() {
    Analytics::LogTapToPlay();
    // Drawn before the state changes: LevelManager::StartLevel takes the play time, the cast and
    // the player's role from CurrentGameMode.
    CurrentGameMode = GetRandomGameMode();
    gameStateController->ChangeToState(gameStateController->showRoleState);
}

GameMode GameManager::GetRandomGameMode() {
    LevelManager* level = CurrentLevelManager();
    if (level && level->IsSpecialLevel()) {
        return GameMode::HIDE;
    }
    if (forcedGameMode != GameMode::NONE) {
        return forcedGameMode;
    }
    // The upper bound is not drawn, so the result is 1 (HIDE) or 2 (SEEK) and never NONE.
    return static_cast<GameMode>(engine::Random::Range(1, 3));
}

bool GameManager::AnySeekerAttacking() const {
    // Reads the reference directly, since CurrentLevelManager would log an error on each frame of
    // the wait if the level were gone.
    LevelManager* level = currentLevelManager.get();
    if (!level) {
        return false;
    }
    for (const auto& seeker : level->Seekers()) {
        if (Character* c = seeker.get(); c && c->IsAttacking()) {
            return true;
        }
    }
    return false;
}

void GameManager::EndCurrentLevel() {
    StartCoroutine(EndLevelSequence());
}

engine::Coroutine GameManager::EndLevelSequence() {
    // The first scan runs at once; while a seeker's attack plays out, wait a frame and scan again.
    while (AnySeekerAttacking()) {
        co_await engine::NextFrame{};
    }
    gameStateController->ChangeToState(gameStateController->endGameState);
    LevelManager* level = CurrentLevelManager();
    // Read after the wait and the state change, so it is the level's result at this moment and not
    // the one that asked for the end.
    const LevelResult result = level ? level->Result : LevelResult::NotDecided;
    OnLevelEnd.Invoke(result);
    if (result == LevelResult::Win) {
        // Follows OnLevelEnd, so listeners called by Invoke still see the level just won. It also
        // moves on without player data; then only the stored record is left behind.
        CurrentLevel = GetNextLevel();
        if (::PlayerDataManager* data = StoredData("the won level")) {
            DataLevel& record = data->GetDataLevel();
            record.SetLevel(CurrentLevel);
            record.SetDisplayLevel(record.NextDisplayLevel());
            // The key belongs to the won level. Left set, it would make SpawnCollectibles take the
            // next level's key away at once.
            record.SetIsKeyCollected(false);
            data->SetDataLevel(record);
        }
    }
}

int GameManager::GetNextLevel() {
    const int sceneCount = engine::World::Current().sceneCountInBuildSettings();
    if (sceneCount < 2) {
        return CurrentLevel; // no level scenes to choose from
    }
    ::PlayerDataManager* data = playerDataManager.get();
    if (!data) {
        engine::Log::Error("GameManager has no PlayerDataManager; the next level is the following scene");
    }
    if (!data || data->GetMaxLevelReached() < sceneCount - 1) {
        // Until the last level has been reached, levels follow in build order. The clamp matters
        // at the end: with 6 scenes and no player data, level 5 gives 6, which is held at 5 and
        // played again.
        return std::clamp(CurrentLevel + 1, 1, sceneCount - 1);
    }
    // Every level was reached: draw from [low, sceneCount), where low is
    // loopLevelMin kept inside the level scenes so every draw names one.
    const int low = std::clamp(loopLevelMin, 1, sceneCount - 1);
    const auto excluded = [this](int level) {
        return std::find(loopExceptionLevels.begin(), loopExceptionLevels.end(), level) !=
               loopExceptionLevels.end();
    };
    int draw = low;
    // Ten draws bound the work when many levels are excluded; the searches below then settle the
    // choice without chance.
    for (int attempt = 0; attempt < 10; ++attempt) {
        draw = engine::Random::Range(low, sceneCount);
        if (!excluded(draw)) {
            return draw;
        }
    }
    // Every draw was excluded: the first level after the last draw that is not,
    // searching the drawing range (wrapping), then the levels below it.
    const int span = sceneCount - low;
    // With low 5, 9 scenes and a last draw of 7, span is 4 and the levels tried are 8, 5, 6 and
    // finally 7 itself. The remainder keeps each one inside the drawing range.
    for (int k = 1; k <= span; ++k) {
        const int level = low + (draw - low + k) % span;
        if (!excluded(level)) {
            return level;
        }
    }
    // Levels under the loop minimum are a last resort, taken from the highest down.
    for (int level = low - 1; level >= 1; --level) {
        if (!excluded(level)) {
            return level;
        }
    }
    engine::Log::Warning("Every level is excluded from the loop; replaying the lowest loop level");
    return low;
}

void GameManager::Revive() {
    // The level goes first: its Revive sets the result back to NotDecided, so the match is open
    // again before the state changes and OnRevive is raised.
    if (LevelManager* level = CurrentLevelManager()) {
        level->Revive();
    }
    gameStateController->ChangeToState(gameStateController->reviveGameState);
    OnRevive.Invoke();
    SoundManager::Instance()->PlaySoundRevive();
}

void GameManager::Pause() {
    // The game state is left as it is, which is how Resume can tell whether the joystick should
    // come back.
    engine::Time::SetTimeScale(0.0f);
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Disable();
}

void GameManager::Resume() {
    // Restored before the early return, so time runs again even where the joystick stays off.
    engine::Time::SetTimeScale(1.0f);
    // No state yet counts as the lobby: nothing to play.
    const GameFSM& fsm = *gameStateController;
    if (!fsm.currentState) {
        return;
    }
    const GameState state = fsm.CurrentGameState();
    if (state != GameState::LOBBY && state != GameState::END_GAME) {
        engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Enable();
    }
}

void GameManager::ToggleMusic(bool isOn) {
    if (::PlayerDataManager* data = StoredData("the music setting")) {
        data->SetMusicSetting(isOn);
    }
}

void GameManager::ToggleSound(bool isOn) {
    if (::PlayerDataManager* data = StoredData("the sound setting")) {
        data->SetSoundSetting(isOn);
    }
}

void GameManager::OnKeyCollected() {
    if (::PlayerDataManager* data = StoredData("the collected key")) {
        // The record is changed through the reference and then handed back with SetDataLevel, the
        // same pattern as after a load and after a win.
        DataLevel& record = data->GetDataLevel();
        record.SetIsKeyCollected(true);
        data->SetDataLevel(record);
    }
}

::PlayerDataManager* GameManager::StoredData(const char* what) const {
    ::PlayerDataManager* data = playerDataManager.get();
    // Callers skip their change on nullptr, so missing player data costs the setting or progress
    // but does not stop the game.
    if (!data) {
        engine::Log::Error(engine::Format("GameManager has no PlayerDataManager; {0} is not stored", what));
    }
    return data;
}

void GameManager::LoadBannerAds() {
    if (AdManager* ads = AdManager::Instance.get()) {
        ads->ShowBanner(1);
    }
}

void GameManager::ShowInterAds(const std::string& _placement) {
    if (AdManager* ads = AdManager::Instance.get()) {
        ads->ShowInterstitial(_placement, 1);
    }
}

InfoInterAds GameManager::ReadInfoInterAds() {
    const std::string text =
        BriskoRemoteConfig::GetStringConfig("config_interstitial_ads", InfoInterAds::DefaultJson);
    // Bad remote text never reaches the caller: a failed parse gives the default-constructed
    // pattern, which has the same values as DefaultJson.
    engine::Result<InfoInterAds> info = InfoInterAds::Parse(text);
    if (info) {
        return *info;
    }
    engine::Log::Warning("The remote \"config_interstitial_ads\" is not valid (" + info.error().ToString() +
                         "); using the built-in pattern");
    return InfoInterAds{};
}

void GameManager::ShowInterAdsEndGame(const std::string& _placement) {
    const InfoInterAds info = ReadInfoInterAds();
    // With Level 3, level 3 returns here and level 4 goes on. Returning early also leaves the play
    // counter untouched, so the pattern begins with the first call above the limit.
    if (CurrentLevel <= info.Level) {
        return;
    }
    const int n = profile->GetNumberPlay();
    // The counter indexes the pattern and restarts at 0 when it is negative or past the end,
    // including one left over from a longer pattern. With Configs {0, 1}, counter 0 shows nothing
    // and stores 1, 1 shows an ad and stores 2, and 2 counts as 0 again. Index 0 needs a pattern
    // that is not empty, which Parse and the default both ensure.
    const int i = n >= 0 && n < static_cast<int>(info.Configs.size()) ? n : 0;
    if (info.Configs[static_cast<size_t>(i)] == 1) {
        ShowInterAds(_placement);
    }
    profile->SetNumberPlay(i + 1);
}

void GameManager::SpawnEffWin(engine::Transform* transPlayer) {
    if (!transPlayer) {
        return;
    }
    const engine::Vector3 p = transPlayer->position();
    const engine::Vector3 at{p.x, p.y + 8.0f, p.z + 8.0f};
    // The first win creates the effect and later ones move it. If the instance has been destroyed
    // the reference reads null and a new one is made.
    if (engine::GameObject* fx = objFxWin.get()) {
        // Switched off before the move and on after it, so it becomes active again at the new
        // place.
        fx->SetActive(false);
        fx->transform()->SetPosition(at);
        fx->SetActive(true);
    } else {
        fx = engine::World::Current().Instantiate(fxWinPrefab);
        if (!fx) {
            return;
        }
        fx->transform()->SetPosition(at);
        fx->transform()->SetRotation(engine::Quaternion{});
        objFxWin = fx;
    }
}
