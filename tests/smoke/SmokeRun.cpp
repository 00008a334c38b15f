/*
 * Reduces a screenshot to a few figures in one pass over its pixels, so the tests can judge a
 * frame by thresholds instead of a reference picture.
 */
#include "tests/smoke/SmokeRun.h"

#define STB_IMAGE_IMPLEMENTATION
#include <algorithm>
#include <cmath>
#include <set>
#include <stb_image.h>

namespace smoke {

ImageStats Measure(const std::string& png, const unsigned char background[3]) {
    ImageStats stats;
    int channels = 0;
    // The final 3 forces RGB output whatever the PNG holds, which the `i * 3` stride below relies
    // on.
    unsigned char* pixels = stbi_load(png.c_str(), &stats.width, &stats.height, &channels, 3);
    if (!pixels) {
        return stats;
    }
    stats.loaded = true;
    std::set<int> colours;
    double sum = 0, sumSq = 0;
    size_t onBackground = 0;
    const size_t count = static_cast<size_t>(stats.width) * static_cast<size_t>(stats.height);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = pixels + i * 3;
        // Packs the top five bits of each channel into one key: 135, 194, 235 gives 16, 24, 29,
        // hence 17181.
        colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        sum += lum;
        sumSq += lum * lum;
        bool near = true;
        for (int c = 0; c < 3; ++c) {
            near = near && std::abs(int{p[c]} - int{background[c]}) <= 8;
        }
        onBackground += near ? 1 : 0;
    }
    stbi_image_free(pixels);
    stats.colours = colours.size();
    stats.meanLuminance = sum / static_cast<double>(count);
    // Mean of squares minus squared mean; rounding can push a flat frame's variance below zero,
    // and the clamp keeps sqrt from returning NaN.
    stats.luminanceStdDev = std::sqrt(
        std::max(0.0, sumSq / static_cast<double>(count) - stats.meanLuminance * stats.meanLuminance));
    stats.backgroundShare = static_cast<double>(onBackground) / static_cast<double>(count);
    return stats;
}

} // namespace smoke
