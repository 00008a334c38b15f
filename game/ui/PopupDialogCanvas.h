#pragma once
// The one-line message box ("No Video!", "No Internet!") with a close
// button. One per game, made from the "Popup/PopupDialogCanvas" template on
// first use and kept across level loads.
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/Singleton.h"

#include <string>

class PopupDialogCanvas : public Singleton<PopupDialogCanvas> {
public:
    static constexpr SingletonAttribute kSingleton{"Popup/PopupDialogCanvas", true};
    static constexpr const char* NoVideo = "No Video!";
    static constexpr const char* NoInternet = "No Internet!";

    engine::Ref<engine::Text> text;
    engine::Ref<engine::Button> btnClose;

    bool isShow() const { return shown; }
    void Show(const std::string& txt);
    /// Hides the box with the button click.
    void Hide();

protected:
    void OnAwake() override;
    void OnEnable() override;

private:
    bool shown = false;
    bool closeWired = false;
};
