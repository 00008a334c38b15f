// Text layout with the shipped font: wrapping, alignment, caching.
#include "UiTestScene.h"
#include "engine/core/Paths.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UiScene;

namespace {
// Takes the Text component from UTF-8 decoding through line breaking to the vertices it emits.
// TextScene sets the content directory before a label exists, and AddText places each label by its
// lower-left corner on the canvas that UiScene creates. The layout tests then read lineCount,
// preferredWidth or layoutCount, or call PopulateMesh and measure the vertices, at six for a
// glyph. In the atlas test two labels share one Font, so laying out one label can invalidate the
// other.
struct TextScene : UiScene {
    TextScene() { SetContentDir(HS_CONTENT_DIR); }
    // The wrapping cases count on the default size: a 130-unit line holds three characters of 40
    // units (120) but not a fourth (160).
    Text* AddText(const std::string& s, Rect r, int size = 40) {
        GameObject* go = CreateUiObject("Label", canvas->transform());
        uitest::Place(go, r);
        auto* t = go->AddComponent<Text>();
        t->text = s;
        t->fontSize = size;
        return t;
    }
};

// Measures the corners of the glyph quads, not visible pixels, so the tests compare it with some
// tolerance. An empty mesh leaves the starting values in place and gives a size of -2e9, so check
// for vertices before calling it.
Rect InkBounds(const std::vector<UiVertex>& mesh) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& v : mesh) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

// The valid cases cover sequences of one to four bytes; C3 A9, for instance, gives 3 << 6 | 0x29 =
// 0xE9. Bad bytes vanish without a replacement character, and decoding carries on after them.
TEST(TextUtf8, DecodesAndDropsInvalidBytes) {
    struct Case {
        std::string utf8;
        std::u32string expected;
    };
    const Case cases[] = {
        {"关卡 17", U"关卡 17"}, {"a\xC3\xA9", U"a\u00e9"}, {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"x\xFFy", U"xy"},       // invalid lead byte
        {"\xE5\x85", U""},       // truncated at the end
        {"\xC0\xAF", U""},       // overlong
        {"\xED\xA0\x80z", U"z"}, // surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::DecodeUtf8(c.utf8), c.expected) << c.utf8;
    }
}

// An empty text still counts as one line.
TEST(TextLayout, WrapsChineseBetweenCharactersAndLatinAtSpaces) {
    TextScene ui;
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode wrap;
        int lines;
        bool atLeast = false;     // where the breaks inside a long word depend on glyph widths
        bool mayOverflow = false; // kept punctuation may stick out of the line
    };
    const Case cases[] = {
        {"藏起来的时间", 1000, HorizontalWrapMode::Wrap, 1},
        {"藏起来的时间", 130, HorizontalWrapMode::Wrap, 2}, // three 40-unit characters a line
        {"藏起来的时间", 130, HorizontalWrapMode::Overflow, 1},
        {"No Video!\nNo Internet!", 1000, HorizontalWrapMode::Wrap, 2},
        {"No Internet!", 60, HorizontalWrapMode::Wrap, 3, true}, // "No", then the word broken
        {"", 100, HorizontalWrapMode::Wrap, 1},
        {"藏起来！", 130, HorizontalWrapMode::Wrap, 1, false, true}, // a closing mark stays on its line
    };
    for (const Case& c : cases) {
        Text* t = ui.AddText(c.text, {0, 0, c.width, 400});
        t->horizontalOverflow = c.wrap;
        SCOPED_TRACE(c.text);
        if (c.atLeast) {
            EXPECT_GE(t->lineCount(), c.lines);
        } else {
            EXPECT_EQ(t->lineCount(), c.lines);
        }
        // The width limit is checked where wrapping has to enforce it. With Overflow the six
        // characters run to about 240 units in a 130-unit rectangle, and the kept closing mark
        // makes a line of about 160.
        if (c.wrap == HorizontalWrapMode::Wrap && c.width < 1000 && !c.mayOverflow) {
            EXPECT_LE(t->preferredWidth(), c.width);
        }
    }
}

