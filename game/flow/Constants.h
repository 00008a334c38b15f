#pragma once
// Named values shared across the game.
struct Constants {
    static constexpr const char* MAIN_JOINSTICK = "Movement"; // the on-screen joystick's name
    static constexpr int GOLD_WIN = 100;
    static constexpr float OVERSPEED_THRESHOLD = 8.0f;
    static constexpr float TIME_PRODUCE_SMOKE_WHEN_MOVING = 2.0f; // seconds
};
