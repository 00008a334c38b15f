/*
 * Runs the match of one level scene. Start registers the level with GameManager; StartLevel then
 * fills it from the shared pools, sets the clock and opens the result. From there the countdown
 * and character deaths both lead to CheckGameResult, which settles the match once and passes it to
 * GameManager through EndGame. Revive reopens a settled match, and OnDestroy gives characters and
 * pickups back to the pools, which outlive the level. The character lists and Result are the state
 * these steps share.
 */
#include "game/flow/LevelManager.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "engine/time/TimeContext.h"
#include "game/collectibles/Collector.h"
#include "game/collectibles/NearestCollectible.h"
#include "game/data/PlayerDataManager.h"
#include "game/flow/CharactersContainer.h"
#include "game/flow/CollectibleContainer.h"
#include "game/flow/GameManager.h"
#include "game/flow/SimplePool.h"
#include "game/ui/UiController.h"

#include <algorithm>
#include <limits>

// SpawnCharacters combines this role with Role::Manual to ask the pool for the player's character.
Role ToCharacterRole(GameMode gameMode) {
    return gameMode == GameMode::SEEK   ? Role::Seeker
           : gameMode == GameMode::HIDE ? Role::Hider
                                        : Role::NotSet;
}

namespace {

// Returns nullptr when any link of the chain is missing, so the countdown also works without a
// screen.
UiRemainTimeToPlay* RemainTimeUi() {
    GameManager* gm = GameManager::Instance.get();
    UiController* ui = gm ? gm->UiController() : nullptr;
    return ui ? ui->UiRemainTimeToPlay.get() : nullptr;
}

} // namespace

void LevelManager::Start() {
    // The event is shared by all characters, so the returned subscription is kept to remove
    // exactly this handler later.
    dieSubscription = Character::OnDie += [this](Character* character) { OnCharacterDie(character); };
    // Lets OnDestroy tell whether Start ever ran; without it there is no subscription to remove.
    subscribed = true;
    if (GameManager* gm = GameManager::Instance.get()) {
        // Comes last because it enters the lobby at once, with this level as the current one.
        gm->SetUpNewLevel(this);
    }
}

void LevelManager::OnDestroy() {
    if (subscribed) {
        Character::OnDie -= dieSubscription;
        subscribed = false;
    }
    // The finder captured this, so it must go before the level does. The level passes itself as
    // the owner, as it did when setting it.
    Collector::ClearNearestCollectibleFinder(this);
    DespawnCharacters();
    DespawnCollectibles();
}

void LevelManager::AddCharacter(Character* character) {
    characters.emplace_back(character);
    // The seeker flag decides, and whatever lacks it counts as a hider, so each character lands in
    // exactly one of the two lists.
    if (HasFlag(character->GetRole(), Role::Seeker)) {
        seekers.emplace_back(character);
    } else {
        hiders.emplace_back(character);
    }
    if (character->IsPlayer()) {
        player = character;
    }
    if (started) {
        character->collector.Prepare(pickupResources); // joining a level in play
    }
}

void LevelManager::StartLevel() {
    ++startLevelCount;
    GameManager* gm = GameManager::Instance.get();
    // Without a manager the level still gets the hide time and a running clock, but no cast or
    // pickups.
    const GameMode mode = gm ? gm->CurrentGameMode : GameMode::HIDE;
    timeRemainToPlay = timeToPlay = mode == GameMode::HIDE ? timeToPlayHiderMode : timeToPlaySeekerMode;
    if (UiRemainTimeToPlay* ui = RemainTimeUi()) {
        ui->SetLayout(timeToPlay);
    }
    if (gm) {
        SpawnCharacters();
        SpawnCollectibles();
        // Must follow both spawns, since it reads the characters and pickups they placed.
        PrepareForPlay();
    }
    Collector::SetNearestCollectibleFinder(
        this, [this](engine::Vector3 position) { return FindNearestCollectible(position); });
    Result = LevelResult::NotDecided;
    ResultReason = "";
    hiderFoundCount = 0;
    // Set last: on the first start CheckGameResult ignores deaths and the clock until the cast,
    // the time and the counters are ready.
    started = true;
}

