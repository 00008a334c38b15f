#pragma once
// Runs the game's executable in a virtual X display (xvfb-run) and measures
// the screenshot it saves, for the windowed smoke tests.
#include "tests/common/RunCommand.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace smoke {

struct Run {
    int status = -1; // the exit code, or -1 when the game did not exit normally
    std::string output;
};

inline bool XvfbAvailable() {
    return std::system("command -v xvfb-run >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") == 0;
}

/// Runs HS_APP_BINARY with `arguments` in a 540x960 virtual screen.
inline Run RunUnderXvfb(const std::string& arguments) {
    const testutil::CommandRun process = testutil::RunCommand(R"(xvfb-run -a -s "-screen 0 540x960x24" ")" +
                                                              std::string(HS_APP_BINARY) + "\" " + arguments);
    return Run{process.exitCode, process.output};
}

struct ImageStats {
    int width = 0, height = 0;
    size_t colours = 0;         // distinct colours at 5 bits a channel
    double meanLuminance = 0.0; // 0..255
    double luminanceStdDev = 0.0;
    double backgroundShare = 0.0; // share of pixels within 8 of `background` on every channel
    bool loaded = false;
};

/// Reads a PNG and measures it against a background colour.
ImageStats Measure(const std::string& png, const unsigned char background[3]);

} // namespace smoke
