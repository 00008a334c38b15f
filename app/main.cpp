// hideandseek: the game's entry point. Parses the command line, builds the
// world with its boot scene and runs it headless or in a window.
#include "app/CommandLine.h"
#include "app/GameBoot.h"
#include "app/ValidateLevels.h"
#include "app/ViewLevel.h"
#include "app/WindowedGame.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/Window.h"
#include "engine/app/WindowedDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/time/Random.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = CommandLine::Parse(args, &error);
    if (!parsed) {
        std::fprintf(stderr, "hideandseek: %s\n\n%s", error.c_str(), CommandLine::Usage().c_str());
        return 2;
    }
    const CommandLine& cl = *parsed;
    if (cl.help) {
        std::fputs(CommandLine::Usage().c_str(), stdout);
        return 0;
    }
    if (cl.validateLevels) {
        return RunValidateLevels();
    }

    if (cl.viewLevel > 0) {
        ViewOptions view;
        view.frames = cl.frames;
        view.screenshot = cl.screenshot;
        view.frameTime = cl.fixedFrameTime ? cl.frameTime : 0.0f;
        return RunViewLevel(cl.viewLevel, view);
    }

    if (!cl.headless) {
        PrepareWindowedAudio();
    }
    engine::World world;
    OpenPlayerStore(cl.dataDir);
    if (cl.seed) {
        engine::Random::InitState(*cl.seed);
    }
    GameBootOptions boot;
    boot.trace = cl.trace;
    boot.tapPlayAt = cl.tapPlayAt;
    RegisterGameScenes(world, boot);
    world.LoadScene(0);

    if (cl.headless) {
        engine::HeadlessDriver driver(world, cl.frameTime);
        const int frames = driver.Run(cl.frames > 0 ? cl.frames : 600);
        engine::Log::Info(engine::Format("Ran {0} frames headless", frames));
        return engine::Log::ErrorCount() == 0 ? 0 : 1;
    }

    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "hideandseek: no display found (DISPLAY is not set).\n"
                             "Run it headless instead:  hideandseek --headless --frames 600\n");
        return 3;
    }
    auto window = engine::Window::Open({}, &error);
    if (!window) {
        std::fprintf(stderr, "hideandseek: %s\nRun it headless instead:  hideandseek --headless\n",
                     error.c_str());
        return 3;
    }
    AttachWindowedGame(world, *window);
    engine::WindowedDriver driver(world, *window);
    if (cl.fixedFrameTime) {
        driver.fixedFrameTime = cl.frameTime;
    }
    driver.Run(cl.frames, cl.screenshot);
    SDL_Quit();
    return 0;
}
