#pragma once
// What the windowed benchmarks measure in: a window showing the shipped game,
// played into a steady match (SteadyMatch.h). Needs a display (under Xvfb:
// xvfb-run -a); without one, or when the match does not start, error() says
// why. The world goes before the window, and SDL with them.
#include "app/WindowedGame.h"
#include "bench/game/SteadyMatch.h"
#include "engine/app/Window.h"
#include "engine/core/World.h"

#include <SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <memory>
#include <string>

namespace bench {

class WindowedMatch {
public:
    WindowedMatch() {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
            error_ = "no display (run under xvfb-run -a)";
            return;
        }
        window_ = engine::Window::Open({}, &error_);
        if (!window_) {
            return;
        }
        world_ = std::make_unique<engine::World>();
        world_->deterministicLoads = false;
        BootForPlay(*world_);
        AttachWindowedGame(*world_, *window_);
        if (!PlayIntoSteadyMatch([this] { PlayedFrame(); })) {
            error_ = "the match did not start";
        }
    }
    ~WindowedMatch() {
        world_.reset();
        window_.reset();
        SDL_Quit();
    }
    WindowedMatch(const WindowedMatch&) = delete;
    WindowedMatch& operator=(const WindowedMatch&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    engine::World& world() { return *world_; }
    engine::Window& window() { return *window_; }

    /// One frame of the world drawn into the back buffer, not yet shown.
    void Frame() {
        glViewport(0, 0, window_->drawableWidth(), window_->drawableHeight());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world_->Step(kFrameTime);
    }
    /// A frame as the game plays it: the window's events, the frame, the swap.
    void PlayedFrame() {
        window_->PumpEvents();
        Frame();
        window_->SwapBuffers();
    }

private:
    std::string error_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::World> world_;
};

} // namespace bench
