/*
 * Checks that pixel row 0 is the top of the picture, near v = 1, and that coordinates outside 0 to
 * 1 wrap.
 */
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Texture2D, PicturesAreUprightInTextureSpace) {
    Texture2D t(2, 2, Color::black());
    t.SetPixel(0, 0, Color::white()); // top-left pixel
    EXPECT_EQ(t.Sample(0.1f, 0.9f), Color::white());
    EXPECT_EQ(t.Sample(0.1f, 0.1f), Color::black());
    EXPECT_EQ(t.Sample(1.1f, 1.9f), Color::white()); // wraps
}

} // namespace
