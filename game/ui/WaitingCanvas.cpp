/*
 * Show puts up the overlay with its text, a spinner and a time-out, and Hide takes them all down,
 * whether the caller or the time-out asks for it.
 */
#include "game/ui/WaitingCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/time/Timers.h"

void WaitingCanvas::OnAwake() {
    Init();
    // A Show that came before waking has set shown, and its overlay must stay up.
    if (!shown) {
        Hide();
    }
}

void WaitingCanvas::Show(const std::string& txt, std::function<void()> timeoutAction, float timeout) {
    shown = true;
    // The old time-out goes first, or it could hide the new message early.
    timeOutDisposable.Dispose();
    if (text) {
        text->text = txt;
    }
    gameObject()->SetActive(true);
    if (spinner && !spin.IsActive()) {
        spin = engine::Tweens::DOLocalRotate(spinner->transform(), {0.0f, 0.0f, -360.0f}, 1.0f,
                                             engine::RotateMode::LocalAxisAdd)
                   .SetEase(engine::Ease::Linear)
                   .SetLoops(-1)
                   .SetUpdate(true);
    }
    timeOutDisposable =
        engine::Timers::Once(timeout, engine::Clock::Game, [this, action = std::move(timeoutAction)] {
            Hide();
            if (action) {
                action();
            }
        });
    timeOutDisposable.AddTo(this);
}

void WaitingCanvas::Hide() {
    if (!gameObject()) {
        return;
    }
    gameObject()->SetActive(false);
    shown = false;
    spin.Kill();
    timeOutDisposable.Dispose();
}