// Gives each spawn point one character and puts the player on a random point of their own role.
// StartLevel calls it only when there is a manager.
void LevelManager::SpawnCharacters() {
    GameManager* gm = GameManager::Instance.get();
    CharactersContainer* pool = gm->CharacterPool();
    if (!pool) {
        return;
    }
    const GameMode mode = gm->CurrentGameMode;
    if (characterPositions.empty()) {
        // A level without spawn points (made in code): the characters already
        // placed stay, the player stands at the centre of the play area.
        if (!player) {
            Character* c = pool->GetCharacter(ToCharacterRole(mode) | Role::Manual, false);
            SetUpCharacter(c, mapCenter);
            AddCharacter(c);
        }
        return;
    }
    // A level populated again hands its previous cast back first.
    DespawnCharacters();
    characters.clear();
    hiders.clear();
    seekers.clear();

    hiderAmount = seekerAmount = 0;
    for (const CharacterPosition& p : characterPositions) {
        // These totals are needed before the draw below, which picks among the points of the
        // player's role only.
        ++(HasFlag(p.role, Role::Seeker) ? seekerAmount : hiderAmount);
    }
    player = pool->GetCharacter(ToCharacterRole(mode) | Role::Manual, false);
    // Sized up front so that characters[j] belongs to spawn point j.
    characters.resize(characterPositions.size());
    hiders.reserve(characterPositions.size());
    seekers.reserve(characterPositions.size());
    const bool seeking = mode == GameMode::SEEK;
    // Counts points of the player's role and not all points. In a hide match on Seeker, Hider,
    // Hider, index 1 is the third point.
    const int playerIndex = engine::Random::Range(0, seeking ? seekerAmount : hiderAmount);
    bool playerPlaced = false;
    // Starts at -1 because it is raised before the comparison, while h is raised after use; both
    // therefore count from 0.
    int s = -1;
    int h = 0;
    for (size_t j = 0; j < characterPositions.size(); ++j) {
        const CharacterPosition& point = characterPositions[j];
        Character* c = nullptr;
        if (HasFlag(point.role, Role::Seeker)) {
            ++s;
            if (!seeking) {
                c = pool->GetCharacter(Role::Seeker, false);
                seekers.emplace_back(c);
            } else if (s == playerIndex) {
                // A seek match has the player as its only seeker. With points Seeker, Hider,
                // Seeker and playerIndex 1, the first point gets a hider, the second a hider and
                // the third the player.
                c = player.get();
                seekers.emplace_back(c);
                playerPlaced = true;
            }
        }
        if (!c) {
            // A hider point, or in seek mode a seeker point the player did not take.
            if (!seeking && h == playerIndex) {
                c = player.get();
                playerPlaced = true;
            } else {
                c = pool->GetCharacter(Role::Hider, false);
            }
            hiders.emplace_back(c);
            ++h;
        }
        characters[j] = c;
        SetUpCharacter(c, point.position);
    }
    if (!playerPlaced) {
        // No point of the player's role (a seek match on a level without seeker
        // points): the player still plays, from the centre of the play area.
        SetUpCharacter(player.get(), mapCenter);
        (seeking ? seekers : hiders).emplace_back(player);
        characters.emplace_back(player);
    }
    NameCharacters();
}

void LevelManager::NameCharacters() {
    // Pooled characters are all made as "Character"; the trace and the
    // hierarchy read better with the cast named by role, in the level's order.
    int hider = 0, seeker = 0;
    // The player takes no number: a cast of seeker, player, hider becomes "Seeker 1", "Player",
    // "Hider 1".
    for (const engine::Ref<Character>& ref : characters) {
        Character* c = ref.get();
        if (!c) {
            continue;
        }
        if (c->IsPlayer()) {
            c->gameObject()->SetName("Player");
        } else if (HasFlag(c->GetRole(), Role::Seeker)) {
            c->gameObject()->SetName(engine::Format("Seeker {0}", ++seeker));
        } else {
            c->gameObject()->SetName(engine::Format("Hider {0}", ++hider));
        }
    }
}

