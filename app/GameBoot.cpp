/*
 * Puts the game together for a run and reports on it afterwards. RegisterGameScenes stores
 * callbacks in the world and builds no scene itself; when scene 0's callback runs, BuildBootScene
 * creates the managers and hands them the pointers they need. A level scene's callback adds a
 * LevelManager, filled from the level's data unless the level is a placeholder. While the game
 * runs, MatchLog hears of match ends through GameManager's event and keeps the last one, which
 * RunSummary reads through MatchLog::Instance. Ad settings must be final before registration,
 * since the boot callback keeps its own copy of the options.
 */
#include "app/GameBoot.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/characters/Character.h"
#include "game/collectibles/CollectibleKinds.h"
#include "game/content/LevelScenes.h"
#include "game/data/GameTables.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/AdManager.h"
#include "game/services/GameService.h"
#include "game/services/MediationController.h"
#include "game/services/SdkManager.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiController.h"
#include "game/ui/UiScreens.h"
#include "sdk/ads/TestAdNetwork.h"
#include "sdk/net/InternetReachability.h"

#include <cstdio>
#include <stdexcept>

namespace {

const char* ModeName(GameMode mode) {
    return mode == GameMode::HIDE ? "HIDE" : mode == GameMode::SEEK ? "SEEK" : "NONE";
}

const char* ResultName(LevelResult result) {
    return result == LevelResult::Win ? "WIN" : result == LevelResult::Lose ? "LOSE" : "NONE";
}

// Two decimals: 3.14159 gives "3.14". snprintf is bounded by the buffer, so an extremely large
// value is cut short, not written past the end.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

std::string GameTime() {
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", engine::Time::time());
    return time;
}

// The last match that ended (level, mode, result and why), for the trace and
// the summary at the end of a run.
class MatchLog : public engine::Component {
public:
    static inline engine::Ref<MatchLog> Instance;
    bool trace = false;
    int level = 0;
    GameMode mode = GameMode::NONE;
    LevelResult result = LevelResult::NotDecided;
    std::string reason;

protected:
    void Awake() override {
        Instance = this;
        // Keeps the token += returns, since OnDestroy needs it to take this callback off again;
        // the callback captures this and must not be called once the object is gone.
        subscription = GameManager::OnLevelEnd += [this](LevelResult ended) { Record(ended); };
        Character::OnDie.Subscribe(this, [this](Character* dead) { RecordCatch(dead); });
    }
    void OnDestroy() override {
        GameManager::OnLevelEnd -= subscription;
        // Clears Instance only while it still points here, so destroying an old log does not wipe
        // the entry of a newer one.
        if (Instance == this) {
            Instance = nullptr;
        }
    }

private:
    // One line per catch: who was caught, by whom, where.
    void RecordCatch(const Character* dead) const {
        if (!trace || !dead) {
            return;
        }
        const Character* seeker = dead->caughtBy.get();
        const engine::Vector3 at = dead->transform()->position();
        // The ray counts from the left edge of the seeker's fan; a caught player's
        // cone and ray stay on screen, highlighted.
        engine::Log::Info(engine::Format(
            "[trace] {0} caught hider={1}{2} by={3} at=({4}, {5}) ray={6}", GameTime(),
            dead->gameObject()->name(), dead->IsPlayer() ? "(player)" : "",
            seeker ? seeker->gameObject()->name() : "none", Number(at.x), Number(at.z), dead->caughtByRay));
    }

    // Raised after END_GAME's enter pass (the win's gold is paid) and before a
    // win moves the stored level on.
    void Record(LevelResult ended) {
        const GameManager* gm = GameManager::Instance.get();
        if (!gm) {
            return;
        }
        const LevelManager* levelManager = gm->CurrentLevelManager();
        // Copied now, because the manager's values may belong to the next level by the time
        // RunSummary is called.
        level = gm->CurrentLevel;
        mode = gm->CurrentGameMode;
        result = ended;
        reason = levelManager ? levelManager->ResultReason : "";
        if (trace) {
            const Profile* profile = gm->Profile();
            engine::Log::Info(engine::Format("[trace] {0} result={1} reason={2} gold={3} level={4} mode={5}",
                                             GameTime(), ResultName(result), reason.empty() ? "none" : reason,
                                             profile ? profile->GetGold() : 0, level, ModeName(mode)));
        }
    }

