#pragma once
// Stand-in for UICanvas, awaiting its own issue: a screen that is shown or
// hidden; going back hides it.
#include "engine/core/Component.h"

class UICanvas : public engine::Component {
public:
    virtual void Show(bool _isShown, bool isHideMain) {
        isShow = _isShown;
        ++showCalls;
    }
    virtual void OnBackPressed() { Show(false, true); }
    bool IsShow() const { return isShow; }

    int showCalls = 0;

protected:
    bool isShow = false;
};
