#pragma once
// A small UI fixture: a 1080x1920 canvas (screen = canvas units, y flipped)
// and helpers to add images and buttons at canvas rectangles.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using namespace engine;

/// A rectangle given by its lower-left corner on the reference canvas.
inline RectTransform* Place(GameObject* go, Rect r) {
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->sizeDelta = r.size();
    rt->SetAnchoredPosition(r.min());
    return rt;
}

struct UiScene {
    World world;
    Canvas* canvas;

    UiScene() {
        World::Current().Service<EventSystem>().SetScreenSize({1080, 1920});
        canvas = Canvas::Create("Canvas");
    }
    Image* AddImage(const std::string& name, Rect r, Transform* parent = nullptr) {
        GameObject* go = CreateUiObject(name, parent ? parent : canvas->transform());
        auto* image = go->AddComponent<Image>();
        // Children are laid out against their parent; give them canvas rectangles
        // relative to the parent's lower-left corner.
        Place(go, r);
        return image;
    }
    Button* AddButton(const std::string& name, Rect r, int* clicks, Transform* parent = nullptr) {
        Image* image = AddImage(name, r, parent);
        auto* button = image->gameObject()->AddComponent<Button>();
        button->onClick += [clicks] { ++*clicks; };
        return button;
    }
    /// A screen point (y down) from a canvas point (y up).
    static Vector2 Screen(Vector2 canvasPoint) { return {canvasPoint.x, 1920.0f - canvasPoint.y}; }
    void Tap(Vector2 canvasPoint, int64_t pointer = EventSystem::MousePointerId) {
        World::Current().Service<EventSystem>().PointerDown(pointer, Screen(canvasPoint));
        World::Current().Service<EventSystem>().PointerUp(pointer, Screen(canvasPoint));
    }
};

} // namespace uitest