    engine::Event<LevelResult>::Token subscription{};
};

// Follows the game-state machine from outside: one log line per state change.
class GameStateTrace : public engine::Component {
protected:
    void Awake() override {
        GameManager* gm = GameManager::Instance.get();
        if (!gm) {
            return;
        }
        // Assigned, not subscribed, so this takes the place of any handler set earlier. It
        // captures nothing and looks the manager up on each call; a state's id is read as a
        // GameState value.
        gm->GameStateController()->onStateChanged = [](Common::FSM::FSMState* state) {
            const GameManager* manager = GameManager::Instance.get();
            engine::Log::Info(engine::Format("[trace] {0} {1} level={2} mode={3}", GameTime(),
                                             ToString(static_cast<GameState>(state->GetId())),
                                             manager->CurrentLevel, ModeName(manager->CurrentGameMode)));
        };
    }
};

// Taps play in the lobby once, at a given game time: the lobby's play button
// when the lobby screen is up, else what it does (the screen then stays shut).
class ScriptedPlayTap : public engine::Component {
public:
    float at = 0.0f;

protected:
    void Update() override {
        GameManager* gm = GameManager::Instance.get();
        if (tapped || !gm || engine::Time::time() < at) {
            return;
        }
        const GameFSM* fsm = gm->GameStateController();
        if (fsm->currentState && fsm->CurrentGameState() == GameState::LOBBY) {
            // Set only once the lobby is really the current state. If the time passes during a
            // match, Update keeps trying until the lobby comes.
            tapped = true;
            UiMainLobby* lobby = gm->UiController() ? gm->UiController()->UiMainLobby.get() : nullptr;
            if (lobby && lobby->IsShow()) {
                lobby->OnClickBtnHide();
            } else {
                gm->StartCurrentLevel();
            }
        }
    }

private:
    bool tapped = false;
};

// The desktop binds the ad bridge to the local test ad network, on the ad
// manager's object (kept across loads with it).
void WireAds(BriskoTeam::Sdk::Services::Ads::AdManager& adManager, MediationController& bridge,
             const sdk::ads::TestAdSettings& settings, bool trace) {
    namespace Manager = BriskoTeam::Sdk::Services::Manager;
    // Reachability and servers are put in place before SdkManager::Init, and the network is
    // configured before Bind, so both calls come after this run's settings have been applied.
    sdk::net::Internet::Install(sdk::net::MakeReachability(settings.internet));
    Manager::SdkManagerConstants::PRODUCTION_SERVER = settings.productionServer;
    Manager::SdkManagerConstants::SANDBOX_SERVER = settings.sandboxServer;
    Manager::SdkManager::Init(settings.clientKey, true);
    auto* network = bridge.gameObject()->AddComponent<sdk::ads::TestAdNetwork>();
    network->Configure(settings);
    bridge.appKey = settings.appKey;
    bridge.Bind(network);
    bridge.adsManager = &adManager;
    adManager.mediationController = &bridge;
    if (trace) {
        // One line per shown ad and per close: "[trace] 61.250 ad interstitial opened
        // placement=end_game_win".
        sdk::ads::AdMediationEvents& e = network->Events();
        // Makes one handler per event from its label. The placement is asked for when the event
        // fires, not at subscription, so each line names the ad of that moment. what points at a
        // string literal, so the kept pointer stays valid.
        auto line = [network](const char* what) {
            return [network, what] {
                engine::Log::Info(engine::Format("[trace] {0} ad {1} placement={2}", GameTime(), what,
                                                 network->showingPlacement()));
            };
        };
        e.rewardedVideoAdOpened.Subscribe(network, line("video opened"));
        e.rewardedVideoAdClosed.Subscribe(network, line("video closed"));
        e.interstitialAdOpened.Subscribe(network, line("interstitial opened"));
        e.interstitialAdClosed.Subscribe(network, line("interstitial closed"));
    }
}

// Creation order carries the wiring: data, ui and camera exist before GameManager gets their
// pointers, and the trace components come last because GameStateTrace looks for GameManager in its
// Awake.
void BuildBootScene(engine::Scene& scene, const GameBootOptions& options) {
    using engine::GameObject;

    auto* data = GameObject::Create("PlayerDataManager", &scene)->AddComponent<PlayerDataManager>();
    const GameTables tables = GameTables::Load(engine::ContentPath("tables"));
    for (const std::string& error : tables.errors) {
        engine::Log::Error("Data table not loaded: " + error);
    }
    data->DataTexture = tables.dataTexture;
    data->DataRewardEndGame = tables.dataRewardEndGame;
    data->DataLuckyWheel = tables.dataLuckyWheel;

    UiController* ui = BuildUiController(scene);

    auto* camera = GameObject::Create("Main Camera", &scene)->AddComponent<CameraController>();
    camera->audioListener =
        GameObject::Create("AudioListener", &scene)->AddComponent<engine::AudioListener>();

    GameObject* ads = GameObject::Create("AdManager", &scene);
    auto* adManager = ads->AddComponent<BriskoTeam::Sdk::Services::Ads::AdManager>();
    auto* bridge = ads->AddComponent<MediationController>();
    WireAds(*adManager, *bridge, options.ads, options.trace);
    GameObject::Create("GameService", &scene)->AddComponent<GameService>();
    SoundManager::Create(&scene)->playerDataManager = data;

    auto* gm = GameObject::Create("GameManager", &scene)->AddComponent<GameManager>();
    gm->uiController = ui;
    gm->mainCamera = camera;
    gm->playerDataManager = data;
    gm->characterPrefabs = {"Character"};
    for (const CollectibleKind& kind : CollectibleKinds()) {
        // Must match, letter for letter, the template names RegisterGameScenes registers from the
        // same CollectibleKinds list: a kind named Gold is "Collectible/Gold" in both.
        gm->collectiblePrefabs.push_back("Collectible/" + kind.name);
    }
    gm->fxWinPrefab = "FxWin";

    // Added on every run, traced or not, since RunSummary depends on it; the option sets only its
    // logging. The flag is read when an event arrives, so it can be set after AddComponent.
    GameObject::Create("MatchLog", &scene)->AddComponent<MatchLog>()->trace = options.trace;
    if (options.trace) {
        GameObject::Create("GameStateTrace", &scene)->AddComponent<GameStateTrace>();
    }
    if (options.tapPlayAt) {
        GameObject::Create("ScriptedPlayTap", &scene)->AddComponent<ScriptedPlayTap>()->at =
            *options.tapPlayAt;
    }
}

} // namespace

