#pragma once
// The settings popup: music and sound switches (stored, applied to the sound
// manager) and the rate button that opens the store page. While it is open
// the game is paused.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UICanvas.h"

class UISetting : public UICanvas {
public:
    static constexpr const char* On = "开";
    static constexpr const char* Off = "关";

    engine::Ref<engine::Button> btnMusic;
    engine::Ref<engine::Text> txtMusic;
    engine::Ref<engine::Button> btnSound;
    engine::Ref<engine::Text> txtSound;
    engine::Ref<engine::Button> btnRateUs;
    engine::Ref<engine::Button> btnClose;

    UISetting() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }

    void RestoreSettings();
    void ToggleMusic();
    void ToggleSound();
    void Rate();
    /// Opens the popup and pauses the game; nothing when it is open.
    void Open();
    /// Closes the popup and resumes the game; nothing when it is closed.
    void Close();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool wired = false;
};
