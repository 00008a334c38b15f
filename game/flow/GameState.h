#pragma once
// The game's states; each state of GameFSM has the value as its id.
#include <string_view>

enum class GameState { LOBBY = 0, PRE_START_GAME = 1, REVIVE = 2, IN_GAME = 3, END_GAME = 4, SHOW_ROLE = 5 };

/// "LOBBY", "PRE_START_GAME" …; empty for a value outside the enumeration.
constexpr std::string_view ToString(GameState state) {
    switch (state) {
    case GameState::LOBBY:
        return "LOBBY";
    case GameState::PRE_START_GAME:
        return "PRE_START_GAME";
    case GameState::REVIVE:
        return "REVIVE";
    case GameState::IN_GAME:
        return "IN_GAME";
    case GameState::END_GAME:
        return "END_GAME";
    case GameState::SHOW_ROLE:
        return "SHOW_ROLE";
    }
    return "";
}
