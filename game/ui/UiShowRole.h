#pragma once
// The full-screen role reveal shown before each match: the hider decorations
// in hide mode, the seeker ones in seek mode (two parallel lists).
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/ui/UICanvas.h"

#include <vector>

class UiShowRole : public UICanvas {
public:
    std::vector<engine::Ref<engine::GameObject>> listObjCrew;
    std::vector<engine::Ref<engine::GameObject>> listObjImposter;

    UiShowRole() {
        isDisableWhenClosed = true;
        isAutoSetSortingLayer = true;
    }
    void Show(bool _isShown, bool isHideMain) override;
    /// Shows the decorations of the current mode's role.
    void Init();
};
