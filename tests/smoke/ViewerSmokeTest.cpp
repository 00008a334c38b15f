// Plays the level viewer in a virtual X display (xvfb-run) for 120 fixed-time
// frames and checks that the saved frame shows a real picture (many colours,
// real contrast) and that no frame needed more than 100 draw calls.
#include "tests/smoke/SmokeRun.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

TEST(ViewerSmoke, RendersARealFrameWithinTheDrawCallBudget) {
    ASSERT_TRUE(smoke::XvfbAvailable())
        << "xvfb-run / Xvfb not found: install the xvfb package (tools/bootstrap does) to run the windowed "
           "smoke test";
    const std::string png = std::string(HS_TEST_BINARY_DIR) + "/viewer-smoke.png";
    std::filesystem::remove(png);
    const smoke::Run run =
        smoke::RunUnderXvfb("--view-level 1 --frames 120 --frame-time 0.016667 --screenshot \"" + png + "\"");
    ASSERT_EQ(run.status, 0)
        << "the viewer failed under Xvfb (no GL 3.3? Mesa's libgl1-mesa-dri provides llvmpipe):\n"
        << run.output;

    std::smatch m;
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex("maxDrawCalls=(\\d+)"))) << run.output;
    const int maxDrawCalls = std::stoi(m[1]);
    EXPECT_GT(maxDrawCalls, 0);
    EXPECT_LE(maxDrawCalls, 100) << run.output;

    const unsigned char black[3] = {0, 0, 0};
    const smoke::ImageStats image = smoke::Measure(png, black);
    ASSERT_TRUE(image.loaded) << "no screenshot at " << png << "\n" << run.output;
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    EXPECT_GE(image.colours, 200u) << "too few colours: a blank or flat frame";
    EXPECT_GT(image.luminanceStdDev, 12.0) << "too little contrast: a uniform frame";
    EXPECT_GT(image.meanLuminance, 20.0) << "a black frame";
}

} // namespace
