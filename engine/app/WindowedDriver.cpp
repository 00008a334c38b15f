/*
 * Advances the world one frame per loop pass: pump events, measure the time step, clear, step the
 * world, run the hook, swap. The loop ends on a quit request, a closed window or the frame limit,
 * and the return value counts the steps completed.
 */
#include "engine/app/WindowedDriver.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

int WindowedDriver::Run(int frames, const std::string& screenshotPath) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int run = 0;
    bool saved = false;
    while (!quit && (frames <= 0 || run < frames)) {
        if (!window.PumpEvents()) {
            break;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = static_cast<float>(static_cast<double>(now - last) / freq);
        last = now;
        if (fixedFrameTime > 0.0f) {
            dt = fixedFrameTime;
        }
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
        glClearColor(0.53f, 0.76f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        world.Step(dt);
        ++run;
        if (afterFrame) {
            afterFrame();
        }
        // Must come before the swap, because the back buffer's contents are undefined afterwards.
        if (!screenshotPath.empty() && frames > 0 && run == frames) {
            saved = window.SaveScreenshot(screenshotPath);
        }
        window.SwapBuffers();
    }
    failedScreenshot = !screenshotPath.empty() && !saved;
    return run;
}

} // namespace engine
