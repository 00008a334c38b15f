/*
 * Turns a UTF-8 string into glyph quads and then into vertices. UpdateLayout compares the current
 * settings with the key of the last layout and calls Layout only on a difference; Layout decodes
 * the text, splits it into tokens, fills lines with them and places a quad for each glyph that has
 * a bitmap. PopulateMesh and the size getters call UpdateLayout first, while MeshState and
 * mainTexture are const and read the state as it stands.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {
// A line may break on either side of these. The ranges include the wide space 0x3000, which
// IsSpace also accepts, so Layout tests IsSpace first.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}
// Punctuation that must not begin a line; it stays with the character before.
bool IsClosingPunctuation(char32_t c) {
    static constexpr char32_t marks[] = {U'，', U'。', U'！', U'？', U'、', U'；', U'：', U'）', U'」', U'』',
                                         U'》', U'】', U'…',  U'％', U'”',  U'’',  U',',  U'.',  U'!',  U'?'};
    for (char32_t m : marks) {
        if (c == m) {
            return true;
        }
    }
    return false;
}
} // namespace

// Bad input is dropped without a replacement character. The lead byte gives the number of bytes to
// follow and the top bits, and each following byte adds 6 bits: C3 A9 gives 3, then 3 << 6 | 0x29
// = 0xE9.
std::u32string Text::DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            ++i; // stray continuation or invalid lead byte
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {
            break; // truncated sequence at the end
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!valid) {
            // Only the lead byte is skipped, because the byte that broke the sequence may start a
            // character itself: C3 41 still yields 'A'.
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        // Encodings longer than needed are refused, so C0 80 does not become code point 0; i has
        // already moved past the whole sequence.
        const bool overlong =
            (extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
        if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            continue;
        }
        out.push_back(cp);
    }
    return out;
}

// The default font is stored in the public field, so later calls and mainTexture use it until font
// is set again.
Font* Text::ResolvedFont() {
    if (!font) {
        font = Font::Default();
    }
    return font.get();
}

// The layouts count stands in for the text, font and the rest of the key. The outline fields are
// added separately because they change the vertices without a new layout.
uint64_t Text::MeshState() const {
    return StateHash()
        .Add(Graphic::MeshState())
        .Add(layouts)
        .Add(outline)
        .Add(outlineColor)
        .Add(outlineWidth)
        .value();
}

const std::shared_ptr<Texture>& Text::mainTexture() const {
    return font ? font->atlas() : Texture::White();
}

bool Text::UpdateLayout() {
    Font* f = ResolvedFont();
    const RectTransform* rt = rectTransform();
    if (!f || !rt) {
        return false;
    }
    const Rect r = rt->rect();
    const Key& k = laidOut;
    if (hasLayout && k.font == f && k.fontSize == fontSize && k.alignment == alignment &&
        k.wrap == horizontalOverflow && k.vertical == verticalOverflow && k.lineSpacing == lineSpacing &&
        k.size == r.size() && k.atlasGeneration == f->atlasGeneration() && k.text == text) {
        return false;
    }
    Layout(*f, r);
    // Rasterising new glyphs may have grown the atlas; key on the generation after.
    laidOut.text = text;
    laidOut.font = f;
    laidOut.fontSize = fontSize;
    laidOut.alignment = alignment;
    laidOut.wrap = horizontalOverflow;
    laidOut.vertical = verticalOverflow;
    laidOut.lineSpacing = lineSpacing;
    laidOut.size = r.size();
    laidOut.atlasGeneration = f->atlasGeneration();
    hasLayout = true;
    ++layouts;
    return true;
}

void Text::Layout(Font& f, Rect r) {
    const int px = std::clamp(fontSize, 1, 512);
    codepoints = DecodeUtf8(text);
    // Glyphs first, so a growing atlas cannot change coordinates mid-layout.
    for (char32_t c : codepoints) {
        f.Glyph(c, px);
    }
    quads.clear();
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    // Without wrapping, a limit of 1e30 keeps the width tests below from breaking a line; a
    // negative rectangle width counts as 0.
    const float maxWidth = wrap ? std::max(r.width, 0.0f) : 1e30f;

    // Tokens: a word (no spaces, no CJK), one CJK character, a run of spaces, a newline.
    struct Line {
        size_t begin, end; // code point range, trailing spaces excluded
        float width;
    };
    std::vector<Line> lineList;
    auto advanceOf = [&](size_t i) {
        float a = f.Glyph(codepoints[i], px).advance;
        if (i > 0) {
            a += f.Kerning(codepoints[i - 1], codepoints[i], px);
        }
        return a;
    };
    // lineWidth includes spaces at the end of the line, while widthToEnd and lineEnd stop after
    // the last word. With a limit of 75, a word of 40, a space of 10 and a word of 30 come to 80,
    // so the second word wraps and the first line is stored with width 40.
    size_t lineBegin = 0, lineEnd = 0;
    float lineWidth = 0.0f, widthToEnd = 0.0f;
    bool lineHasContent = false;
    bool wrappedLine = false; // the current line began by wrapping, not at a newline
    size_t i = 0;
    const size_t n = codepoints.size();
    auto finishLine = [&](size_t next) {
        lineList.push_back(
            {lineBegin, lineHasContent ? lineEnd : lineBegin, lineHasContent ? widthToEnd : 0.0f});
        lineBegin = lineEnd = next;
        lineWidth = widthToEnd = 0.0f;
        lineHasContent = false;
    };
    while (i < n) {
        const char32_t c = codepoints[i];
        if (c == U'\n') {
            finishLine(i + 1);
            wrappedLine = false;
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (IsSpace(c)) {
            while (j < n && IsSpace(codepoints[j])) {
                ++j;
            }
        } else if (!IsCjk(c)) {
            while (j < n && codepoints[j] != U'\n' && !IsSpace(codepoints[j]) && !IsCjk(codepoints[j])) {
                ++j;
            }
        }
        float tokenWidth = 0.0f;
        for (size_t k = i; k < j; ++k) {
            tokenWidth += advanceOf(k);
        }
        if (IsSpace(c)) {
            if (lineHasContent) {
                lineWidth += tokenWidth; // trailing spaces count only once a word follows
            } else if (wrappedLine) {
                lineBegin = lineEnd = j; // a wrapped line starts at its next word
            } else {
                lineBegin = i;
                lineWidth += tokenWidth;
                widthToEnd = lineWidth;
                lineEnd = j;
                lineHasContent = true;
            }
            i = j;
            continue;
        }
        if (lineHasContent && lineWidth + tokenWidth > maxWidth && !IsClosingPunctuation(c)) {
            finishLine(i);
            wrappedLine = true;
        }
        if (!lineHasContent && tokenWidth > maxWidth && j - i > 1) {
            // A word longer than the line: break it where it overflows.
            size_t k = i;
            float w = 0.0f;
            while (k < j) {
                const float a = advanceOf(k);
                // k > i takes at least one character per line, so the loop moves on even when the
                // limit is 0. With a limit of 50 and glyphs 20 wide, a five-letter word breaks
                // after two; the other three are read again as a new token and split into two and
                // one.
                if (w + a > maxWidth && k > i) {
                    break;
                }
                w += a;
                ++k;
            }
            lineBegin = i;
            lineEnd = k;
            widthToEnd = lineWidth + w;
            lineHasContent = true;
            finishLine(k);
            wrappedLine = true;
            i = k;
            continue;
        }
        if (!lineHasContent) {
            lineBegin = i;
        }
        lineWidth += tokenWidth;
        widthToEnd = lineWidth;
        lineEnd = j;
        lineHasContent = true;
        i = j;
    }
    // Empty text still makes one line, and a newline at the end adds an empty one, so a letter
    // followed by a newline counts as two lines.
    if (lineHasContent || lineList.empty() || (n > 0 && codepoints[n - 1] == U'\n')) {
        finishLine(n);
    }

    const float lineHeight = f.LineHeight(px) * lineSpacing;
    lines = static_cast<int>(lineList.size());
    blockHeight = lineHeight * static_cast<float>(lines);
    blockWidth = 0.0f;
    for (const Line& l : lineList) {
        blockWidth = std::max(blockWidth, l.width);
    }
    // TextAnchor's values run row by row, three to a row: MiddleRight is 5, so column 2 (right)
    // and row 1 (middle). Reordering the enum would break this.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = r.yMax();
    if (row == 1) {
        top = r.center().y + blockHeight * 0.5f;
    } else if (row == 2) {
        top = r.yMin() + blockHeight;
    }
    for (size_t li = 0; li < lineList.size(); ++li) {
        const Line& l = lineList[li];
        const float lineTop = top - lineHeight * static_cast<float>(li);
        // The first line is kept however small the rectangle. With height 100, line height 40 and
        // top alignment, the third line would end 20 below the bottom, so it is dropped and lines
        // becomes 2; blockHeight stays 120.
        if (verticalOverflow == VerticalWrapMode::Truncate && li > 0 &&
            lineTop - lineHeight < r.yMin() - 0.5f) {
            lines = static_cast<int>(li);
            break;
        }
        float pen = r.xMin();
        if (column == 1) {
            pen = r.center().x - l.width * 0.5f;
        } else if (column == 2) {
            pen = r.xMax() - l.width;
        }
        for (size_t k = l.begin; k < l.end; ++k) {
            if (k > l.begin) {
                pen += f.Kerning(codepoints[k - 1], codepoints[k], px);
            }
            const GlyphInfo& g = f.Glyph(codepoints[k], px);
            if (g.hasBitmap) {
                const float gt = lineTop - g.offsetTop;
                quads.push_back({{pen + g.offsetX, gt - g.height, g.width, g.height}, g.uvMin, g.uvMax});
            }
            pen += g.advance;
        }
    }
}

int Text::lineCount() {
    UpdateLayout();
    return lines;
}

float Text::preferredWidth() {
    UpdateLayout();
    return blockWidth;
}

float Text::preferredHeight() {
    UpdateLayout();
    return blockHeight;
}

void Text::PopulateMesh(std::vector<UiVertex>& out, float alpha) {
    UpdateLayout();
    auto emit = [&](Vector2 offset, Color c) {
        for (const Quad& q : quads) {
            const Rect r{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.width, q.rect.height};
            // y runs up in the element but v runs down in the atlas, so the lower corners take
            // uvMax.y. Six vertices make two triangles, a b d and a d e.
            const UiVertex a = MakeVertex({r.xMin(), r.yMin()}, {q.uvMin.x, q.uvMax.y}, c);
            const UiVertex b = MakeVertex({r.xMin(), r.yMax()}, {q.uvMin.x, q.uvMin.y}, c);
            const UiVertex d = MakeVertex({r.xMax(), r.yMax()}, {q.uvMax.x, q.uvMin.y}, c);
            const UiVertex e = MakeVertex({r.xMax(), r.yMin()}, {q.uvMax.x, q.uvMax.y}, c);
            out.insert(out.end(), {a, b, d, a, d, e});
        }
    };
    // Four copies shifted along the diagonals go in first so that the glyphs cover them. The
    // outline fades with the text: an opaque outline at alpha 0.5 and a draw colour alpha of 0.5
    // gets 0.25.
    if (outline) {
        Color oc = outlineColor;
        oc.a *= alpha * drawColor().a;
        const float w = outlineWidth;
        for (Vector2 o : {Vector2{w, w}, Vector2{-w, w}, Vector2{w, -w}, Vector2{-w, -w}}) {
            emit(o, oc);
        }
    }
    Color c = drawColor();
    c.a *= alpha;
    emit({0, 0}, c);
}

} // namespace engine
