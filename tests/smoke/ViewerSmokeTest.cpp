// Plays the level viewer in a virtual X display (xvfb-run) for 120 fixed-time
// frames and checks that the saved frame shows a real picture (many colours,
// real contrast) and that no frame needed more than 100 draw calls.
#define STB_IMAGE_IMPLEMENTATION
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <stb_image.h>
#include <string>

namespace {

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        *status = -1;
        return out;
    }
    char buf[512];
    while (fgets(buf, sizeof(buf), pipe)) {
        out += buf;
    }
    *status = pclose(pipe);
    return out;
}

TEST(ViewerSmoke, RendersARealFrameWithinTheDrawCallBudget) {
    ASSERT_TRUE(OnPath("xvfb-run") && OnPath("Xvfb"))
        << "xvfb-run / Xvfb not found: install the xvfb package (tools/bootstrap does) to run the windowed "
           "smoke test";
    const std::string png = std::string(HS_TEST_BINARY_DIR) + "/viewer-smoke.png";
    std::filesystem::remove(png);
    const std::string command = R"(xvfb-run -a -s "-screen 0 540x960x24" ")" + std::string(HS_APP_BINARY) +
                                "\" --view-level 1 --frames 120 --frame-time 0.016667 --screenshot \"" + png +
                                "\" 2>&1";
    int status = 0;
    const std::string output = RunCommand(command, &status);
    ASSERT_EQ(status, 0)
        << "the viewer failed under Xvfb (no GL 3.3? Mesa's libgl1-mesa-dri provides llvmpipe):\n"
        << output;

    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("maxDrawCalls=(\\d+)"))) << output;
    const int maxDrawCalls = std::stoi(m[1]);
    EXPECT_GT(maxDrawCalls, 0);
    EXPECT_LE(maxDrawCalls, 100) << output;

    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr) << "no screenshot at " << png << "\n" << output;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    std::set<int> colours;
    double sum = 0, sumSq = 0;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 3;
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += lum;
        sumSq += lum * lum;
    }
    stbi_image_free(pixels);
    const double mean = sum / static_cast<double>(count);
    const double stddev = std::sqrt(std::max(0.0, sumSq / static_cast<double>(count) - mean * mean));
    EXPECT_GE(colours.size(), 200u) << "too few colours: a blank or flat frame";
    EXPECT_GT(stddev, 12.0) << "too little contrast: a uniform frame";
    EXPECT_GT(mean, 20.0) << "a black frame";
}

} // namespace
