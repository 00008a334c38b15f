#include "game/ui/UiController.h"

#include "engine/input/Joystick.h"
#include "game/data/TypeEquipment.h"
#include "game/flow/Constants.h"

void UiController::Init() {
    calls.emplace_back("Init");
    engine::Joystick::Get(Constants::MAIN_JOINSTICK)->Disable();
}

void UiController::OpenUiLose() {
    calls.emplace_back("OpenUiLose");
}

void UiController::OpenUiWin(int gold) {
    calls.emplace_back("OpenUiWin " + std::to_string(gold));
}

void UiController::OpenUiShowRole() {
    calls.emplace_back("OpenUiShowRole");
    if (UiShowRole) {
        UiShowRole->Show(true, true);
    }
}

void UiController::OpenPopupChestKey(const RewardEndGame& reward) {
    calls.emplace_back("OpenPopupChestKey " + std::string(ToString(reward.Type)) + " " +
                       std::to_string(reward.Id));
}

void UiController::OpenLoading(bool isLoading) {
    calls.emplace_back(isLoading ? "OpenLoading true" : "OpenLoading false");
    loadingShown = isLoading;
}

void UiController::ActiveTutHand(bool isActive) {
    calls.emplace_back(isActive ? "ActiveTutHand true" : "ActiveTutHand false");
    tutHandShown = isActive;
}
