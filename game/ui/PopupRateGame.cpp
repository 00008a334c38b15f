/*
 * Keeps the chosen rating in star and acts on it at confirmation. A star click stores the rating
 * and repaints the row; the confirm button calls Hide, which does nothing until star is above 0.
 */
#include "game/ui/PopupRateGame.h"

#include "engine/core/GameObject.h"
#include "game/services/SoundManager.h"
#include "game/ui/StorePage.h"
#include "game/ui/UiButtons.h"

void PopupRateGame::OnAwake() {
    Init();
    // An object that Show has already marked as shown stays visible when it wakes.
    if (!shown) {
        gameObject()->SetActive(false);
    }
}

void PopupRateGame::OnEnable() {
    // With no star buttons set yet it returns without marking itself wired, so a later enabling
    // can still do the wiring.
    if (wired || listBtnStar.empty()) {
        return;
    }
    wired = true;
    ui::OnClick(btnConfirm.get(), this, [this] { Hide(); });
    for (size_t i = 0; i < listBtnStar.size(); ++i) {
        // Ratings count from 1 while the images count from 0: a click on the third star gives 3
        // and fills images 0, 1 and 2.
        const int index = static_cast<int>(i) + 1;
        ui::OnClick(listBtnStar[i].get(), this, [this, index] { OnClickStar(index); });
    }
    for (const auto& image : listImgStar) {
        if (engine::Image* img = image.get()) {
            img->color = StarEmpty;
        }
    }
    star = 0;
}

void PopupRateGame::Show() {
    shown = true;
    gameObject()->SetActive(true);
    gameObject()->transform()->SetAsLastSibling();
}

void PopupRateGame::OnClickStar(int index) {
    star = index;
    for (size_t i = 0; i < listImgStar.size(); ++i) {
        if (engine::Image* img = listImgStar[i].get()) {
            img->color = static_cast<int>(i) < index ? StarFilled : StarEmpty;
        }
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}

void PopupRateGame::Hide() {
    if (star <= 0 || !shown) {
        return;
    }
    if (star == 5) {
        StorePage::Current().Open();
    }
    if (gameObject()) {
        if (SoundManager* sound = SoundManager::Instance()) {
            sound->PlaySoundButton();
        }
        gameObject()->SetActive(false);
        shown = false;
    }
}
