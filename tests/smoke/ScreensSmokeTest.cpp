// Every screen and popup of the game, opened over the lobby in a portrait
// window under a virtual X display: each screenshot is the window's size and
// shows a real picture (many colours, not one flat tone). The pictures are
// kept in the build folder (screens/NAME.png) for a person to look at.
#include "tests/smoke/SmokeRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr unsigned char kClearColour[3] = {135, 194, 235};

TEST(ScreensSmoke, EveryScreenAndPopupShowsAPictureInAPortraitWindow) {
    ASSERT_TRUE(smoke::XvfbAvailable()) << "xvfb-run / Xvfb not found: install the xvfb package";
    const std::filesystem::path folder = std::filesystem::path(HS_TEST_BINARY_DIR) / "screens";
    std::filesystem::create_directories(folder);
    for (const char* screen : {"lobby", "settings", "win", "lose", "reward", "chest", "rate", "wheel", "shop",
                               "dialog", "video"}) {
        SCOPED_TRACE(screen);
        const std::filesystem::path save = folder / (std::string(screen) + "-save");
        std::filesystem::remove_all(save);
        const std::string png = (folder / (std::string(screen) + ".png")).string();
        std::filesystem::remove(png);
        const smoke::Run run = smoke::RunUnderXvfb("--frames 300 --frame-time 0.016667 --window-size 540x960 "
                                                   "--data-dir \"" +
                                                   save.string() + "\" --open-screen " + screen +
                                                   " --screenshot \"" + png + "\"");
        std::filesystem::remove_all(save);
        ASSERT_EQ(run.status, 0) << run.output;
        const smoke::ImageStats image = smoke::Measure(png, kClearColour);
        ASSERT_TRUE(image.loaded) << "no screenshot at " << png << "\n" << run.output;
        EXPECT_EQ(image.width, 540);
        EXPECT_EQ(image.height, 960);
        EXPECT_GE(image.colours, 100u) << "too few colours: a blank or flat frame";
        EXPECT_GT(image.luminanceStdDev, 8.0) << "a uniform frame";
    }
}

} // namespace
