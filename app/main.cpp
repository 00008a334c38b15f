// hideandseek: the game's entry point. Parses the command line, builds the
// world with its boot scene and runs it headless or in a window.
#include "app/CommandLine.h"
#include "app/GameBoot.h"
#include "app/GameSession.h"
#include "app/ScreenShowcase.h"
#include "app/ValidateLevels.h"
#include "app/ViewLevel.h"
#include "app/WindowedGame.h"
#include "app/WindowedSystems.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/app/WindowedDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/time/Random.h"
#include "engine/time/Time.h"
#include "game/autoplay/AutoplayRun.h"
#include "game/autoplay/BalanceReport.h"
#include "game/autoplay/Replay.h"
#include "game/ui/StorePage.h"

#include <SDL.h>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* kHeadlessHint = "Run it headless instead:  tools/play --headless --frames 600\n";

const char* ModeText(GameMode mode) {
    return mode == GameMode::HIDE ? "HIDE" : mode == GameMode::SEEK ? "SEEK" : "NONE";
}

const char* ResultText(LevelResult result) {
    return result == LevelResult::Win ? "WIN" : result == LevelResult::Lose ? "LOSE" : "NONE";
}

// Frames a bot run may take before it counts as stuck: five minutes of game
// time a match, well beyond any level's play time and the screens around it.
int FrameBudget(const CommandLine& cl, int matches) {
    // Computed as a double so that a huge match count is clamped below instead of overflowing an
    // int. At a frame time of 1/60 s one match gets 300 * 60 = 18000 frames, and two get 36000.
    const double frames = 300.0 / cl.frameTime * matches;
    return frames >= INT_MAX ? INT_MAX : static_cast<int>(frames);
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // The flush pushes buffered bytes out before the state is read, so a failed write shows up
    // here as well as a failed open.
    return static_cast<bool>(out.flush());
}

