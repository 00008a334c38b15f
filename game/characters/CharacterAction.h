/*
 * Names the animated actions and gives each its fixed text, usable in constant expressions, from
 * which an animator key can be made.
 */
#pragma once
// A character's animated actions; each name is also the animator parameter or state.
#include <string_view>

enum class CharacterAction { Attack = 0, Tremble = 1, Victory = 2, Run = 3, Idle = 4, Die = 5, Action = 6 };

constexpr std::string_view ToString(CharacterAction action) {
    switch (action) {
    case CharacterAction::Attack:
        return "Attack";
    case CharacterAction::Tremble:
        return "Tremble";
    case CharacterAction::Victory:
        return "Victory";
    case CharacterAction::Run:
        return "Run";
    case CharacterAction::Idle:
        return "Idle";
    case CharacterAction::Die:
        return "Die";
    case CharacterAction::Action:
        return "Action";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type.
    return "";
}
