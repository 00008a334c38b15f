#pragma once
// The UI's per-world state: the screen size, the draw order of every graphic
// of the enabled root canvases (Registry<Canvas>), hit testing and pointer
// dispatch.
//
// Hit testing runs in reverse draw order (topmost first) and stops at the
// first graphic that is a raycast target under the point: an image with
// raycastTarget on blocks what lies below even when it handles nothing, so a
// screen drawn on top takes the pointer wherever it has a background.
// Works headless: nothing here needs a window or GL.
#include "engine/core/Object.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiTypes.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Canvas;
class Component;
class Graphic;

/// One graphic in draw order with what its parents' canvas groups and masks do to it.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    float alpha = 1.0f;         // product of the canvas groups above it
    bool blocksRaycasts = true; // no canvas group above turned raycasts off
    bool interactable = true;   // no canvas group above turned interaction off
    bool clipped = false;       // a RectMask above clips it to clipRect
    Rect clipRect;              // canvas units
};

class EventSystem {
public:
    static constexpr int64_t MousePointerId = -1;

    /// Screen size in the units pointer positions come in (window points).
    /// Defaults to the reference resolution, so headless layout is 1:1.
    void SetScreenSize(Vector2 size);
    Vector2 screenSize() const { return screen; }

    /// Enabled root canvases in draw order.
    std::vector<Canvas*> RootCanvases() const;
    /// Every enabled graphic of every enabled root canvas, in draw order.
    void CollectDrawItems(std::vector<UiDrawItem>& out) const;

    /// The topmost raycast target under a screen point, or nullptr.
    Graphic* Raycast(Vector2 screenPosition) const;
    /// Every raycast target under the point, topmost first (the first one blocks the rest).
    std::vector<Graphic*> RaycastAll(Vector2 screenPosition) const;
    bool IsPointerOverUi(Vector2 screenPosition) const { return Raycast(screenPosition) != nullptr; }

    // Pointer input (from engine/input, or tests). Positions in screen units.
    void PointerDown(int64_t pointerId, Vector2 screenPosition);
    void PointerMove(int64_t pointerId, Vector2 screenPosition);
    void PointerUp(int64_t pointerId, Vector2 screenPosition);
    /// Releases every pointer (focus lost): handlers get their release, no click.
    void CancelAll();
    /// The component that holds this pointer's press, or nullptr.
    Component* PressedBy(int64_t pointerId) const;

    /// Used by Canvas: numbers canvases in the order they are enabled.
    uint64_t NextCanvasSequence() { return ++canvasSequence; }

private:
    struct Press {
        Ref<Component> handler;
        Ref<Canvas> canvas;
        Vector2 pressCanvasPosition;
    };
    /// Finds the first handler on the hit object or its parents.
    static Component* HandlerFor(Graphic* hit);
    static PointerHandler* AsHandler(Component* c);
    void SortedRoots(std::vector<Canvas*>& roots) const;
    const UiDrawItem* TopmostHit(Vector2 screenPosition, const std::vector<UiDrawItem>& items) const;

    Vector2 screen{1080.0f, 1920.0f};
    uint64_t canvasSequence = 0;
    std::unordered_map<int64_t, Press> presses;
    mutable std::vector<UiDrawItem> scratch;
    mutable std::vector<Canvas*> rootScratch;
};

} // namespace engine
