#include "game/ui/UiController.h"

#include "game/data/TypeEquipment.h"
#include "game/flow/Constants.h"
#include "game/ui/Joystick.h"

void UiController::Init() {
    calls.push_back("Init");
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Disable();
}

void UiController::OpenUiLose() {
    calls.push_back("OpenUiLose");
}

void UiController::OpenUiWin(int gold) {
    calls.push_back("OpenUiWin " + std::to_string(gold));
}

void UiController::OpenUiShowRole() {
    calls.push_back("OpenUiShowRole");
    if (UiShowRole) {
        UiShowRole->Show(true, true);
    }
}

void UiController::OpenPopupChestKey(const RewardEndGame& reward) {
    calls.push_back("OpenPopupChestKey " + std::string(ToString(reward.Type)) + " " +
                    std::to_string(reward.Id));
}

void UiController::OpenLoading(bool isLoading) {
    calls.push_back(isLoading ? "OpenLoading true" : "OpenLoading false");
    loadingShown = isLoading;
}

void UiController::ActiveTutHand(bool isActive) {
    calls.push_back(isActive ? "ActiveTutHand true" : "ActiveTutHand false");
    tutHandShown = isActive;
}