void RegisterGameScenes(engine::World& world, const GameBootOptions& options) {
    // options is captured by value. The callback outlives this call, and the default argument is a
    // temporary, so a reference would dangle.
    world.RegisterBuildScene(0,
                             {"Boot", nullptr, [options](engine::Scene& scene, const std::shared_ptr<void>&) {
                                  BuildBootScene(scene, options);
                              }});
    RegisterUiTemplates(world);
    world.RegisterTemplate("FxWin", [] { return engine::GameObject::Create("FxWin"); });
    // One pickup template per kind a level may place ("Collectible/Gold" …).
    for (const CollectibleKind& kind : CollectibleKinds()) {
        // The name is copied into the callback, which can then run after this loop has ended.
        world.RegisterTemplate("Collectible/" + kind.name, [name = kind.name]() -> engine::GameObject* {
            Collectible* pickup = BuildCollectible(name);
            return pickup ? pickup->gameObject() : nullptr;
        });
    }
    if (options.placeholderLevels > 0) {
        // Numbers start at 1 because 0 is the boot scene: placeholderLevels = 3 gives scenes 1 to
        // 3, "Level 1" to "Level 3", each with a LevelManager left at its defaults.
        for (int level = 1; level <= options.placeholderLevels; ++level) {
            world.RegisterBuildScene(
                level, {"Level " + std::to_string(level), nullptr,
                        [](engine::Scene& scene, const std::shared_ptr<void>&) {
                            engine::GameObject::Create("LevelManager", &scene)->AddComponent<LevelManager>();
                        }});
        }
        return;
    }
    // Each level file's scene gets its level component with the file's data.
    LevelScenes::SetLevelBuiltHandler([](engine::Scene& scene, const LevelData& data) {
        auto* level = engine::GameObject::Create("LevelManager", &scene)->AddComponent<LevelManager>();
        level->mapCenter = data.mapCenter;
        level->mapSize = data.mapSize;
        level->timeToPlayHiderMode = data.timeToPlayHiderMode;
        level->timeToPlaySeekerMode = data.timeToPlaySeekerMode;
        for (const LevelCharacterProperty& p : data.characterProperty) {
            // The try covers one entry, so a value the constructors refuse costs that entry alone
            // and the loop goes on with the next. The casts to Role keep the number, so the level
            // data's roles and Role must use the same numbering.
            try {
                const LevelFieldOfView& fov = p.fieldOfViewParameter;
                level->characterProperty.emplace_back(
                    FieldOfViewParameter(fov.obstacleLayer, fov.fov, fov.viewDistance, fov.rayCount), p.speed,
                    p.hearingRadius, static_cast<Role>(p.role));
            } catch (const std::invalid_argument& e) {
                engine::Log::Error(engine::Format("Level {0}: character property {1} not used: {2}",
                                                  data.name, LevelRoles::ToText(p.role), e.what()));
            }
        }
        for (const LevelCharacterPosition& p : data.characterPositions) {
            level->characterPositions.emplace_back(p.position, static_cast<Role>(p.role));
        }
        level->hiderAmount = data.hiderAmount;
        level->seekerAmount = data.seekerAmount;
        for (const LevelCollectiblePosition& p : data.collectiblePositions) {
            // Looks up the kind by the name in the level data and stores its parameter with the
            // position; an unknown name costs just this pickup, and the level is still built.
            if (const CollectibleKind* kind = FindCollectibleKind(p.kind)) {
                level->collectiblePositions.push_back({kind->parameter, p.position});
            } else {
                engine::Log::Error(
                    engine::Format("Level {0}: unknown pickup kind '{1}' at line {2} not placed", data.name,
                                   p.kind, p.line));
            }
        }
    });
    // Comes after SetLevelBuiltHandler, so the handler is in place before a registered level can
    // be built.
    LevelScenes::RegisterAll(world);
}

