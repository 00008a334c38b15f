// hideandseek: the game's entry point. Parses the command line, builds the
// world with its boot scene and runs it headless or in a window.
#include "app/CommandLine.h"
#include "app/GameBoot.h"
#include "app/GameSession.h"
#include "app/ValidateLevels.h"
#include "app/ViewLevel.h"
#include "app/WindowedGame.h"
#include "app/WindowedSystems.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowedDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Random.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr const char* kHeadlessHint = "Run it headless instead:  tools/play --headless --frames 600\n";

int RunGame(const CommandLine& cl) {
    if (!cl.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "hideandseek: no display found (DISPLAY is not set).\n%s", kHeadlessHint);
        return 3;
    }
    GameSession session;
    if (!cl.headless) {
        std::string error;
        engine::WindowSettings settings;
        settings.width = cl.windowWidth;
        settings.height = cl.windowHeight;
        if (!session.OpenWindow(settings, &error)) {
            std::fprintf(stderr, "hideandseek: %s\n%s", error.c_str(), kHeadlessHint);
            return 3;
        }
        PrepareWindowedAudio();
    }
    engine::World& world = session.CreateWorld();
    session.OpenStore(cl.dataDir);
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
        engine::Log::Info("Headless run: " + RunSummary(frames));
        return engine::Log::ErrorCount() == 0 ? 0 : 1;
    }

    AttachWindowedGame(world, *session.window());
    engine::WindowedDriver driver(world, *session.window());
    if (cl.fixedFrameTime) {
        driver.fixedFrameTime = cl.frameTime;
    }
    driver.Run(cl.frames, cl.screenshot);
    return driver.screenshotFailed() || engine::Log::ErrorCount() > 0 ? 1 : 0;
}
} // namespace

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
        view.width = cl.windowWidth;
        view.height = cl.windowHeight;
        return RunViewLevel(cl.viewLevel, view);
    }
    return RunGame(cl);
}
