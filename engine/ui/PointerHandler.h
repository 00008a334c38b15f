#pragma once
// What a UI component implements to receive the pointer (mouse or finger).
// The event system sends a press to the first enabled handler found on the
// topmost hit element or its parents; that handler then gets every move and
// the release of that pointer, even outside its rectangle.
#include "engine/math/Vector.h"

#include <cstdint>

namespace engine {

class Canvas;

struct PointerEventData {
    /// -1 for the mouse, the SDL finger id for a touch.
    int64_t pointerId = -1;
    Vector2 screenPosition;      // pixels, origin top-left
    Vector2 canvasPosition;      // canvas units, origin lower-left
    Vector2 pressCanvasPosition; // where this pointer went down
    Canvas* canvas = nullptr;    // the canvas the press landed on
    /// On release: the pointer is still over the element that took the press.
    bool overPressedElement = false;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& event) {}
    virtual void OnDrag(const PointerEventData& event) {}
    virtual void OnPointerUp(const PointerEventData& event) {}
};

} // namespace engine