// Plays one run from window to exit code: 3 when no display or window is to be had, 1 when an
// error was logged or the screenshot failed, else 0. `replay` is null for a normal game; otherwise
// it must outlive the call, because the autoplay settings keep the pointer.
int RunGame(const CommandLine& cl, const Replay* replay) {
    if (!cl.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "hideandseek: no display found (DISPLAY is not set).\n%s", kHeadlessHint);
        return 3;
    }
    // Nobody is at the controls: AutoplayRun drives the game, the store opener stays unset and
    // progress is stored only if a data directory was named.
    const bool unattended = cl.autoplay || replay;
    // A replay is made and played at one fixed frame time, window or not.
    const float frameTime = replay ? replay->frameTime : cl.frameTime;
    // Matters only with a window; the headless driver is handed frameTime in every case.
    const bool fixedTime = cl.fixedFrameTime || replay || !cl.record.empty();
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
    // The audio preference above has to be in place before this call.
    engine::World& world = session.CreateWorld();
    if (!unattended || !cl.dataDir.empty()) {
        session.OpenStore(cl.dataDir); // the bot keeps its progress in memory unless told where
    }
    // A replay's own seed beats the one on the command line, which beats the default.
    const unsigned long long seed =
        replay ? replay->seed : cl.seed.value_or(engine::RandomGenerator::defaultSeed);
    // A plain run leaves the random generator as it is, though `seed` still holds the default for
    // the autoplay settings and the report.
    if (cl.seed || replay || !cl.record.empty()) {
        engine::Random::InitState(seed);
    }
    StorePage& store = world.Service<StorePage>();
    if (!cl.storeUrl.empty()) {
        store.url = cl.storeUrl;
    }
    if (!cl.headless && !unattended) {
        // SDL_OpenURL returns 0 on success, hence the comparison.
        store.opener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    }
    GameBootOptions boot;
    boot.trace = cl.trace;
    boot.tapPlayAt = cl.tapPlayAt;
    // The bot does not tap ads yet: in its runs a shown ad closes itself when its countdown ends.
    boot.ads = AdSettingsForRun(cl.adsSettings, {cl.adsOffline, cl.adsNoFill, cl.adsNoVideo, cl.adsAutoClose},
                                cl.headless);
    // The scenes must be registered before scene 0, the boot scene, can be loaded by its index.
    RegisterGameScenes(world, boot);
    engine::Scene* bootScene = world.LoadScene(0);
    if (bootScene && !cl.openScreen.empty()) {
        AddScreenShowcase(*bootScene, cl.openScreen);
    }

    // Declared before `run`, which holds a pointer to it through the settings, so it is destroyed
    // after `run`.
    Replay recording;
    std::unique_ptr<AutoplayRun> run;
    int budget = cl.frames;
    if (unattended) {
        AutoplaySettings settings;
        settings.matches = cl.matches;
        settings.balance = cl.balance;
        settings.replay = replay;
        settings.seed = seed;
        // The seed, frame time and level checksums are stored up front because playback needs the
        // same three: main refuses a replay whose checksums no longer match.
        if (!cl.record.empty()) {
            recording.seed = seed;
            recording.frameTime = frameTime;
            recording.levels = LevelChecksums(engine::ContentPath("levels"));
            settings.record = &recording;
        }
        run = std::make_unique<AutoplayRun>(settings);
        run->onMatchEnd = [](const MatchRecord& m) {
            char line[256];
            // snprintf cuts the line at 255 characters, so a very long reason shortens the log
            // line and can't overrun the buffer.
            std::snprintf(line, sizeof line,
                          "[autoplay] match=%d level=%d mode=%s result=%s reason=%s time=%.1f catches=%d "
                          "pickups=%d chased=%.1f",
                          m.number, m.level, ModeText(m.mode), ResultText(m.result),
                          m.reason.empty() ? "none" : m.reason.c_str(), m.seconds, m.catches, m.pickups,
                          m.chasedSeconds);
            engine::Log::Info(line);
        };
        if (budget <= 0) {
            // The boot scene is in the build list too, so one is taken off to get the number of
            // levels.
            const int levels = world.sceneCountInBuildSettings() - 1;
            // A replay gets one frame per recorded input. A balance run over 10 levels with 3
            // matches per case gets the frames of 2 * 10 * 3 = 60 matches.
            budget = replay       ? static_cast<int>(replay->inputs.size())
                     : cl.balance ? FrameBudget(cl, 2 * levels * cl.matches)
                                  : FrameBudget(cl, cl.matches);
        }
    }
    // Taken after the boot scene has loaded, so the wall time covers the frames but not the setup.
    // A steady clock isn't moved by changes to the system time.
    const auto started = std::chrono::steady_clock::now();
    int frames = 0;
    bool screenshotFailed = false;
    if (cl.headless) {
        engine::HeadlessDriver driver(world, frameTime);
        if (run) {
            // Finished is asked right after AfterFrame, so the quit request goes out in the same
            // frame that ends the run. The captured references stay valid because `run` and
            // `driver` both outlive driver.Run.
            driver.afterFrame = [&] {
                run->AfterFrame(engine::Time::deltaTime());
                if (run->Finished()) {
                    driver.RequestQuit();
                }
            };
        }
        // There is no window to close here, so a run without a frame count needs a limit of its
        // own.
        frames = driver.Run(budget > 0 ? budget : 600);
        engine::Log::Info("Headless run: " + RunSummary(frames));
    } else {
        AttachWindowedGame(world, *session.window());
        if (replay || !cl.record.empty()) {
            // Has to follow AttachWindowedGame, which sets this flag to false.
            world.deterministicLoads = true; // a level takes the same frames to load as when recorded
        }
        engine::WindowedDriver driver(world, *session.window());
        if (fixedTime) {
            driver.fixedFrameTime = frameTime;
        }
        if (run) {
            driver.afterFrame = [&] {
                run->AfterFrame(engine::Time::deltaTime());
                if (run->Finished()) {
                    driver.RequestQuit();
                }
            };
        }
        frames = driver.Run(budget, cl.screenshot);
        screenshotFailed = driver.screenshotFailed();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (run) {
        // Stopping at the user's --frames, or at a closed window, is not a fault; running out of the budget
        // is.
        if (!run->Finished() && cl.frames <= 0 && frames >= budget) {
            // Logging this as an error also makes the function return 1, through the error count
            // checked at the end.
            engine::Log::Error(
                engine::Format("Autoplay stopped after {0} frames with {1} of its matches decided", frames,
                               run->Stats().Decided()));
        }
        const double simulated = engine::Time::time();
        if (!cl.record.empty()) {
            std::string error;
            // Saved even when the run stopped early, with the inputs gathered up to then.
            if (!recording.Save(cl.record, &error)) {
                engine::Log::Error("The replay was not saved: " + error);
            } else {
                std::printf("Recorded %zu frames to %s\n", recording.inputs.size(), cl.record.c_str());
            }
        }
        int wins = 0;
        for (const MatchRecord& m : run->Stats().Matches()) {
            wins += m.result == LevelResult::Win ? 1 : 0;
        }
        // 3600 s of game time in 12 s prints as 300x; a wall time of zero prints 0x instead of
        // dividing by it.
        std::printf("Autoplay: %d matches decided, %d won; %.1f s of game time in %.2f s (%.0fx real time)\n",
                    run->Stats().Decided(), wins, simulated, wall, wall > 0 ? simulated / wall : 0.0);
        if (cl.balance) {
            BalanceRunInfo info;
            info.seed = seed;
            info.matchesPerCase = cl.matches;
            info.simulatedSeconds = simulated;
            info.wallSeconds = wall;
            const std::vector<BalanceRow> rows = SummariseBalance(run->Stats().Matches());
            // The table goes to stdout for reading, while the same rows are written as JSON to the
            // report path.
            std::fputs(BalanceTable(rows, info).c_str(), stdout);
            if (!WriteText(cl.report, BalanceJson(rows, info))) {
                engine::Log::Error("The balance report could not be written to " + cl.report);
            } else {
                std::printf("Balance report written to %s\n", cl.report.c_str());
            }
        }
    }
    // An error logged anywhere during the run turns the exit code to 1, even if the game carried
    // on after it.
    return screenshotFailed || engine::Log::ErrorCount() > 0 ? 1 : 0;
}
} // namespace

