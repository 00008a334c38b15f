#pragma once
// Small builders for the game's widgets on the 1080x1920 canvas: a coloured
// panel (plain, rounded or round), a label in the shipped font, a button. The
// shapes are made in code (rounded corners as a nine-sliced sprite), so the
// HUD needs no image files.
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace ui {

enum class Shape { Plain, Rounded, Round };

/// Where an element sits in its parent: anchors (both at `anchor` unless
/// `anchorMax` is given), pivot, position from the anchors and size.
struct Place {
    engine::Vector2 anchor{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 position{};
    engine::Vector2 size{100.0f, 100.0f};
    engine::Vector2 anchorMax{-1.0f, -1.0f}; // negative: same as anchor
};

/// Covers the whole parent.
Place Fill();

/// A UI object placed in its parent.
engine::RectTransform* Element(const std::string& name, engine::Transform* parent, const Place& place);
/// A panel of one colour. Panels take no pointer unless `blocksPointer`.
engine::Image* Panel(const std::string& name, engine::Transform* parent, const Place& place,
                     engine::Color color, Shape shape = Shape::Plain, bool blocksPointer = false);
/// A label that takes no pointer, with a dark outline so it reads over the level.
engine::Text* Label(const std::string& name, engine::Transform* parent, const Place& place, std::string text,
                    int fontSize, engine::Color color = engine::Color::white(),
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
/// A rounded button with a centred caption.
engine::Button* TextButton(const std::string& name, engine::Transform* parent, const Place& place,
                           std::string caption, int fontSize, engine::Color color);

/// The shared procedural sprites.
const std::shared_ptr<engine::Sprite>& RoundedSprite();
const std::shared_ptr<engine::Sprite>& RoundSprite();

/// A colour from 0xRRGGBB and an alpha.
engine::Color Rgb(unsigned rgb, float alpha = 1.0f);

} // namespace ui
