#pragma once
// The base of every screen and popup: a full-canvas object that opens and
// closes itself. Opening brings it to the front of its siblings (drawn on top,
// so it takes the pointer wherever it has a background), fades it in and pops
// its panel; closing fades it out and then hides it. A closed screen is
// deactivated, not destroyed, unless asked otherwise. One-shot callbacks wait
// for the next open or close; each open or close runs the last one pushed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
}

class UICanvas : public engine::Component {
public:
    /// Destroy the screen object when it closes.
    bool isDestroyWhenClosed = false;
    /// Deactivate the screen object when it closes (takes precedence).
    bool isDisableWhenClosed = true;
    /// Bring the screen to the front of its siblings when it opens.
    bool isAutoSetSortingLayer = true;
    /// Seconds (real time, so also while the game is paused) of the fade in
    /// and out; 0 opens and closes at once.
    float animationTime = 0.2f;
    /// The part that pops in on open (a popup's box); none: only the fade.
    engine::Ref<engine::RectTransform> panel;

    virtual void Show(bool _isShown, bool isHideMain);
    /// Going back: closes the screen through Show (an override runs).
    virtual void OnBackPressed();
    bool IsShow() const { return isShow; }

    void SetActionOpen(std::function<void()> _action);
    void SetActionClose(std::function<void()> _action);

    /// The screen's rectangle, looked up on first use and again if it went missing.
    engine::RectTransform* Rect();

protected:
    bool isShow = false;

    void Awake() override;

private:
    void FinishClose();
    engine::CanvasGroup* Group();

    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::CanvasGroup> group;
    std::vector<std::function<void()>> _actionOpen;
    std::vector<std::function<void()>> _actionClose;
    engine::TweenHandle fade;
    engine::TweenHandle pop;
};

/// A popup whose full-screen background closes it when tapped.
class UICanvasPopup : public UICanvas {
public:
    engine::Ref<engine::Button> btnBG;

    void OnClickBG() { Show(false, true); }

protected:
    void OnEnable() override;

private:
    bool bgWired = false;
};