// Places a character and gives it its role's values before it is switched on; Renew comes last, on
// the active object. The character must not be null.
void LevelManager::SetUpCharacter(Character* character, engine::Vector3 position) {
    character->BeginReTransform();
    // Only x and z of the spawn point count; the height is fixed.
    character->SetPosition({position.x, 0.5f, position.z});
    character->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    if (const CharacterProperty* property = GetCharacterProperty(character->GetRole())) {
        character->SetCharacterProperty(*property);
    } else {
        // No set for this role: the character's own values, as a new one has.
        character->SetCharacterProperty(CharacterProperty(character->fieldOfViewParameter, character->speed,
                                                          character->hearingRadius, character->GetRole()));
    }
    character->EndReTransform();
    character->gameObject()->SetActive(true);
    character->Renew(true);
}

void LevelManager::SpawnCollectibles() {
    GameManager* gm = GameManager::Instance.get();
    CollectibleContainer* pool = gm->CollectiblePool();
    if (!pool || collectiblePositions.empty()) {
        return;
    }
    DespawnCollectibles();
    // One slot per spawn position, so a kind the pool lacks leaves a null entry that later loops
    // have to skip.
    collectibles.assign(collectiblePositions.size(), nullptr);
    PlayerDataManager* data = gm->PlayerDataManager();
    const bool keyCollected = data && data->GetDataLevel().IsKeyCollected();
    for (size_t i = 0; i < collectiblePositions.size(); ++i) {
        const CollectiblePosition& entry = collectiblePositions[i];
        Collectible* c = pool->GetCollectible(entry.collectibleParameter, true);
        if (!c) {
            continue; // the pool has logged the missing kind; the level goes on without it
        }
        c->transform()->SetPosition({entry.position.x, 0.5f, entry.position.z});
        collectibles[i] = c;
        // A positive delay holds the first appearance back; zero or less brings the pickup out at
        // once.
        if (entry.collectibleParameter.delayFirstSpawnTime > 0.0f) {
            c->DelayedSpawn(entry.collectibleParameter.delayFirstSpawnTime);
        } else {
            c->Respawn();
        }
        if (keyCollected && entry.collectibleParameter.IsKeyCollectible()) {
            c->GetCollected(nullptr); // a replayed level does not offer its key again
        }
    }
}

void LevelManager::PrepareForPlay() {
    // Every resource the level's pickups give, and the effects taking them shows.
    std::vector<CollectibleResource>& resources = pickupResources;
    resources.clear();
    std::vector<std::string> effects;
    for (const engine::Ref<Collectible>& ref : collectibles) {
        const Collectible* c = ref.get();
        if (!c) {
            continue;
        }
        for (const CollectibleResource& r : c->Parameter().Resources()) {
            // Resources and effects are listed once each however many pickups share them, so
            // nothing is prepared twice.
            if (std::find(resources.begin(), resources.end(), r) == resources.end()) {
                resources.push_back(r);
            }
        }
        if (!c->collectFX.empty() &&
            std::find(effects.begin(), effects.end(), c->collectFX) == effects.end()) {
            effects.push_back(c->collectFX);
        }
    }
    for (const engine::Ref<Character>& ref : characters) {
        if (Character* c = ref.get()) {
            c->collector.Prepare(resources);
        }
    }
    // Effects of pickups taken close together overlap: a copy for each of a few at once.
    constexpr int kEffectsAtOnce = 4;
    for (const std::string& effect : effects) {
        SimplePool::Prewarm(effect, kEffectsAtOnce);
    }
    engine::DelayedCalls& calls = engine::TimeContext::Current().delayedCalls;
    // Makes room on top of the calls already waiting: 10 pickups and 5 characters reserve 20 + 5 +
    // 16 = 41 more.
    calls.Reserve(calls.Count() + 2 * collectibles.size() + characters.size() + 16);
}

void LevelManager::UpdateTimeRemainToPlay() {
    // Once the result is settled the clock stands still, also while GameManager waits for a
    // seeker's attack to finish.
    if (Result != LevelResult::NotDecided) {
        return;
    }
    timeRemainToPlay -= engine::Time::deltaTime();
    if (UiRemainTimeToPlay* ui = RemainTimeUi()) {
        ui->SetLayout(timeRemainToPlay);
    }
    CheckGameResult();
}

void LevelManager::OnCharacterDie(Character* character) {
    if (character && HasFlag(character->GetRole(), Role::Hider)) {
        // Counted before the check, so catching the last hider wins a seek match in the same call.
        // In a hide match the player is a hider too and is counted here, which Revive takes back.
        ++hiderFoundCount;
    }
    CheckGameResult();
}

