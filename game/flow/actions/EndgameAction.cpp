/*
 * Runs the end of a match: play input and footsteps stop, then the result stored in the level
 * selects the win or lose screen, the reward and the analytics. OnEnter works out the gold to show
 * and passes it to ProcessWinLose, which reads the result again from the same level.
 */
#include "game/flow/actions/EndgameAction.h"

#include "engine/input/Joystick.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/Constants.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/services/Analytics.h"
#include "game/services/SoundManager.h"
#include "game/ui/UiController.h"

#include <algorithm>

void EndgameAction::OnEnter() {
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Disable();
    SoundManager::Instance()->StopFootStep();
    UiController* ui = gameManager.UiController();
    if (ui) {
        ui->ActiveTutHand(false);
    }
    if (PlayerDataManager* data = gameManager.PlayerDataManager()) {
        data->ClearListIdSkin();
    }
    LevelManager* level = gameManager.CurrentLevelManager();
    // ProcessWinLose uses the level without checking it, so this return has to come first.
    if (!level) {
        return;
    }
    Character* player = level->Player();
    // The total is the gold collected in the match plus, on a win, the bonus; without a player it
    // starts at 0.
    int gold = player ? static_cast<int>(player->collector.GetResource(CollectibleType::Gold)) : 0;
    if (level->Result == LevelResult::Win) {
        gold += Constants::GOLD_WIN;
    }
    ProcessWinLose(gold);
    if (gameManager.CurrentLevel == 1) {
        Analytics::LogCollectCoinLevel1(gold);
        // Whole seconds played, rounded down: 30 to play with 12.5 left gives 17. The clamp gives
        // 0 if more time remains than the match began with.
        const int elapsed = std::max(0, static_cast<int>(level->TimeToPlay() - level->TimeRemainToPlay()));
        if (level->Result == LevelResult::Lose) {
            Analytics::LogTimeLoseLevel1(elapsed);
        } else {
            Analytics::LogTimeWinLevel1(elapsed);
        }
    }
}

void EndgameAction::ProcessWinLose(int gold) {
    LevelManager* level = gameManager.CurrentLevelManager();
    UiController* ui = gameManager.UiController();
    switch (level->Result) {
    case LevelResult::Lose:
        if (ui) {
            ui->OpenUiLose();
        }
        Analytics::LogEndGameLose(gameManager.CurrentLevel, gameManager.CurrentGameMode);
        break;
    case LevelResult::Win:
        // Only the win bonus is credited here; `gold` also counts what was collected and goes to
        // the win screen.
        gameManager.Profile()->AddGold(Constants::GOLD_WIN, "end_game");
        if (ui) {
            ui->OpenUiWin(gold);
        }
        Analytics::LogEndGameWin(gameManager.CurrentLevel, gameManager.CurrentGameMode);
        if (Character* player = level->Player()) {
            gameManager.SpawnEffWin(player->transform());
        }
        break;
    case LevelResult::NotDecided:
        break;
    }
}