// Picks one mode and returns its exit code. The checks run in a fixed order (help, level
// validation, level viewer, replay, game), so the first that applies wins and later options are
// ignored. Bad arguments return 2, an unreadable replay 4 and a replay made with other level files
// 5.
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
        // Zero tells the viewer to follow the clock; a step is passed on only when the user asked
        // for a fixed one.
        view.frameTime = cl.fixedFrameTime ? cl.frameTime : 0.0f;
        view.width = cl.windowWidth;
        view.height = cl.windowHeight;
        return RunViewLevel(cl.viewLevel, view);
    }
    if (cl.replay.empty()) {
        return RunGame(cl, nullptr);
    }
    Replay replay;
    if (!Replay::Load(cl.replay, &replay, &error)) {
        std::fprintf(stderr, "hideandseek: not a usable replay: %s\n", error.c_str());
        return 4;
    }
    // An empty result means that the level files match; otherwise the text says what differs and
    // goes into the message.
    const std::string changed = replay.LevelsDiffer(LevelChecksums(engine::ContentPath("levels")));
    if (!changed.empty()) {
        std::fprintf(stderr,
                     "hideandseek: %s was recorded with other level files (%s); it would not play the same "
                     "and is not played\n",
                     cl.replay.c_str(), changed.c_str());
        return 5;
    }
    // `replay` lives in main's frame, so the pointer stays good for the whole run.
    return RunGame(cl, &replay);
}
