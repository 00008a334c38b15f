#pragma once
// Base of everything the UI draws (Image, Text). A graphic fills the
// rectangle of its RectTransform; its mesh is made in the element's own space
// and the renderer places it on the canvas.
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

#include <memory>
#include <vector>

namespace engine {

class Graphic : public RectPart<Graphic> {
public:
    /// Colour with alpha; multiplied into the sprite or text.
    Color color = Color::white();
    /// Whether the graphic takes the pointer. A raycast target blocks what lies
    /// below it, even without a button.
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    /// Colour the renderer uses: color times the state tint (buttons set the tint).
    Color drawColor() const { return Multiply(color, tint); }
    void SetTint(Color value) { tint = value; }
    Color stateTint() const { return tint; }

    /// Brings cached geometry up to date before any graphic of the frame is
    /// meshed (text layout: a new glyph may move the atlas under other texts).
    /// Returns true when it changed something.
    virtual bool Prepare() { return false; }
    /// Appends the graphic's triangles (3 vertices each) in its own space, coloured
    /// with drawColor() times alpha.
    virtual void PopulateMesh(std::vector<UiVertex>& out, float alpha) = 0;
    /// A hash of everything PopulateMesh reads besides the rectangle, the
    /// placement and the alpha (the colour, the sprite and its fill, the text
    /// layout …): the UI rebuilds its vertices only when some graphic's changes.
    virtual uint64_t MeshState() const {
        return StateHash().Add(drawColor()).Add(mainTexture().get()).value();
    }
    /// The texture the mesh samples.
    virtual const std::shared_ptr<Texture>& mainTexture() const { return Texture::White(); }
    /// Whether a canvas point hits this graphic (inside its rectangle).
    virtual bool Raycast(Vector2 canvasPoint) const;

private:
    Color tint = Color::white();
};

} // namespace engine
