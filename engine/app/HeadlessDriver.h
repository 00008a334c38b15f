#pragma once
// Runs the world with no window: fixed frame time, no rendering, no display.
#include "engine/core/World.h"

#include <functional>

namespace engine {

class HeadlessDriver {
public:
    explicit HeadlessDriver(World& world, float frameTime = 1.0f / 60.0f)
        : world(world), frameTime(frameTime) {}

    /// Steps `frames` frames (or until RequestQuit). Returns the number of frames run.
    int Run(int frames);
    void RequestQuit() { quit = true; }
    float FrameTime() const { return frameTime; }
    /// Called after each frame (tests, the bot).
    std::function<void()> afterFrame;
    /// Nothing draws a headless frame, so by default animators advance their
    /// states and parameters but write no bone poses (no game logic reads them).
    bool writeBonePoses = false;

private:
    World& world;
    float frameTime;
    bool quit = false;
};

} // namespace engine