TEST(TextLayout, TruncateDropsTheLinesThatDoNotFitTheHeight) {
    TextScene ui;
    // The text wraps into two lines of three characters, and a height of 70 has room for one line
    // at size 40 but not for two.
    Text* t = ui.AddText("藏起来的时间", {0, 0, 130, 70});
    EXPECT_EQ(t->lineCount(), 2); // overflowing by default
    t->verticalOverflow = VerticalWrapMode::Truncate;
    // No UpdateLayout call comes between the new setting and this read, so lineCount has to notice
    // the change itself.
    EXPECT_EQ(t->lineCount(), 1);
    std::vector<UiVertex> mesh;
    t->PopulateMesh(mesh, 1.0f);
    EXPECT_EQ(mesh.size(), 3u * 6u); // the first three characters only
}

TEST(TextLayout, AlignmentPlacesTheBlockInItsRectangle) {
    TextScene ui;
    struct Case {
        TextAnchor anchor;
        bool left, right, top, bottom; // which edges the ink hugs
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::MiddleCenter, false, false, false, false},
        {TextAnchor::LowerRight, false, true, false, true},
    };
    for (const Case& c : cases) {
        // Four characters at size 60 are about 240 wide, so centring them in 600 leaves some 180
        // units on either side, far beyond the limits below.
        Text* t = ui.AddText("距离开始", {0, 0, 600, 300}, 60);
        t->alignment = c.anchor;
        std::vector<UiVertex> mesh;
        t->PopulateMesh(mesh, 1.0f);
        ASSERT_FALSE(mesh.empty());
        const Rect ink = InkBounds(mesh);
        const Rect r = t->rectTransform()->rect();
        SCOPED_TRACE(static_cast<int>(c.anchor));
        // Each check works both ways: an edge the ink should hug must be within the limit, and any
        // other edge must be at least that far away. Canvas y points up, so the top edge is yMax.
        EXPECT_EQ(ink.xMin() - r.xMin() < 10, c.left);
        EXPECT_EQ(r.xMax() - ink.xMax() < 10, c.right);
        EXPECT_EQ(r.yMax() - ink.yMax() < 20, c.top);
        EXPECT_EQ(ink.yMin() - r.yMin() < 25, c.bottom);
        if (c.anchor == TextAnchor::MiddleCenter) {
            EXPECT_NEAR(ink.center().x, r.center().x, 4.0f);
            EXPECT_NEAR(ink.center().y, r.center().y, 12.0f);
        }
    }
}

TEST(TextLayout, AnUnchangedTextIsNotLaidOutAgain) {
    TextScene ui;
    Text* t = ui.AddText("关卡 {0}", {0, 0, 400, 100});
    std::vector<UiVertex> mesh;
    t->PopulateMesh(mesh, 1.0f);
    // PopulateMesh did this first layout itself, without an earlier call to UpdateLayout.
    EXPECT_EQ(t->layoutCount(), 1);
    for (int frame = 0; frame < 3; ++frame) {
        mesh.clear();
        t->PopulateMesh(mesh, 1.0f);
    }
    EXPECT_EQ(t->layoutCount(), 1);
    t->color = Color::red(); // colour is applied per draw, not laid out
    t->PopulateMesh(mesh, 1.0f);
    EXPECT_EQ(t->layoutCount(), 1);

    struct Change {
        const char* name;
        void (*apply)(Text*);
    };
    // The changes pile up on one label, so each entry must differ from the state the entries
    // before it leave behind; setting a value the label already has would cause no layout and fail
    // the test.
    const Change changes[] = {
        {"text", [](Text* x) { x->text = "关卡 17"; }},
        {"font size", [](Text* x) { x->fontSize = 50; }},
        {"alignment", [](Text* x) { x->alignment = TextAnchor::MiddleCenter; }},
        {"rectangle size",
         [](Text* x) {
             x->rectTransform()->sizeDelta = {300, 100};
         }},
        {"wrapping", [](Text* x) { x->horizontalOverflow = HorizontalWrapMode::Overflow; }},
    };
    int expected = 1;
    for (const Change& c : changes) {
        c.apply(t);
        EXPECT_TRUE(t->UpdateLayout()) << c.name;
        // The count climbs by exactly one for each change, from 2 after the text to 6 after the
        // wrapping.
        EXPECT_EQ(t->layoutCount(), ++expected) << c.name;
        // A second call with nothing altered must find the layout current, which shows that the
        // change was recorded and not just detected.
        EXPECT_FALSE(t->UpdateLayout()) << c.name;
    }
}

