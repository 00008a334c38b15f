#pragma once
// A UTF-8 label drawn with the game's font (Chinese included). The layout
// (lines, glyph quads) is kept and made again only when something it depends
// on changes: the text, font, size, alignment, wrapping, line spacing, the
// rectangle's size or the font atlas. A frame that changes nothing lays
// nothing out.
//
// Wrapping breaks at spaces and between any two CJK characters, never before
// closing punctuation; a word longer than the line is broken where it overflows. Sizes in canvas units.
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;           // UTF-8; invalid bytes show as nothing
    std::shared_ptr<Font> font; // the game's font when unset
    int fontSize = 40;          // canvas units (pixels at reference scale), 1…512
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    float lineSpacing = 1.0f; // multiple of the font's line height
    bool outline = false;     // a border drawn under the glyphs
    Color outlineColor = Color::black();
    float outlineWidth = 2.0f; // canvas units

    void SetText(std::string value) { text = std::move(value); }

    /// Lays the text out if anything it depends on changed; returns true when it did.
    bool UpdateLayout();
    /// Number of layouts made so far (tests and benchmarks watch it).
    int layoutCount() const { return layouts; }
    /// Lines after wrapping, and the laid-out block's size.
    int lineCount();
    float preferredWidth();
    float preferredHeight();
    /// Code points of the text, in order.
    static std::u32string DecodeUtf8(std::string_view utf8);

    bool Prepare() override { return UpdateLayout(); }
    void PopulateMesh(std::vector<UiVertex>& out, float alpha) override;
    /// Covers the layout through its count, so call Prepare (UpdateLayout) first.
    uint64_t MeshState() const override;
    const std::shared_ptr<Texture>& mainTexture() const override;

private:
    struct Quad {
        Rect rect;
        Vector2 uvMin, uvMax;
    };
    struct Key {
        std::string text;
        const Font* font = nullptr;
        int fontSize = 0;
        TextAnchor alignment{};
        HorizontalWrapMode wrap{};
        VerticalWrapMode vertical{};
        float lineSpacing = 0;
        Vector2 size;
        uint64_t atlasGeneration = 0;
        bool operator==(const Key&) const = default;
    };
    Font* ResolvedFont();
    void Layout(Font& f, Rect r);

    Key laidOut;
    bool hasLayout = false;
    std::vector<Quad> quads;
    int lines = 0;
    float blockWidth = 0, blockHeight = 0;
    int layouts = 0;
    std::u32string codepoints;
};

} // namespace engine
