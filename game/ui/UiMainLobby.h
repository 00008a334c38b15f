#pragma once
// Stand-in for UiMainLobby, awaiting its own issue.
#include "game/ui/UICanvas.h"

class UiMainLobby : public UICanvas {
public:
    /// Opens the lobby screen (when the lobby camera move ends).
    void ActiveMainLobby() { Show(true, true); }
};
