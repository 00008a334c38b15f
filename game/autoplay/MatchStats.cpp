/*
 * Keeps one record for each match by watching the game from outside. AfterFrame notices changes of
 * state and opens a record; the event handlers then fill in the last one with pickups, catches and
 * the result. They share inMatch, which is set right after a record is pushed and cleared by the
 * first end announced, so matches is not empty while it is set.
 */
#include "game/autoplay/MatchStats.h"

#include "game/autoplay/AutoplayBot.h"
#include "game/characters/Character.h"
#include "game/collectibles/Collectible.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"

#include <algorithm>
#include <cmath>

namespace {
LevelManager* Level() {
    GameManager* gm = GameManager::Instance.get();
    return gm ? gm->LoadedLevelManager() : nullptr;
}
} // namespace

MatchStats::MatchStats() {
    matches.reserve(64);
    // The handlers capture this, so the tokens are kept for the destructor to unsubscribe them
    // before the object is gone.
    endToken = GameManager::OnLevelEnd += [this](LevelResult result) { OnEnd(result); };
    dieToken = Character::OnDie += [this](Character* dead) { OnDie(dead); };
    // Every pickup kind has a collect sound, and the sound is asked for only when the player takes one.
    pickupToken = Collectible::OnPlayCollectSound += [this](const std::string&) {
        if (inMatch) {
            ++matches.back().pickups;
        }
    };
}

MatchStats::~MatchStats() {
    GameManager::OnLevelEnd -= endToken;
    Character::OnDie -= dieToken;
    Collectible::OnPlayCollectSound -= pickupToken;
}

void MatchStats::AfterFrame(float deltaTime) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || !gm->GameStateController()->currentState) {
        return;
    }
    const GameState state = gm->GameStateController()->CurrentGameState();
    const int stateId = static_cast<int>(state);
    // A state that lasts many frames opens one record at most; stateKnown makes the first frame
    // count as a change. PRE_START_GAME opens one even when the match before got no end, and that
    // one stays NotDecided.
    if (!stateKnown || stateId != lastState) {
        stateKnown = true;
        lastState = stateId;
        // A revive goes on with a match of its own, so its result is counted too.
        if (state == GameState::PRE_START_GAME || (state == GameState::REVIVE && !inMatch)) {
            MatchRecord record;
            record.number = static_cast<int>(matches.size()) + 1;
            record.level = gm->CurrentLevel;
            record.mode = gm->CurrentGameMode;
            record.revived = state == GameState::REVIVE;
            matches.push_back(record);
            inMatch = true;
        }
    }
    if (inMatch && state == GameState::IN_GAME && gm->CurrentGameMode == GameMode::HIDE && PlayerChased()) {
        matches.back().chasedSeconds += deltaTime;
    }
}

bool MatchStats::PlayerChased() const {
    LevelManager* level = Level();
    Character* player = level ? level->Player() : nullptr;
    if (!player || !player->IsAlive()) {
        return false;
    }
    const engine::Vector3 at = player->transform()->position();
    for (const engine::Ref<Character>& ref : level->Seekers()) {
        Character* s = ref.get();
        if (!s || !s->IsAlive() || s->IsPlayer()) {
            continue;
        }
        const SeekerView view = SeekerView::Of(*s);
        const float dx = at.x - view.position.x, dz = at.z - view.position.z;
        // Hearing is measured on the ground plane, so height does not matter, and the edge counts:
        // 3 across and 4 deep is 5, within a radius of 5.
        if (std::sqrt(dx * dx + dz * dz) <= view.hearingRadius || view.Sees(at)) {
            return true;
        }
    }
    return false;
}

void MatchStats::OnDie(Character* dead) {
    if (!inMatch || !dead) {
        return;
    }
    MatchRecord& m = matches.back();
    // In HIDE the player's own death counts; in any other mode a victim counts only when caughtBy
    // is the player.
    if (m.mode == GameMode::HIDE ? dead->IsPlayer() : (dead->caughtBy.get() && dead->caughtBy->IsPlayer())) {
        ++m.catches;
    }
}

void MatchStats::OnEnd(LevelResult result) {
    if (matches.empty()) {
        return;
    }
    MatchRecord& m = matches.back();
    ++m.endings;
    if (!inMatch) {
        return; // announced again: counted, not recorded again
    }
    inMatch = false;
    m.result = result;
    if (LevelManager* level = Level()) {
        m.reason = level->ResultReason;
        // With 60 to play and 18.5 left this gives 41.5; a remaining time above the total gives 0,
        // not a negative length.
        m.seconds = std::max(0.0f, level->TimeToPlay() - level->TimeRemainToPlay());
    }
    if (result != LevelResult::NotDecided) {
        ++decided;
    }
}
