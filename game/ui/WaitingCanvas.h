#pragma once
// The busy overlay shown while something is awaited (a rewarded video being
// asked for): it dims the screen, takes every tap, shows a line of text and a
// spinner, and hides itself after a time-out. One per game, made from the
// "Popup/WaitingCanvas" template on first use and kept across level loads.
#include "engine/core/Object.h"
#include "engine/time/Disposable.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/flow/Singleton.h"

#include <functional>
#include <string>

class WaitingCanvas : public Singleton<WaitingCanvas> {
public:
    static constexpr SingletonAttribute kSingleton{"Popup/WaitingCanvas", true};

    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> spinner;

    bool isShow() const { return shown; }
    /// Shows `txt`; after `timeout` seconds of game time the overlay hides and
    /// `timeoutAction` (if any) runs. Showing again replaces the pending time-out.
    void Show(const std::string& txt, std::function<void()> timeoutAction, float timeout);
    void Hide();

protected:
    void OnAwake() override;

private:
    bool shown = false;
    engine::Disposable timeOutDisposable;
    engine::TweenHandle spin;
};
