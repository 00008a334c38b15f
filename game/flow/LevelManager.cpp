#include "game/flow/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/flow/CharactersContainer.h"
#include "game/flow/GameManager.h"

void LevelManager::Start() {
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->SetUpNewLevel(this);
    }
}

void LevelManager::OnDestroy() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->CharacterPool()) {
        for (const engine::Ref<Character>& c : characters) {
            gm->CharacterPool()->ReturnCharacter(c.get());
        }
    }
}

void LevelManager::AddCharacter(Character* character) {
    characters.emplace_back(character);
    if (HasFlag(character->GetRole(), Role::Seeker)) {
        seekers.emplace_back(character);
    } else {
        hiders.emplace_back(character);
    }
    if (character->IsPlayer()) {
        player = character;
    }
}

void LevelManager::StartLevel() {
    ++startLevelCount;
    GameManager* gm = GameManager::Instance.get();
    const GameMode mode = gm ? gm->CurrentGameMode : GameMode::HIDE;
    timeRemainToPlay = timeToPlay = mode == GameMode::HIDE ? timeToPlayHiderMode : timeToPlaySeekerMode;
    if (!player && gm) {
        Character* c = gm->CharacterPool()->GetCharacter(
            (mode == GameMode::SEEK ? Role::Seeker : Role::Hider) | Role::Manual, true);
        c->gameObject()->SetActive(true);
        // A pooled player may come back from a match it lost: placing it starts it afresh.
        c->Renew(true);
        AddCharacter(c);
    }
    Result = LevelResult::NotDecided;
    ResultReason = "";
}

void LevelManager::UpdateTimeRemainToPlay() {
    if (Result != LevelResult::NotDecided) {
        return;
    }
    timeRemainToPlay -= engine::Time::deltaTime();
    GameManager* gm = GameManager::Instance.get();
    if (player && !player->IsAlive()) {
        EndGame(LevelResult::Lose, "player-caught");
    } else if (timeRemainToPlay <= 0.0f) {
        const bool seeking = gm && gm->CurrentGameMode == GameMode::SEEK;
        EndGame(seeking ? LevelResult::Lose : LevelResult::Win, seeking ? "time-up" : "hid-until-time-up");
    }
}

void LevelManager::EndGame(LevelResult levelResult, const char* reason) {
    Result = levelResult;
    ResultReason = reason ? reason : "";
    if (GameManager* gm = GameManager::Instance.get()) {
        gm->EndCurrentLevel();
    }
}

void LevelManager::Revive() {
    GameManager* gm = GameManager::Instance.get();
    if (gm && gm->CurrentGameMode == GameMode::SEEK) {
        timeRemainToPlay += 15.0f;
    } else if (player) {
        player->Renew(false);
    }
    Result = LevelResult::NotDecided;
    ResultReason = "";
}
