#include "game/ui/PopupDialogCanvas.h"

#include "engine/core/GameObject.h"
#include "game/ui/UiSounds.h"

void PopupDialogCanvas::OnAwake() {
    Init();
    if (!shown) {
        Hide();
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
    ui_sounds::Button();
}
