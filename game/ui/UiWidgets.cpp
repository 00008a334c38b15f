/*
 * Builds UI objects from a Place and generates the two white sprites they share. Panel and Label
 * both go through Element, which creates the object and sets its rectangle; TextButton stacks a
 * Label on a Panel and adds the button component. The sprites are drawn pixel by pixel on first
 * use and kept for the rest of the run, and because they are white the image's colour alone
 * decides the tint.
 */
#include "game/ui/UiWidgets.h"

#include <cmath>
#include <vector>

namespace ui {
namespace {

// A white disc of `size` pixels, or a rounded square with corners of `radius`,
// with a one-pixel soft edge.
std::shared_ptr<engine::Texture> MakeShape(int size, float radius) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size * size) * 4);
    const float half = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Distance outside the rounded square (negative inside).
            const float px = std::fabs(static_cast<float>(x) + 0.5f - half) - (half - radius);
            const float py = std::fabs(static_cast<float>(y) + 0.5f - half) - (half - radius);
            // Signed distance to the outline, in pixels: the hypot term measures past the corner
            // centres, the min term covers the inner area. For size 64 and radius 24, the corner
            // pixel has px = py = 23.5, so outside is about 9.2 and alpha 0; the middle of the
            // left edge gives -0.5 and alpha 1.
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f)) +
                                  std::min(std::max(px, py), 0.0f) - radius;
            const float alpha = std::clamp(0.5f - outside, 0.0f, 1.0f);
            uint8_t* p = &rgba[static_cast<size_t>(y * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
        }
    }
    return engine::Texture::FromPixels(size, size, std::move(rgba));
}

} // namespace

const std::shared_ptr<engine::Sprite>& RoundedSprite() {
    static const std::shared_ptr<engine::Sprite> sprite = [] {
        auto s = engine::Sprite::Create(MakeShape(64, 24.0f));
        // The border must be at least the 24-pixel corner radius, or slicing would stretch the
        // curve. At 28 per side, 8 of the 64 pixels remain as the stretchable middle.
        s->borderLeft = s->borderBottom = s->borderRight = s->borderTop = 28.0f;
        return s;
    }();
    return sprite;
}

const std::shared_ptr<engine::Sprite>& RoundSprite() {
    // A radius of half the size moves all four corner centres to the middle, which turns the
    // rounded square into a disc.
    static const std::shared_ptr<engine::Sprite> sprite = engine::Sprite::Create(MakeShape(96, 48.0f));
    return sprite;
}

// Takes one byte per channel: 0x1B1B2F gives 27/255, 27/255 and 47/255. Bits above the low 24 are
// ignored.
engine::Color Rgb(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Place Fill() {
    // The anchors span the parent's corners, so the zero size means no difference from the
    // parent's size, not an empty rectangle.
    return {.anchor = {0, 0}, .pivot = {0.5f, 0.5f}, .position = {}, .size = {0, 0}, .anchorMax = {1, 1}};
}

engine::RectTransform* Element(const std::string& name, engine::Transform* parent, const Place& place) {
    engine::GameObject* go = engine::CreateUiObject(name, parent, place.size);
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->anchorMin = place.anchor;
    // Only x is tested for the "same as anchor" marker, so an anchorMax with a negative x is
    // ignored whatever its y holds.
    rt->anchorMax = place.anchorMax.x < 0.0f ? place.anchor : place.anchorMax;
    rt->pivot = place.pivot;
    rt->sizeDelta = place.size;
    rt->SetAnchoredPosition(place.position);
    return rt;
}

engine::Image* Panel(const std::string& name, engine::Transform* parent, const Place& place,
                     engine::Color color, Shape shape, bool blocksPointer) {
    auto* image = Element(name, parent, place)->gameObject()->AddComponent<engine::Image>();
    image->color = color;
    image->raycastTarget = blocksPointer;
    if (shape == Shape::Rounded) {
        image->sprite = RoundedSprite();
        image->type = engine::Image::Type::Sliced;
    } else if (shape == Shape::Round) {
        image->sprite = RoundSprite();
    }
    return image;
}

engine::Text* Label(const std::string& name, engine::Transform* parent, const Place& place, std::string text,
                    int fontSize, engine::Color color, engine::TextAnchor alignment) {
    auto* label = Element(name, parent, place)->gameObject()->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    // Text lying over a button must not take the pointer, or it would cover the button's own
    // panel.
    label->raycastTarget = false;
    label->outline = true;
    label->outlineColor = Rgb(0x1B1B2F, 0.85f);
    label->outlineWidth = 3.0f;
    return label;
}

engine::Button* TextButton(const std::string& name, engine::Transform* parent, const Place& place,
                           std::string caption, int fontSize, engine::Color color) {
    // The panel is the button's pointer target, so it has to block the pointer; the caption is its
    // child and fills it.
    engine::Image* back = Panel(name, parent, place, color, Shape::Rounded, true);
    Label("Caption", back->transform(), Fill(), std::move(caption), fontSize);
    return back->gameObject()->AddComponent<engine::Button>();
}

} // namespace ui
