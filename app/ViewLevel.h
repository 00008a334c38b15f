#pragma once
// The level viewer (hideandseek --view-level N): level N with characters in
// every skin, hat and pet playing each animation, every pickup, and one
// character driven by the keyboard (WASD / arrows) with the follow camera.
#include <string>

struct ViewOptions {
    int frames = 0;         // 0: until the window closes
    std::string screenshot; // PNG of the last frame (needs frames)
    float frameTime = 0.0f; // > 0: fixed step instead of the clock (reproducible runs)
    int width = 540;        // logical window size
    int height = 960;
};

/// Runs the viewer in a window; prints the render counters when it ends. Returns the exit code.
int RunViewLevel(int level, const ViewOptions& options);
