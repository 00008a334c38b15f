// Filled images: the geometry shown for a table of fill amounts.
#include "UiTestScene.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

namespace {
// Numbers taken from a triangle list. Area and bounds are used together: bounds alone would miss a
// hole in the mesh, and area alone would miss a shape in the wrong place.
struct MeshStats {
    float area = 0;
    Rect bounds;
    size_t vertices = 0;
};

MeshStats Measure(const std::vector<UiVertex>& mesh) {
    MeshStats s;
    s.vertices = mesh.size();
    // An empty mesh has no first vertex to start the bounds from, so it returns all zeros.
    if (mesh.empty()) {
        return s;
    }
    float x0 = mesh[0].x, x1 = mesh[0].x, y0 = mesh[0].y, y1 = mesh[0].y;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for a mesh of
    // one vertex.
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const UiVertex &a = mesh[i], &b = mesh[i + 1], &c = mesh[i + 2];
        // Half the absolute cross product, so the winding of a triangle does not matter. For
        // (0,0), (50,0), (50,100) it gives 2500, and two such triangles make the 5000 of a 50 x
        // 100 bar. Overlapping triangles count twice and so show up as too much area.
        s.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    for (const UiVertex& v : mesh) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    s.bounds = {x0, y0, x1 - x0, y1 - y0};
    return s;
}

// Looks for a corner of the shape at a given point, within 0.05 on each axis to allow for
// rounding.
bool HasVertexNear(const std::vector<UiVertex>& mesh, Vector2 p) {
    for (const UiVertex& v : mesh) {
        if (std::fabs(v.x - p.x) < 0.05f && std::fabs(v.y - p.y) < 0.05f) {
            return true;
        }
    }
    return false;
}
} // namespace

TEST(ImageFill, HorizontalAndVerticalFillsCoverTheirShareFromTheOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
        Rect expected; // of a 200 x 100 image at (0, 0)
    };
    using M = Image::FillMethod;
    // The filled side is the amount times the image's side, measured from the origin. A quarter of
    // 200 is 50, which from the right starts at x 150; a tenth of 100 from the top starts at y 90,
    // as y runs upward. The 0.999 row must give 99.9 and not snap to a full image.
    const Case cases[] = {
        {M::Horizontal, Image::Left, 0.25f, {0, 0, 50, 100}},
        {M::Horizontal, Image::Left, 1.0f, {0, 0, 200, 100}},
        {M::Horizontal, Image::Right, 0.25f, {150, 0, 50, 100}},
        {M::Horizontal, Image::Left, 1.7f, {0, 0, 200, 100}}, // clamped
        {M::Vertical, Image::Bottom, 0.5f, {0, 0, 200, 50}},
        {M::Vertical, Image::Top, 0.1f, {0, 90, 200, 10}},
        {M::Vertical, Image::Bottom, 0.999f, {0, 0, 200, 99.9f}},
    };
    for (const Case& c : cases) {
        UiScene ui;
        Image* image = ui.AddImage("Bar", {0, 0, 200, 100});
        image->type = Image::Type::Filled;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        std::vector<UiVertex> mesh;
        image->PopulateMesh(mesh, 1.0f);
        const MeshStats s = Measure(mesh);
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                        << " amount " << c.amount);
        EXPECT_NEAR(s.bounds.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(s.bounds.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(s.bounds.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(s.bounds.height, c.expected.height, 1e-3f);
        // Together with the bounds this shows that the rectangle is filled exactly once, without
        // gaps or overlaps.
        EXPECT_NEAR(s.area, c.expected.width * c.expected.height, 1e-2f);
    }
}

TEST(ImageFill, NothingIsDrawnAtZeroOrBelow) {
    for (Image::FillMethod m :
         {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial360}) {
        UiScene ui;
        Image* image = ui.AddImage("Bar", {0, 0, 200, 100});
        image->type = Image::Type::Filled;
        image->fillMethod = m;
        for (float amount : {0.0f, -0.5f}) {
            image->fillAmount = amount;
            std::vector<UiVertex> mesh;
            image->PopulateMesh(mesh, 1.0f);
            // Zero must give no triangles at all, not triangles without area, and a negative
            // amount is treated as zero.
            EXPECT_TRUE(mesh.empty());
        }
    }
}

TEST(ImageFill, Radial360SweepsFromItsOriginLikeAClockHand) {
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        float areaShare;  // of the 200 x 200 image
        Vector2 sweepEnd; // where the sweep stops, on the edge
        Rect bounds;
    };
    // An amount of 0.0625 is 22.5 degrees. The top edge is 100 from the centre, so the hand meets
    // it 100 * tan(22.5°), about 41.4, to the right of the middle. That triangle holds about 2071
    // of 40000, a share of 0.052 and not 0.0625.
    const float tan22 = std::tan(22.5f * Mathf::Deg2Rad) * 100.0f;
    // Points have y upward, so (200, 200) is the top right corner. An eighth clockwise from the
    // top is the triangle (100,100), (100,200), (200,200), with area 5000 out of 40000. From the
    // bottom, clockwise runs toward the left, so a quarter ends at (0, 100).
    const Case cases[] = {
        {Image::Origin360Top, true, 0.125f, 0.125f, {200, 200}, {100, 100, 100, 100}},
        {Image::Origin360Top, true, 0.25f, 0.25f, {200, 100}, {100, 100, 100, 100}},
        {Image::Origin360Top, true, 0.5f, 0.5f, {100, 0}, {100, 0, 100, 200}},
        {Image::Origin360Top, true, 0.75f, 0.75f, {0, 100}, {0, 0, 200, 200}},
        {Image::Origin360Top, false, 0.25f, 0.25f, {0, 100}, {0, 100, 100, 100}},
        {Image::Origin360Bottom, true, 0.25f, 0.25f, {0, 100}, {0, 0, 100, 100}},
        {Image::Origin360Right, true, 0.25f, 0.25f, {100, 0}, {100, 0, 100, 100}},
        {Image::Origin360Left, true, 0.5f, 0.5f, {200, 100}, {0, 100, 200, 100}},
        // Off the eighths the angle is exact, so the share of a square's area is not.
        {Image::Origin360Top,
         true,
         0.0625f,
         0.5f * tan22 / 100.0f / 4.0f,
         {100 + tan22, 200},
         {100, 100, tan22, 100}},
        {Image::Origin360Top, true, 1.0f, 1.0f, {200, 200}, {0, 0, 200, 200}},
    };
    for (const Case& c : cases) {
        UiScene ui;
        Image* image = ui.AddImage("Clock", {0, 0, 200, 200});
        image->type = Image::Type::Filled;
        image->fillMethod = Image::FillMethod::Radial360;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->fillAmount = c.amount;
        std::vector<UiVertex> mesh;
        image->PopulateMesh(mesh, 1.0f);
        const MeshStats s = Measure(mesh);
        SCOPED_TRACE(testing::Message()
                     << "origin " << c.origin << (c.clockwise ? " cw " : " ccw ") << c.amount);
        EXPECT_NEAR(s.area / (200.0f * 200.0f), c.areaShare, 1e-4f);
        // In the full row the hand is back at the top, so the point checked there is just a corner
        // that the whole square must include.
        EXPECT_TRUE(HasVertexNear(mesh, c.sweepEnd));
        EXPECT_NEAR(s.bounds.x, c.bounds.x, 1e-2f);
        EXPECT_NEAR(s.bounds.y, c.bounds.y, 1e-2f);
        EXPECT_NEAR(s.bounds.width, c.bounds.width, 1e-2f);
        EXPECT_NEAR(s.bounds.height, c.bounds.height, 1e-2f);
    }
}

