#pragma once
// Stand-in for UiController, awaiting its own issue: the screens the game
// flow reaches, and one opening operation per screen, recorded in `calls`
// ("OpenUiWin 100", "OpenLoading true" …) so the flow's order can be checked.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/RewardEndGame.h"
#include "game/ui/UiKillCounter.h"
#include "game/ui/UiMainLobby.h"
#include "game/ui/UiRemainTimeToPlay.h"
#include "game/ui/UiShowRole.h"
#include "game/ui/UiTimeCountdown.h"

#include <string>
#include <vector>

class UiController : public engine::Component {
public:
    engine::Ref<::UiMainLobby> UiMainLobby;
    engine::Ref<::UiTimeCountdown> UiTimeCountdown;
    engine::Ref<::UiRemainTimeToPlay> UiRemainTimeToPlay;
    engine::Ref<::UiShowRole> UiShowRole;
    engine::Ref<::UiKillCounter> UiKillCounter;

    /// Start-up: disables the joystick "Movement".
    void Init();
    void OpenUiLose();
    void OpenUiWin(int gold);
    void OpenUiShowRole();
    void OpenPopupChestKey(const RewardEndGame& reward);
    void OpenLoading(bool isLoading);
    void ActiveTutHand(bool isActive);

    std::vector<std::string> calls;
    bool loadingShown = false;
    bool tutHandShown = false;
};
