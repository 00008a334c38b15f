#pragma once
// A UI element's rectangle, laid out against its parent's rectangle.
//
// The anchors (anchorMin, anchorMax: fractions of the parent's rectangle)
// give a reference area; sizeDelta is what the rectangle adds to it (so with
// equal anchors it is the size); pivot (fraction of the rectangle) is the
// point placed at anchoredPosition, measured from the anchors' point at the
// pivot's fractions. Units are canvas units.
//
// Parenting, sibling order, rotation and scale are the engine Transform's:
// the Transform's local position is kept equal to the pivot's position in
// the parent's space, so moving the Transform (tweens, paths) moves the
// element, and anchoredPosition reads the move back. Sibling order is draw
// order: the last sibling is drawn on top and is hit first.
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/UiTypes.h"

#include <string>

namespace engine {

class Canvas;
class GameObject;

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    /// The rectangle in the element's own space (the pivot at the origin).
    Rect rect() const;
    /// Sets sizeDelta so that the rectangle has this size along one axis (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    /// Anchors, pivot and sizeDelta that make the element cover its parent.
    void Stretch();

    /// Corners in canvas units: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    /// Element space to canvas units, including every parent's rotation and scale.
    Matrix4x4 localToCanvas() const;
    /// Whether a canvas point falls inside the rectangle (rotation and scale honoured).
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;
    /// A canvas point in the element's own space.
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;

    // Sibling order is draw order (the last sibling is on top); these forward to the Transform.
    void SetAsLastSibling();
    void SetAsFirstSibling();
    void SetSiblingIndex(int index);
    int GetSiblingIndex() const;

    /// The RectTransform of the parent object, if any.
    RectTransform* parentRect() const;
    /// The root canvas this element belongs to, or nullptr.
    Canvas* rootCanvas() const;

    /// Brings the Transform's local position in line with anchoredPosition
    /// after a parent resize, or anchoredPosition in line with a Transform
    /// moved from outside. Layout and drawing call it; callers need not.
    void Sync() const;

protected:
    void Awake() override;

private:
    Vector2 AnchorReference() const;
    mutable Vector2 anchored{};
    mutable Vector3 syncedLocal{};
    mutable bool synced = false;
};

/// Creates a UI object (GameObject + RectTransform) under parent.
GameObject* CreateUiObject(const std::string& name, Transform* parent, Vector2 size = {100.0f, 100.0f});

} // namespace engine
