#pragma once
// The root of a UI hierarchy. Its children are laid out in canvas units: the
// 1080x1920 reference resolution scaled to the screen by one factor, the
// largest that keeps the whole reference visible (match width or height,
// whichever is the tighter fit). The canvas is therefore exactly 1080 wide
// and at least 1920 tall on a screen narrower than 9:16, exactly 1920 tall
// and at least 1080 wide on a wider one. Origin at the lower-left corner.
//
// Root canvases are drawn in sortingOrder, then in the order they were
// enabled; within a canvas, children in sibling order (last sibling on top).
// Enabled canvases are kept in the world's Registry<Canvas>.
#include "engine/core/RegisteredComponent.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

class Canvas : public RegisteredComponent<Canvas> {
public:
    static constexpr float referenceWidth = 1080.0f;
    static constexpr float referenceHeight = 1920.0f;

    /// Creates a root object with a RectTransform and a Canvas (the active scene when null).
    static Canvas* Create(const std::string& name, class Scene* scene = nullptr, int sortingOrder = 0);

    /// Draw order among root canvases; higher is drawn later (on top).
    int sortingOrder = 0;

    /// Screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    /// Size of the canvas in canvas units.
    Vector2 size() const;
    /// Screen point (pixels, origin top-left, y down, as SDL reports) to canvas units.
    Vector2 ScreenToCanvas(Vector2 screen) const;
    Vector2 CanvasToScreen(Vector2 canvas) const;

    RectTransform* rectTransform() const;
    /// True for a canvas with no canvas above it (nested canvases are plain
    /// rectangles). A root canvas may sit under plain objects (a "UI" folder
    /// object); keep those at the origin with no rotation or scale.
    bool isRootCanvas() const;
    /// Order in which root canvases were enabled; ties of sortingOrder keep it.
    uint64_t enableOrder() const { return enabledSequence; }

    /// Scale for a screen of the given size (pixels); 1 for an empty size.
    static float ScaleFor(Vector2 screenSize);
    /// The screen point (as SDL reports it) of the centre of `rect`: where a
    /// finger presses to hit it.
    static Vector2 ScreenCentreOf(const RectTransform& rect);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    uint64_t enabledSequence = 0;
};

} // namespace engine