// On a 400 x 100 image a true 45 degree hand would leave the top edge at (250, 100). The test
// wants the corner (400, 100), so the sweep is worked out as on a square and then stretched with
// the image. The triangle from the centre (200, 50) has area 0.5 * 200 * 50 = 5000, exactly an
// eighth. Method and direction are not set, so this also relies on their defaults being radial and
// clockwise.
TEST(ImageFill, RadialFillOnAWideImageReachesTheCornerAtAnEighth) {
    UiScene ui;
    Image* image = ui.AddImage("Wide", {0, 0, 400, 100});
    image->type = Image::Type::Filled;
    image->fillOrigin = Image::Origin360Top;
    image->fillAmount = 0.125f;
    std::vector<UiVertex> mesh;
    image->PopulateMesh(mesh, 1.0f);
    EXPECT_TRUE(HasVertexNear(mesh, {400, 100}));
    EXPECT_NEAR(Measure(mesh).area, 400.0f * 100.0f / 8.0f, 1e-2f);
}

TEST(ImageSprite, NativeSizeSlicingAndColour) {
    UiScene ui;
    auto texture = Texture::FromPixels(64, 32, {});
    auto sprite = Sprite::Create(texture, {0, 0, 64, 32});
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 8;
    Image* image = ui.AddImage("Panel", {0, 0, 10, 10});
    image->sprite = sprite;
    // Needs the sprite in place first: the 10 x 10 image takes its new size from the sprite's 64 x
    // 32 rectangle.
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->rect().size(), Vector2(64, 32));

    image->type = Image::Type::Sliced;
    image->rectTransform()->sizeDelta = {300, 100};
    std::vector<UiVertex> mesh;
    image->color = Color(1, 0, 0, 0.5f);
    // The second argument is the fade from outside the image, multiplied into the colour's alpha.
    image->PopulateMesh(mesh, 0.5f);
    // Borders cut the image into 3 x 3 cells, each drawn as two triangles of three vertices, 54 in
    // all.
    EXPECT_EQ(mesh.size(), 9u * 6u);
    EXPECT_NEAR(Measure(mesh).area, 300.0f * 100.0f, 1e-2f);
    EXPECT_TRUE(HasVertexNear(mesh, {8, 8})); // corners keep their pixel size
    // The far inner corner lies one border in from each side: 300 - 8 = 292 and 100 - 8 = 92.
    EXPECT_TRUE(HasVertexNear(mesh, {292, 92}));
    EXPECT_EQ(mesh[0].r, 255);
    EXPECT_EQ(mesh[0].g, 0);
    // 0.5 * 0.5 * 255 is 63.75, so the conversion to a byte must round; cutting off the fraction
    // would give 63.
    EXPECT_EQ(mesh[0].a, 64); // alpha 0.5 times the fade 0.5
    EXPECT_EQ(image->mainTexture(), texture);
}
