/*
 * Derives a UI element's rectangle from its anchors, pivot and sizeDelta, and keeps the
 * Transform's local position in step with it. A change is not pushed down to children: rect()
 * works its way up the parents on each call, and Sync() corrects the position when someone asks.
 * The anchored position leads, unless the Transform was moved directly, which Sync() notices by
 * comparing with the position it last wrote. Canvas-space results need the whole parent chain
 * synced before the matrix is read.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <cmath>

namespace engine {
namespace {
Canvas* RootCanvasOn(const Component* c) {
    auto* canvas = c->GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas() ? canvas : nullptr;
}
} // namespace

// Only the direct parent counts. A plain Transform in between gives nullptr, and the element is
// then laid out against an empty rectangle.
RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    if (!p) {
        return nullptr;
    }
    // Layout asks for the parent at every level of every query: remember the one found under this
    // parent (a found one only, so a RectTransform added to the parent later is still seen).
    if (p == parentSeen) {
        if (RectTransform* known = parentFound.get()) {
            return known;
        }
    }
    RectTransform* found = p->gameObject()->GetComponent<RectTransform>();
    parentSeen = p;
    parentFound = found;
    return found;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) {
            // Keeps climbing after a match, so the outermost canvas wins over nested ones.
            found = c;
        }
    }
    return found;
}

Rect RectTransform::rect() const {
    // A root canvas ignores its own anchors and sizeDelta; its rectangle is the canvas size
    // centred on the origin.
    if (Canvas* canvas = RootCanvasOn(this)) {
        const Vector2 s = canvas->size();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    const RectTransform* p = parentRect();
    const Vector2 parentSize = p ? p->rect().size() : Vector2{};
    // With a parent 1000 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is 500 -
    // 20 = 480.
    const Vector2 size{parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                       parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space where the pivot sits at anchored position zero. For a parent
// from -500 to 500, anchors 0 and 1 and pivot 0.25, x is -250.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    const Rect pr = p ? p->rect() : Rect{};
    const Vector2 aMin{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    const Vector2 aMax{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    return {aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
}

void RectTransform::Sync() const {
    Transform* t = transform();
    if (!t) {
        return;
    }
    const Vector3 lp = t->localPosition();
    if (Canvas* canvas = RootCanvasOn(this)) {
        const Vector2 s = canvas->size();
        // Half the size, so the lower-left corner of the centred rectangle lands on (0, 0).
        const Vector3 want{s.x * 0.5f, s.y * 0.5f, lp.z};
        if (want.x != lp.x || want.y != lp.y) {
            t->SetLocalPosition(want);
        }
        syncedLocal = want;
        synced = true;
        return;
    }
    const Vector2 ref = AnchorReference();
    // Must run before the position is rewritten. With ref.x at 100, a Transform moved to x 130
    // gives an anchored x of 30. If only the parent was resized, the position still equals
    // syncedLocal, so anchored is kept and the element follows its anchors.
    if (synced && (lp.x != syncedLocal.x || lp.y != syncedLocal.y)) {
        anchored = {lp.x - ref.x, lp.y - ref.y}; // moved through the Transform
    }
    const Vector3 want{ref.x + anchored.x, ref.y + anchored.y, lp.z};
    if (want.x != lp.x || want.y != lp.y) {
        t->SetLocalPosition(want);
    }
    syncedLocal = want;
    synced = true;
}

void RectTransform::Awake() {
    // Parts enabled before this rectangle was added list themselves now.
    for (const auto& c : gameObject()->Components()) {
        if (!c->isActiveAndEnabled()) {
            continue;
        }
        if (auto* g = dynamic_cast<Graphic*>(c.get())) {
            Track(g, true);
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            Track(group, true);
        } else if (auto* mask = dynamic_cast<RectMask*>(c.get())) {
            Track(mask, true);
        }
    }
    // Records a first synced position; until then a Transform move cannot be told from layout.
    Sync();
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    // Takes in any pending Transform move first. Otherwise the Sync below would see that move and
    // overwrite the new position with it.
    Sync();
    anchored = position;
    Sync();
}

// Solves the size formula of rect() for sizeDelta: size 300 across a parent of 1000 with anchors 0
// and 1 gives -700. Axis 0 is the width, any other value the height.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = parentRect();
    const Vector2 parentSize = p ? p->rect().size() : Vector2{};
    if (axis == 0) {
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    } else {
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
    }
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    sizeDelta = {0, 0};
    // Comes last, since the position is worked out from the anchors and pivot set above.
    SetAnchoredPosition({0, 0});
}

// Each Sync fixes just its own local position, so the whole chain must be done before the matrix
// is read. World units serve as canvas units here.
Matrix4x4 RectTransform::localToCanvas() const {
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        r->Sync();
    }
    return transform()->localToWorldMatrix();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Matrix4x4 m = localToCanvas();
    const Rect r = rect();
    // Clockwise from the lower-left corner.
    corners[0] = m.MultiplyPoint({r.xMin(), r.yMin(), 0});
    corners[1] = m.MultiplyPoint({r.xMin(), r.yMax(), 0});
    corners[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
    corners[3] = m.MultiplyPoint({r.xMax(), r.yMin(), 0});
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        r->Sync();
    }
    const Vector3 local = transform()->InverseTransformPoint({canvasPoint.x, canvasPoint.y, 0});
    return {local.x, local.y};
}

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    // A collapsed element (a popup scaled to 0 before it opens) covers nothing.
    const Vector3 s = transform()->lossyScale();
    // Also keeps CanvasToLocal from inverting a scale that has no inverse.
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) {
        return false;
    }
    return rect().Contains(CanvasToLocal(canvasPoint));
}

void RectTransform::SetAsLastSibling() {
    transform()->SetAsLastSibling();
}
void RectTransform::SetAsFirstSibling() {
    transform()->SetAsFirstSibling();
}
void RectTransform::SetSiblingIndex(int index) {
    transform()->SetSiblingIndex(index);
}
int RectTransform::GetSiblingIndex() const {
    return transform()->GetSiblingIndex();
}

GameObject* CreateUiObject(const std::string& name, Transform* parent, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    // This is the final size only while the anchors coincide; spread anchors add their share of
    // the parent's size.
    rt->sizeDelta = size;
    return go;
}

} // namespace engine
