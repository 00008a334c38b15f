#pragma once
// Runs the world in a window: real frame time, render, present. A clear of
// the back buffer runs first each frame; renderers draw in the Render phase.
#include "engine/app/Window.h"
#include "engine/core/World.h"

#include <functional>
#include <string>

namespace engine {

class WindowedDriver {
public:
    WindowedDriver(World& world, Window& window) : world(world), window(window) {}

    /// Runs until the window closes, or `frames` frames when > 0. With a
    /// screenshot path, the last frame is saved as PNG before it is presented
    /// (see screenshotFailed).
    int Run(int frames, const std::string& screenshotPath = {});
    /// True once a screenshot was asked for and could not be written, or the
    /// run ended before its last frame.
    bool screenshotFailed() const { return failedScreenshot; }
    /// Fixed frame time instead of the wall clock (reproducible screenshots); 0 = wall clock.
    float fixedFrameTime = 0.0f;
    std::function<void()> afterFrame;
    void RequestQuit() { quit = true; }

private:
    World& world;
    Window& window;
    bool quit = false;
    bool failedScreenshot = false;
};

} // namespace engine
