// Plays the game itself in a virtual X display: its window must show the
// level (not only the clear colour), a --window-size is honoured, sound
// probing stays quiet without a sound card, and a screenshot that cannot be
// written fails the run.
#include "tests/smoke/SmokeRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The colour the window is cleared to before anything is drawn.
constexpr unsigned char kClearColour[3] = {135, 194, 235};

struct SaveFolder {
    std::filesystem::path path;
    explicit SaveFolder(const char* name) : path(std::filesystem::path(HS_TEST_BINARY_DIR) / name) {
        std::filesystem::remove_all(path);
    }
    ~SaveFolder() { std::filesystem::remove_all(path); }
};

TEST(GameWindowSmoke, TheLobbyWindowShowsTheLevel) {
    ASSERT_TRUE(smoke::XvfbAvailable()) << "xvfb-run / Xvfb not found: install the xvfb package";
    const SaveFolder save("game-window-save");
    const std::string png = std::string(HS_TEST_BINARY_DIR) + "/game-window.png";
    std::filesystem::remove(png);
    const smoke::Run run =
        smoke::RunUnderXvfb("--frames 120 --frame-time 0.016667 --window-size 432x768 --data-dir \"" +
                            save.path.string() + "\" --screenshot \"" + png + "\"");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;

    const smoke::ImageStats image = smoke::Measure(png, kClearColour);
    ASSERT_TRUE(image.loaded) << "no screenshot at " << png << "\n" << run.output;
    EXPECT_EQ(image.width, 432);
    EXPECT_EQ(image.height, 768);
    // Floor, walls, trees and pickups: textured surfaces in many shades over most of the window.
    EXPECT_GE(image.colours, 200u) << "too few colours: a blank or flat frame";
    EXPECT_GT(image.luminanceStdDev, 8.0) << "a uniform frame";
    EXPECT_LT(image.backgroundShare, 0.5) << "mostly the clear colour: the level is not in view";
}

TEST(GameWindowSmoke, AScreenshotThatCannotBeWrittenFailsTheRun) {
    ASSERT_TRUE(smoke::XvfbAvailable()) << "xvfb-run / Xvfb not found: install the xvfb package";
    const SaveFolder save("game-window-unwritable-save");
    const smoke::Run run =
        smoke::RunUnderXvfb("--frames 3 --frame-time 0.016667 --data-dir \"" + save.path.string() +
                            "\" --screenshot /nonexistent-folder/shot.png");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Could not write the screenshot /nonexistent-folder/shot.png"),
              std::string::npos)
        << run.output;
}

} // namespace
