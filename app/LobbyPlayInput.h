#pragma once
// Starts the match from the lobby on a tap, a left click, Space or Enter, as
// the lobby's play button will once the lobby screen exists; so a person can
// play from the window alone. Does nothing outside the lobby.
#include "engine/core/Component.h"

class LobbyPlayInput : public engine::Component {
protected:
    void Update() override;
};

/// A tap, a left click, Space or Enter went down this frame.
bool ScreenTapped();
