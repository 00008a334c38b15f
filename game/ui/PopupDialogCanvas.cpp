#include "game/ui/PopupDialogCanvas.h"

#include "engine/core/GameObject.h"
#include "game/services/SoundManager.h"

void PopupDialogCanvas::OnAwake() {
    Init();
    if (!shown) {
        gameObject()->SetActive(false); // made hidden, without the click a closing makes
    }
}

// Wired on the first showing with a button set (the template sets it after
// the component wakes), so a click in the frame it opens already closes it.
void PopupDialogCanvas::OnEnable() {
    if (btnClose && !closeWired) {
        closeWired = true;
        btnClose->onClick.Subscribe(this, [this] { Hide(); });
    }
}

void PopupDialogCanvas::Show(const std::string& txt) {
    shown = true;
    if (text) {
        text->text = txt;
    }
    gameObject()->SetActive(true);
}

void PopupDialogCanvas::Hide() {
    if (!gameObject()) {
        return;
    }
    gameObject()->SetActive(false);
    shown = false;
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlaySoundButton();
    }
}