LevelResult LevelManager::CheckGameResult() {
    // A settled result stays settled, so later deaths cannot end the level a second time.
    if (Result != LevelResult::NotDecided || !started) {
        return Result;
    }
    GameManager* gm = GameManager::Instance.get();
    const bool seeking = gm && gm->CurrentGameMode == GameMode::SEEK;
    // The order decides ties: a player caught as the time runs out loses, and catching the last
    // hider at that moment wins.
    if (player && !player->IsAlive()) {
        EndGame(LevelResult::Lose, "player-caught");
    } else if (seeking && !hiders.empty() && hiderFoundCount >= static_cast<int>(hiders.size())) {
        EndGame(LevelResult::Win, "every-hider-caught");
    } else if (timeRemainToPlay <= 0.0f) {
        // Running out of time is a loss for a seeking player and a win for a hiding one.
        EndGame(seeking ? LevelResult::Lose : LevelResult::Win, seeking ? "time-up" : "hid-until-time-up");
    }
    return LevelResult::NotDecided;
}

void LevelManager::EndGame(LevelResult levelResult, const char* reason) {
    // Must be set before EndCurrentLevel: its sequence may run straight through without waiting
    // and reads Result there.
    Result = levelResult;
    ResultReason = reason ? reason : "";
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->EndCurrentLevel();
    }
}

void LevelManager::Revive() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->CurrentGameMode == GameMode::SEEK) {
        // A seek match that ran out at -0.02 seconds goes on with 14.98.
        timeRemainToPlay += 15.0f;
    } else {
        if (player) {
            player->Renew(false);
        }
        // Removes the player's own death from the count, since the player is a hider in this mode.
        --hiderFoundCount;
    }
    // Reopens the match: the countdown moves again and CheckGameResult can settle it anew.
    Result = LevelResult::NotDecided;
    ResultReason = "";
}

const CharacterProperty* LevelManager::GetCharacterProperty(Role role) const {
    for (const CharacterProperty& p : characterProperty) {
        // The whole role must match, flags included, so a set for Hider does not serve a player
        // who is Hider with Manual. The first match wins, and the pointer refers into the level's
        // own list.
        if (p.Role() == role) {
            return &p;
        }
    }
    return nullptr;
}

Character* LevelManager::FindNearestCharacter(Role role, engine::Vector3 position) const {
    return FindNearestCharacter({role}, position);
}

// Scans the whole cast and returns nullptr when no living character has one of the roles.
Character* LevelManager::FindNearestCharacter(std::initializer_list<Role> roles,
                                              engine::Vector3 position) const {
    Character* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::Ref<Character>& ref : characters) {
        Character* c = ref.get();
        if (!c || !c->IsAlive()) {
            continue;
        }
        bool qualifies = false;
        for (Role role : roles) {
            // One shared role is enough; the other flags of the character do not matter.
            if (HasFlag(c->GetRole(), role)) {
                qualifies = true;
                break;
            }
        }
        if (!qualifies) {
            continue;
        }
        const float d = (c->transform()->position() - position).magnitude();
        // The strict comparison keeps the earlier character when two are equally far away.
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

Collectible* LevelManager::FindNearestCollectible(engine::Vector3 position) const {
    return ::FindNearestCollectible(collectibles, position);
}

void LevelManager::DespawnCharacters() {
    GameManager* gm = GameManager::Instance.get();
    CharactersContainer* pool = gm ? gm->CharacterPool() : nullptr;
    // When the manager has already gone there is no pool to return to, and the characters are left
    // alone.
    if (!pool) {
        return;
    }
    // The list itself is not cleared, so a caller that fills the level again has to do that, as
    // SpawnCharacters does.
    for (const engine::Ref<Character>& c : characters) {
        pool->ReturnCharacter(c.get());
    }
}

void LevelManager::DespawnCollectibles() {
    GameManager* gm = GameManager::Instance.get();
    CollectibleContainer* pool = gm ? gm->CollectiblePool() : nullptr;
    if (!pool) {
        return;
    }
    for (const engine::Ref<Collectible>& c : collectibles) {
        // Skips the null slots of kinds the pool could not supply and pickups that no longer
        // exist.
        if (c) {
            pool->ReturnCollectible(c.get());
        }
    }
}
