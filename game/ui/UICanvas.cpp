/*
 * Opens and closes a screen by driving its canvas group and two tweens from one flag. Show flips
 * isShow first and stops both tweens, then either activates the object and fades it in, or cuts
 * off input and fades it out towards FinishClose, which deactivates or destroys it. Callbacks
 * queued for opening and closing are taken from the back, one per change of state. The group and
 * the rectangle are found on demand, so Show does not depend on Awake having run.
 */
#include "game/ui/UICanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void UICanvas::Awake() {
    Group();
}

engine::CanvasGroup* UICanvas::Group() {
    if (!group) {
        group = GetComponent<engine::CanvasGroup>();
        if (!group) {
            group = gameObject()->AddComponent<engine::CanvasGroup>();
        }
    }
    return group.get();
}

engine::RectTransform* UICanvas::Rect() {
    if (!_rect) {
        _rect = GetComponent<engine::RectTransform>();
    }
    return _rect.get();
}

void UICanvas::SetActionOpen(std::function<void()> _action) {
    _actionOpen.push_back(std::move(_action));
}

void UICanvas::SetActionClose(std::function<void()> _action) {
    _actionClose.push_back(std::move(_action));
}

namespace {
// The callback is moved out and popped before it runs, so it may push another one or show the
// screen again without disturbing the list it came from.
void RunLast(std::vector<std::function<void()>>& actions) {
    if (actions.empty()) {
        return;
    }
    std::function<void()> action = std::move(actions.back());
    actions.pop_back();
    if (action) {
        action();
    }
}
} // namespace

void UICanvas::Show(bool _isShown, bool isHideMain) {
    (void)isHideMain;
    // The screen is already in this state: no callback is spent and no fade restarts, and a
    // repeated open only raises it.
    if (_isShown == isShow) {
        if (_isShown && isAutoSetSortingLayer && Rect()) {
            Rect()->SetAsLastSibling();
        }
        return;
    }
    isShow = _isShown;
    engine::CanvasGroup* g = Group();
    // A closing fade left running would end in FinishClose and hide a screen that was just opened
    // again.
    fade.Kill();
    pop.Kill();
    if (_isShown) {
        if (isAutoSetSortingLayer && Rect()) {
            Rect()->SetAsLastSibling();
        }
        g->blocksRaycasts = true;
        g->interactable = true;
        gameObject()->SetActive(true);
        if (animationTime > 0.0f) {
            g->alpha = 0.0f;
            fade = engine::Tweens::DOFade(
                       gameObject(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f,
                       animationTime)
                       .SetUpdate(true);
            if (engine::RectTransform* box = panel.get()) {
                box->transform()->SetLocalScale({0.8f, 0.8f, 1.0f});
                pop = engine::Tweens::DOScale(box->transform(), 1.0f, animationTime)
                          .SetEase(engine::Ease::OutBack)
                          .SetUpdate(true);
            }
        } else {
            g->alpha = 1.0f;
        }
        RunLast(_actionOpen);
        return;
    }
    // Closed at once for the game (no pointer, no buttons); hidden when the fade ends.
    g->blocksRaycasts = false;
    g->interactable = false;
    // The pop may have been killed midway, so the box returns to full size before the fade out.
    if (engine::RectTransform* box = panel.get()) {
        box->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
    }
    RunLast(_actionClose);
    if (isShow) {
        return; // the close callback opened the screen again
    }
    // An object that is inactive in the hierarchy gets no fade and is finished at once.
    if (animationTime > 0.0f && gameObject()->activeInHierarchy()) {
        fade =
            engine::Tweens::DOFade(
                gameObject(), [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.0f, animationTime)
                .SetUpdate(true)
                .OnComplete([this] { FinishClose(); });
    } else {
        FinishClose();
    }
}

void UICanvas::FinishClose() {
    if (isDisableWhenClosed) {
        gameObject()->SetActive(false);
    } else if (isDestroyWhenClosed) {
        engine::Object::Destroy(gameObject());
    } else {
        gameObject()->SetActive(false);
    }
}

void UICanvas::OnBackPressed() {
    Show(false, true);
}

// Wired on the first opening with a background set, so a tap in the frame it
// opens already closes it.
void UICanvasPopup::OnEnable() {
    if (btnBG && !bgWired) {
        bgWired = true;
        btnBG->onClick.Subscribe(this, [this] { OnClickBG(); });
    }
}
