/*
 * Waits in a scene until the game is ready, then opens one screen by name and does nothing more.
 * AddScreenShowcase attaches the component and hands it the name; Update polls the game manager
 * and the lobby, and Open picks the calls for that name. The end-of-level screens hide the lobby
 * first, and reward values come from the game's own data where there are any.
 */
#include "app/ScreenShowcase.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/data/PlayerDataManager.h"
#include "game/data/Profile.h"
#include "game/flow/GameFSM.h"
#include "game/flow/GameManager.h"
#include "game/services/AdManager.h"
#include "game/ui/PopupDialogCanvas.h"
#include "game/ui/PopupRateGame.h"
#include "game/ui/UiController.h"

namespace {

class ScreenShowcase : public engine::Component {
public:
    std::string screen;

protected:
    void Update() override {
        GameManager* gm = GameManager::Instance.get();
        if (done || !gm || !gm->GameStateController()->currentState) {
            return;
        }
        UiController* ui = gm->UiController();
        const bool lobbyUp = ui->UiMainLobby->IsShow();
        // Waits for the lobby for up to 4 seconds of game time, then goes on without it, so a
        // lobby that doesn't show can't hold the showcase up for good.
        if (!lobbyUp && engine::Time::time() < 4.0f) {
            return;
        }
        // Set before opening, so there is a single attempt. A name that Open doesn't list, such as
        // "lobby", opens nothing and leaves the lobby in view.
        done = true;
        Open(*gm, *ui);
    }

private:
    // Falls back to a default-made reward when the manager, the table or its entries are missing,
    // so the popups can still be opened.
    static RewardEndGame FirstReward(GameManager& gm) {
        const PlayerDataManager* data = gm.PlayerDataManager();
        return data && data->DataRewardEndGame && !data->DataRewardEndGame->Datas.empty()
                   ? data->DataRewardEndGame->Datas.front()
                   : RewardEndGame{};
    }

    void Open(GameManager& gm, UiController& ui) const {
        if (screen == "settings") {
            ui.UISetting->Open();
        } else if (screen == "win") {
            ui.UiMainLobby->Show(false, true);
            ui.OpenUiWin(137);
        } else if (screen == "lose") {
            ui.UiMainLobby->Show(false, true);
            ui.OpenUiLose();
        } else if (screen == "reward") {
            ui.UiMainLobby->Show(false, true);
            ui.OpenPopupReward(FirstReward(gm), TypeDialogReward::END_GAME);
        } else if (screen == "chest") {
            ui.UiMainLobby->Show(false, true);
            // Asks for the difference to 3 keys: with 1 key held it adds 2, with 5 it adds -2.
            // This comes before the two chests are clicked.
            gm.Profile()->AddKey(3 - gm.Profile()->GetKey(), "showcase");
            ui.OpenPopupChestKey(FirstReward(gm));
            ui.PopupChestKey->listChest[0]->OnClickBtnChest();
            ui.PopupChestKey->listChest[4]->OnClickBtnChest();
        } else if (screen == "rate") {
            PopupRateGame::Instance()->Show();
            PopupRateGame::Instance()->OnClickStar(4);
        } else if (screen == "wheel") {
            ui.OpenLuckyWheel();
        } else if (screen == "shop") {
            ui.OpenShopCharacter();
        } else if (screen == "dialog") {
            PopupDialogCanvas::Instance()->Show(PopupDialogCanvas::NoVideo);
        } else if (screen == "video") {
            // The win screen's triple gold, its video on screen.
            ui.UiMainLobby->Show(false, true);
            ui.OpenUiWin(137);
            if (auto* ads = BriskoTeam::Sdk::Services::Ads::AdManager::Instance.get()) {
                ads->ShowAdsReward(nullptr, "video_x3_gold_end_game", false);
            }
        }
    }

    bool done = false;
};

} // namespace

void AddScreenShowcase(engine::Scene& scene, const std::string& screen) {
    engine::GameObject::Create("ScreenShowcase", &scene)->AddComponent<ScreenShowcase>()->screen = screen;
}