TEST(TextLayout, OutlineDrawsBorderCopiesUnderTheGlyphs) {
    TextScene ui;
    Text* t = ui.AddText("开", {0, 0, 200, 100});
    std::vector<UiVertex> plain, outlined;
    t->PopulateMesh(plain, 1.0f);
    t->outline = true;
    t->outlineColor = Color::black();
    t->PopulateMesh(outlined, 1.0f);
    ASSERT_EQ(plain.size(), 6u);
    // Four border copies and the glyph itself make five quads, 30 vertices against the 6 of the
    // plain text.
    ASSERT_EQ(outlined.size(), 5u * 6u);
    EXPECT_EQ(outlined.front().r, 0); // border first, so it lies underneath
    // The last vertex belongs to the glyph, which keeps the text's own colour with full red.
    EXPECT_EQ(outlined.back().r, 255);
}

TEST(TextLayout, AGrowingAtlasLaysEarlierTextsOutAgainWithTheirNewCoordinates) {
    TextScene ui;
    auto font = Font::Load(ContentPath("fonts/wqy-microhei-subset.ttf"));
    ASSERT_NE(font, nullptr);
    Text* first = ui.AddText("开", {0, 0, 200, 100});
    first->font = font;
    // The first label must be laid out before the atlas grows, or it would hold no old coordinates
    // to go stale.
    ASSERT_TRUE(first->UpdateLayout());
    const int startHeight = font->atlas()->height();

    // Many large glyphs cannot fit the first atlas page.
    Text* big = ui.AddText("", {0, 0, 5000, 5000}, 160);
    big->font = font;
    big->horizontalOverflow = HorizontalWrapMode::Overflow;
    for (const char* s :
         {"藏起来的时间距离开始关卡金币钥匙宝箱商店皮肤帽子宠物", "角色装备使用移除解锁设置音乐音效声音"}) {
        big->text += s;
    }
    big->UpdateLayout();
    // Without real growth the checks below would prove nothing, so the test stops here if the
    // glyphs still fitted.
    ASSERT_GT(font->atlas()->height(), startHeight);

    // Nothing on this label was changed, so the shared atlas is the sole reason for a new layout.
    EXPECT_TRUE(first->UpdateLayout()); // its coordinates moved with the atlas
    std::vector<UiVertex> mesh;
    first->PopulateMesh(mesh, 1.0f);
    ASSERT_EQ(mesh.size(), 6u);
    // Looked up after the growth, so these are the current coordinates; 40 is the size AddText
    // gave the first label.
    const GlyphInfo& g = font->Glyph(U'开', 40);
    float vMin = 1, vMax = 0;
    for (const UiVertex& v : mesh) {
        vMin = std::min(vMin, v.v);
        vMax = std::max(vMax, v.v);
    }
    EXPECT_FLOAT_EQ(vMin, g.uvMin.y);
    EXPECT_FLOAT_EQ(vMax, g.uvMax.y);
    // The same glyph spans a smaller share of a taller atlas: 32 pixels are 0.0625 of a height of
    // 512 but 0.03125 of 1024.
    EXPECT_FLOAT_EQ(g.uvMax.y - g.uvMin.y, g.height / static_cast<float>(font->atlas()->height()));
}
