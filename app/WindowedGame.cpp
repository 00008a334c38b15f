#include "app/WindowedGame.h"

#include "app/WindowedSystems.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

using namespace engine;

void AttachWindowedGame(World& world, Window& window) {
    world.deterministicLoads = false; // the window keeps drawing while a level's mesh builds
    AttachWindowedSystems(world, window);

    GameObject* cameraObject = world.Find("Main Camera");
    if (!cameraObject) {
        cameraObject = GameObject::Create("Main Camera");
    }
    cameraObject->tag = "MainCamera";
    if (!cameraObject->GetComponent<Camera>()) {
        // Wide enough that the lobby overview shows a level's whole width on an upright phone.
        cameraObject->AddComponent<Camera>()->fieldOfView = 60.0f;
    }
    // The boot scene's game camera moves it (lobby glide, pre-start view, follow);
    // until the first glide it looks down on the ground from a distance.
    cameraObject->transform()->SetPosition({0.0f, 24.0f, -24.0f});
    cameraObject->transform()->SetRotation(Quaternion::Euler(45.0f, 0.0f, 0.0f));

    GameObject* sun = GameObject::Create("Sun", cameraObject->scene());
    sun->transform()->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
    sun->AddComponent<Light>();
}
