#include "app/WindowedGame.h"

#include "app/WindowedSystems.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/level/LevelProp.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/time/Time.h"
#include "game/flow/CameraController.h"

#include <cmath>

using namespace engine;

namespace {
// Frames the level from a three-quarter top-down angle, as a phone held
// upright sees it; glides to the controller's target while it follows one.
class LevelViewLens : public Component {
public:
    Ref<CameraController> controller;

protected:
    void LateUpdate() override {
        Vector3 goal = LevelView();
        if (CameraController* c = controller.get(); c && c->isFollow && c->Target()) {
            goal = c->Target()->position() + Vector3{0.0f, 14.0f, -9.5f};
        }
        Transform* t = transform();
        const float blend = 1.0f - std::exp(-6.0f * Time::unscaledDeltaTime());
        t->SetPosition(Vector3::Lerp(t->position(), goal, blend));
        t->SetRotation(Quaternion::Euler(55.0f, 0.0f, 0.0f));
    }

private:
    // The level's view is worked out once per level scene, not every frame.
    Vector3 LevelView() {
        World& world = World::Current();
        const int level = world.sceneCount() > 1 ? world.GetSceneAt(1)->buildIndex() : 0;
        if (level != framedLevel) {
            bool framed = false;
            levelView = FrameLevel(&framed);
            framedLevel = framed ? level : -1; // not built yet: look again next frame
        }
        return levelView;
    }

    Vector3 FrameLevel(bool* framed) {
        Vector3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
        bool any = false;
        for (LevelProp* p : FindObjectsOfType<LevelProp>()) {
            if (!p->GetComponent<BoxCollider>()) {
                continue; // the solid pieces (walls, obstacles) outline the map
            }
            const Vector3 c = p->transform()->position();
            const Vector3 half = Vector3::Scale(p->size, p->transform()->lossyScale()) * 0.5f;
            lo = Vector3::Min(lo, c - half);
            hi = Vector3::Max(hi, c + half);
            any = true;
        }
        *framed = any;
        if (!any) {
            return {0.0f, 24.0f, -16.0f};
        }
        const Vector3 centre = (lo + hi) * 0.5f;
        // A portrait view is narrow: the level's width decides how far back to stand.
        const float distance = std::max((hi.x - lo.x) * 1.8f, (hi.z - lo.z) * 1.2f) + 2.0f;
        const Vector3 back = Quaternion::Euler(55.0f, 0.0f, 0.0f) * Vector3::back();
        return centre + back * distance;
    }

    int framedLevel = -1;
    Vector3 levelView{0.0f, 24.0f, -16.0f};
};
} // namespace

void AttachWindowedGame(World& world, Window& window) {
    world.deterministicLoads = false; // the window keeps drawing while a level's mesh builds
    AttachWindowedSystems(world, window);

    GameObject* cameraObject = world.Find("Main Camera");
    if (!cameraObject) {
        cameraObject = GameObject::Create("Main Camera");
    }
    cameraObject->tag = "MainCamera";
    if (!cameraObject->GetComponent<Camera>()) {
        cameraObject->AddComponent<Camera>();
    }
    auto* lens = cameraObject->AddComponent<LevelViewLens>();
    lens->controller = cameraObject->GetComponent<CameraController>();
    cameraObject->transform()->SetPosition({0.0f, 24.0f, -16.0f});

    GameObject* sun = GameObject::Create("Sun", cameraObject->scene());
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<Light>();
}
