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
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class Graphic;
class RectMask;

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

    /// The enabled graphics, canvas groups and masks on this object, in the
    /// order they were enabled. Those components keep the lists themselves, so
    /// drawing and hit testing read them without searching the object.
    const std::vector<Graphic*>& graphics() const { return enabledGraphics; }
    const std::vector<CanvasGroup*>& canvasGroups() const { return enabledGroups; }
    bool masked() const { return !enabledMasks.empty(); }
    void Track(Graphic* part, bool enabled) { Track(enabledGraphics, part, enabled); }
    void Track(CanvasGroup* part, bool enabled) { Track(enabledGroups, part, enabled); }
    void Track(RectMask* part, bool enabled) { Track(enabledMasks, part, enabled); }

protected:
    void Awake() override;

private:
    template <typename T>
    static void Track(std::vector<T*>& list, T* part, bool enabled) {
        auto it = std::find(list.begin(), list.end(), part);
        if (enabled && it == list.end()) {
            list.push_back(part);
        } else if (!enabled && it != list.end()) {
            list.erase(it);
        }
    }
    std::vector<Graphic*> enabledGraphics;
    std::vector<CanvasGroup*> enabledGroups;
    std::vector<RectMask*> enabledMasks;
    Vector2 AnchorReference() const;
    mutable Vector2 anchored{};
    mutable Vector3 syncedLocal{};
    mutable bool synced = false;
    mutable const Transform* parentSeen = nullptr;
    mutable Ref<RectTransform> parentFound;
};

/// Base of the parts a RectTransform lists (graphics, canvas groups, masks):
/// the part lists itself with the RectTransform of its object while enabled.
template <typename Self>
class RectPart : public Component {
protected:
    void OnEnable() override { Track(true); }
    void OnDisable() override { Track(false); }

private:
    void Track(bool enabled) {
        if (auto* rt = GetComponent<RectTransform>()) {
            rt->Track(static_cast<Self*>(this), enabled);
        }
    }
};

/// Creates a UI object (GameObject + RectTransform) under parent.
GameObject* CreateUiObject(const std::string& name, Transform* parent, Vector2 size = {100.0f, 100.0f});

} // namespace engine
