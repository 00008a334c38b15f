/*
 * Opens the lobby in two independent strands: the camera glide, whose completion callback brings
 * up the main lobby screen, and the key check, which can raise the chest popup at once without
 * waiting for the camera.
 */
#include "game/flow/actions/LobbyAction.h"

#include "engine/core/Log.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/ui/UiController.h"

#include <algorithm>

void LobbyAction::OnEnter() {
    if (CameraController* camera = gameManager.MainCamera()) {
        // The callback captures this, so the action must still exist when the camera finishes.
        camera->SetupCameraInLobby(gameManager.CurrentLevelManager(), [this] { SetupDoneCam(); });
    }
    if (gameManager.Profile()->GetKey() >= 3) {
        ShowChestKey();
    }
}

void LobbyAction::SetupDoneCam() {
    UiController* ui = gameManager.UiController();
    if (ui && ui->UiMainLobby) {
        ui->UiMainLobby->ActiveMainLobby();
    }
}

void LobbyAction::ShowChestKey() {
    PlayerDataManager* data = gameManager.PlayerDataManager();
    UiController* ui = gameManager.UiController();
    if (!data || !ui) {
        return;
    }
    // Must precede the clamp: an empty table would give last = -1, below the lower bound 0.
    if (!data->DataRewardEndGame || data->DataRewardEndGame->Datas.empty()) {
        engine::Log::Warning("The key chest cannot open: the end-of-level reward table is empty");
        return;
    }
    const auto& datas = data->DataRewardEndGame->Datas;
    // An index beyond the list opens the last reward; a negative stored index the first.
    const int last = static_cast<int>(datas.size()) - 1;
    // With 5 rewards last is 4, so a stored 7 opens entry 4 and a stored -1 entry 0.
    const int index = std::clamp(data->GetCurrentIndexRewardEndGame(), 0, last);
    ui->OpenPopupChestKey(datas[static_cast<size_t>(index)]);
}
