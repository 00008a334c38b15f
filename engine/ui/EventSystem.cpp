/*
 * Flattens the root canvases into one list of graphics in drawing order, and finds what a pointer
 * hits by reading that list from its end. PointerDown picks the handler for the topmost hit and
 * records it in presses under the pointer's id. From then on moves and the release go to that
 * handler wherever the pointer is, until PointerUp or CancelAll removes the record. Handlers and
 * canvases are looked up again through the record at each event, since either may be gone by then.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {
namespace {
// What an object inherits from those above it. Walk passes it by value, so a change made in one
// branch reaches its descendants but not its siblings. clip has meaning only while clipped is
// true.
struct WalkState {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool clipped = false;
    Rect clip;
};

Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet get a size of zero instead of a negative one: x spans 0 to 10
    // and 20 to 30 give x0 = 20, x1 = 10 and a width of 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Goes over all four corners because after a rotation any of them may be the extreme one. A square
// of side 2 turned by 45 degrees has bounds about 2.83 wide.
Rect Bounds(const RectTransform* rt) {
    Vector3 c[4];
    rt->GetWorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// One visit per object: its rectangle lists the enabled graphics, groups and masks on it.
void Walk(Transform* t, Canvas* canvas, WalkState state, std::vector<UiDrawItem>& out) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk for its whole branch, children included.
    if (!go->activeInHierarchy()) {
        return;
    }
    if (RectTransform* rt = go->GetComponent<RectTransform>()) {
        rt->Sync();
        // Groups and the mask are applied before the graphics are listed, so they also affect
        // graphics on their own object. Alphas multiply: a group at 0.5 under another at 0.5 draws
        // at 0.25.
        for (const CanvasGroup* group : rt->canvasGroups()) {
            state.alpha *= Mathf::Clamp01(group->alpha);
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            state.interactable = state.interactable && group->interactable;
        }
        if (rt->masked()) {
            const Rect b = Bounds(rt);
            // A nested mask can only narrow the clip it inherits, never widen it.
            state.clip = state.clipped ? Intersect(state.clip, b) : b;
            state.clipped = true;
        }
        for (Graphic* g : rt->graphics()) {
            out.push_back({g, canvas, state.alpha, state.blocksRaycasts, state.interactable, state.clipped,
                           state.clip});
        }
    }
    // Children follow their parent's graphics, and later siblings follow earlier ones, so a later
    // entry in the list lies on top. An object without a RectTransform hands its state down
    // unchanged.
    for (Transform* child : t->Children()) {
        Walk(child, canvas, state, out);
    }
}
} // namespace

void EventSystem::SetScreenSize(Vector2 size) {
    // An empty size is ignored and the last usable one stays in force.
    if (size.x > 0.0f && size.y > 0.0f) {
        screen = size;
    }
}

std::vector<Canvas*> EventSystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    SortedRoots(roots);
    return roots;
}

void EventSystem::SortedRoots(std::vector<Canvas*>& roots) const {
    roots.clear();
    const auto* canvases = Registry<Canvas>::Find();
    if (!canvases) {
        return;
    }
    for (Canvas* c : canvases->all()) {
        if (c->isRootCanvas() && c->isActiveAndEnabled()) {
            roots.push_back(c);
        }
    }
    // enableOrder is unique, so a plain sort is deterministic (and needs no buffer).
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->enableOrder() < b->enableOrder();
    });
}

void EventSystem::CollectDrawItems(std::vector<UiDrawItem>& out) const {
    out.clear();
    SortedRoots(rootScratch); // kept between calls: drawing a frame allocates nothing
    for (Canvas* canvas : rootScratch) {
        Walk(canvas->transform(), canvas, WalkState{}, out);
    }
}

// The result points into items, so it is valid only until that vector is next refilled.
const UiDrawItem* EventSystem::TopmostHit(Vector2 screenPosition,
                                          const std::vector<UiDrawItem>& items) const {
    for (size_t i = items.size(); i-- > 0;) { // topmost first
        const UiDrawItem& item = items[i];
        // Items skipped here let the pointer through to what lies below. The interactable flag is
        // not consulted, so a locked element still covers the things under it.
        if (!item.graphic->raycastTarget || !item.blocksRaycasts) {
            continue;
        }
        const Vector2 p = item.canvas->ScreenToCanvas(screenPosition);
        if (item.clipped && !item.clipRect.Contains(p)) {
            continue;
        }
        if (item.graphic->Raycast(p)) {
            return &item;
        }
    }
    return nullptr;
}

Graphic* EventSystem::Raycast(Vector2 screenPosition) const {
    CollectDrawItems(scratch);
    const UiDrawItem* hit = TopmostHit(screenPosition, scratch);
    return hit ? hit->graphic : nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vector2 screenPosition) const {
    CollectDrawItems(scratch);
    std::vector<Graphic*> hits;
    for (size_t i = scratch.size(); i-- > 0;) {
        const UiDrawItem& item = scratch[i];
        // The same tests as in TopmostHit, but the loop goes on past the first hit, so the result
        // runs from topmost to lowest.
        if (!item.graphic->raycastTarget || !item.blocksRaycasts) {
            continue;
        }
        const Vector2 p = item.canvas->ScreenToCanvas(screenPosition);
        if ((!item.clipped || item.clipRect.Contains(p)) && item.graphic->Raycast(p)) {
            hits.push_back(item.graphic);
        }
    }
    return hits;
}

PointerHandler* EventSystem::AsHandler(Component* c) {
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

// Finds the nearest enabled handler, starting at the hit object and going up, so a press on a
// label inside a button reaches the button. Disabled handlers are passed over and the search
// continues above them.
Component* EventSystem::HandlerFor(Graphic* hit) {
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (c->isActiveAndEnabled() && AsHandler(c.get())) {
                return c.get();
            }
        }
    }
    return nullptr;
}

void EventSystem::PointerDown(int64_t pointerId, Vector2 screenPosition) {
    if (presses.count(pointerId)) {
        PointerUp(pointerId, screenPosition); // a lost release: finish the old press first
    }
    CollectDrawItems(scratch);
    const UiDrawItem* hit = TopmostHit(screenPosition, scratch);
    if (!hit) {
        return;
    }
    Component* handler = HandlerFor(hit->graphic);
    if (!handler) {
        return; // blocked by a plain raycast target
    }
    PointerEventData data;
    data.pointerId = pointerId;
    data.screenPosition = screenPosition;
    data.canvasPosition = hit->canvas->ScreenToCanvas(screenPosition);
    data.pressCanvasPosition = data.canvasPosition;
    data.canvas = hit->canvas;
    // Recorded before the handler is called, so PressedBy and CancelAll already know of this press
    // inside the callback. hit is not used after this point, because a raycast made by the handler
    // would refill scratch.
    presses[pointerId] = Press{handler, hit->canvas, data.canvasPosition};
    AsHandler(handler)->OnPointerDown(data);
}

void EventSystem::PointerMove(int64_t pointerId, Vector2 screenPosition) {
    auto it = presses.find(pointerId);
    if (it == presses.end()) {
        return;
    }
    Component* handler = it->second.handler.get();
    Canvas* canvas = it->second.canvas.get();
    // The element or its canvas was destroyed during the press. Dropping the record makes later
    // events of this pointer do nothing until it goes down again.
    if (!handler || !canvas) {
        presses.erase(it);
        return;
    }
    PointerEventData data;
    data.pointerId = pointerId;
    data.screenPosition = screenPosition;
    data.canvasPosition = canvas->ScreenToCanvas(screenPosition);
    data.pressCanvasPosition = it->second.pressCanvasPosition;
    data.canvas = canvas;
    AsHandler(handler)->OnDrag(data);
}

void EventSystem::PointerUp(int64_t pointerId, Vector2 screenPosition) {
    auto it = presses.find(pointerId);
    if (it == presses.end()) {
        return;
    }
    // Copied and erased before the callback, so a handler that calls CancelAll does not get a
    // second release for the same press.
    const Press press = it->second;
    presses.erase(it);
    Component* handler = press.handler.get();
    Canvas* canvas = press.canvas.get();
    if (!handler || !canvas) {
        return;
    }
    PointerEventData data;
    data.pointerId = pointerId;
    data.screenPosition = screenPosition;
    data.canvasPosition = canvas->ScreenToCanvas(screenPosition);
    data.pressCanvasPosition = press.pressCanvasPosition;
    data.canvas = canvas;
    if (handler->isActiveAndEnabled()) {
        // The list is rebuilt because the layout may have changed since the press. Comparing
        // handlers rather than graphics lets a release over a different child of the same element
        // still count.
        CollectDrawItems(scratch);
        const UiDrawItem* hit = TopmostHit(screenPosition, scratch);
        data.overPressedElement = hit && HandlerFor(hit->graphic) == handler;
    }
    AsHandler(handler)->OnPointerUp(data);
}

void EventSystem::CancelAll() {
    // The map is emptied first and the loop runs over a copy, so handlers may start or end presses
    // while it runs.
    auto pending = presses;
    presses.clear();
    for (auto& [id, press] : pending) {
        Component* handler = press.handler.get();
        Canvas* canvas = press.canvas.get();
        if (handler && canvas) {
            PointerEventData data;
            data.pointerId = id;
            data.canvas = canvas;
            data.pressCanvasPosition = press.pressCanvasPosition;
            // There is no real release position here, so the press point is reported, and
            // overPressedElement keeps its default because no hit test is made.
            data.canvasPosition = press.pressCanvasPosition;
            AsHandler(handler)->OnPointerUp(data);
        }
    }
}

Component* EventSystem::PressedBy(int64_t pointerId) const {
    auto it = presses.find(pointerId);
    // Null means either that this pointer holds nothing or that the component it pressed no longer
    // exists.
    return it == presses.end() ? nullptr : it->second.handler.get();
}

} // namespace engine
