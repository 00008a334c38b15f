#pragma once
// A character's role: flags. Computer characters are exactly Hider or Seeker;
// the player has the mode's role plus Manual.
enum class Role : int { NotSet = 0, Hider = 1, Seeker = 2, Manual = 4 };

constexpr Role operator|(Role a, Role b) {
    return static_cast<Role>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr Role operator&(Role a, Role b) {
    return static_cast<Role>(static_cast<int>(a) & static_cast<int>(b));
}
/// True when `role` has every flag of `flags`.
constexpr bool HasFlag(Role role, Role flags) {
    return (role & flags) == flags;
}