sdk::ads::TestAdSettings AdSettingsForRun(const std::string& file, const sdk::ads::TestAdOverrides& overrides,
                                          bool headless) {
    // Layers from weakest to strongest: defaults, the file, the headless clock, then the
    // overrides, each able to replace what came before.
    sdk::ads::TestAdSettings settings;
    if (!file.empty()) {
        sdk::ads::LoadedTestAdSettings loaded = sdk::ads::LoadTestAdSettings(file);
        if (!loaded.error.empty()) {
            engine::Log::Error("The ad settings were not read (" + loaded.error +
                               "); using the default ad settings");
        }
        // Taken even after an error, so the loader has to hand back defaults in that case for the
        // logged message to hold.
        settings = std::move(loaded.settings);
    }
    if (headless) {
        settings.clock = sdk::ads::AdClock::Game;
    }
    sdk::ads::ApplyOverrides(settings, overrides);
    return settings;
}

std::string RunSummary(int frames) {
    const GameManager* gm = GameManager::Instance.get();
    const MatchLog* match = MatchLog::Instance.get();
    const Profile* profile = gm ? gm->Profile() : nullptr;
    // result starts as NotDecided, so a MatchLog that has seen no match end does not count.
    const bool ended = match && match->result != LevelResult::NotDecided;
    // A finished match wins over the live state: if level 1 was won and the manager has moved to
    // 2, the line still says level=1. With neither a finished match nor a GameManager it falls
    // back to level=0 and mode=NONE. Gold and keys are the current ones either way.
    const int level = ended ? match->level : gm ? gm->CurrentLevel : 0;
    const GameMode mode = ended ? match->mode : gm ? gm->CurrentGameMode : GameMode::NONE;
    return engine::Format("level={0} mode={1} result={2} gold={3} keys={4} frames={5}", level, ModeName(mode),
                          ended ? ResultName(match->result) : "NONE", profile ? profile->GetGold() : 0,
                          profile ? profile->GetKey() : 0, frames);
}

void OpenPlayerStore(const std::string& dataDir) {
    std::string dir = dataDir.empty() ? engine::DefaultDataDir() : dataDir;
    // Returns without Bind, since there is no path to open; the notice goes to both the log and
    // PlayerPrefs.
    if (dir.empty()) {
        const std::string notice = "No data folder: progress is kept in memory for this run only";
        engine::Log::Error(notice);
        engine::PlayerPrefs::AddNotice(notice);
        return;
    }
    // dir is not empty here, so back() is valid. "saves" becomes "saves/" and then
    // "saves/save.db"; a path that already ends in a slash is left as it is.
    if (dir.back() != '/') {
        dir += '/';
    }
    engine::KeyValueStore::OpenResult opened = engine::KeyValueStore::Open(dir + "save.db");
    // An error does not stop the bind: whatever store Open returned is still handed over, and the
    // notice tells what went wrong.
    if (!opened.error.empty()) {
        engine::PlayerPrefs::AddNotice(opened.error);
    }
    engine::PlayerPrefs::Bind(std::move(opened.store));
}
