// The UI mesh is rebuilt exactly when something it shows changed, and what
// stands unrebuilt is always what a fresh build would make.
#include "UiTestScene.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMeshBuilder.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Checks when UiMeshBuilder redoes its work and whether the mesh it keeps is still right.
// MeshScene supplies a panel with two images and a label as its children, so a change to the panel
// has to reach them too. Each case builds twice, applies one change and builds again, then
// compares the result with that of a new builder. The builders read the scene through the current
// World's EventSystem, so the scene must exist before the first Build.
struct MeshScene : UiScene {
    Image* panel = AddImage("Panel", {100, 100, 600, 600});
    Image* icon = AddImage("Icon", {10, 10, 100, 100}, panel->transform());
    Image* badge = AddImage("Badge", {200, 10, 100, 100}, panel->transform());
    Text* label = nullptr;

    MeshScene() {
        GameObject* go = CreateUiObject("Label", panel->transform(), {400, 80});
        label = go->AddComponent<Text>();
        label->text = "关卡 3";
    }
};

// Compares raw bytes, so the floats must match exactly and not just nearly. The sizes are compared
// first to keep memcmp inside both buffers, and empty vectors skip it because their data() may be
// null.
bool SameVertices(const std::vector<UiVertex>& a, const std::vector<UiVertex>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(UiVertex)) == 0);
}

TEST(UiMeshBuilder, RebuildsOnlyWhenWhatItShowsChanged) {
    struct Case {
        const char* what;
        std::function<void(MeshScene&)> change;
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing", [](MeshScene&) {}, false},
        {"raycast target (not drawn)", [](MeshScene& s) { s.icon->raycastTarget = false; }, false},
        {"a colour", [](MeshScene& s) { s.icon->color.a = 0.5f; }, true},
        {"a fill amount",
         [](MeshScene& s) {
             s.icon->type = Image::Type::Filled;
             s.icon->fillAmount = 0.25f;
         },
         true},
        {"a size",
         [](MeshScene& s) {
             s.badge->rectTransform()->sizeDelta = {150, 100};
         },
         true},
        {"an anchored position",
         [](MeshScene& s) {
             s.badge->rectTransform()->SetAnchoredPosition({50, 60});
         },
         true},
        {"a parent's move",
         [](MeshScene& s) {
             s.panel->transform()->SetLocalPosition({300, 400, 0});
         },
         true},
        {"a parent's scale",
         [](MeshScene& s) {
             s.panel->transform()->SetLocalScale({0.5f, 0.5f, 1});
         },
         true},
        {"an object deactivated", [](MeshScene& s) { s.badge->gameObject()->SetActive(false); }, true},
        {"a graphic disabled", [](MeshScene& s) { s.icon->SetEnabled(false); }, true},
        {"sibling order", [](MeshScene& s) { s.icon->rectTransform()->SetAsLastSibling(); }, true},
        {"a canvas group's alpha",
         [](MeshScene& s) { s.panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f; }, true},
        {"a text", [](MeshScene& s) { s.label->text = "关卡 4"; }, true},
        {"the screen size",
         [](MeshScene&) {
             World::Current().Service<EventSystem>().SetScreenSize({1080, 2400});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case keeps one change from leaking into the next.
        MeshScene scene;
        UiMeshBuilder builder;
        ASSERT_TRUE(builder.Build(World::Current().Service<EventSystem>()));
        // The second build must find nothing to do; otherwise a true result after the change would
        // not show that the change caused it.
        ASSERT_FALSE(builder.Build(World::Current().Service<EventSystem>()));
        c.change(scene);
        EXPECT_EQ(builder.Build(World::Current().Service<EventSystem>()), c.rebuilt);
        // This builder has no earlier mesh to reuse, so it shows what the changed scene should
        // look like. The comparison also catches a Build that returns false while its mesh is out
        // of date.
        UiMeshBuilder fresh;
        fresh.Build(World::Current().Service<EventSystem>());
        EXPECT_TRUE(SameVertices(builder.vertices(), fresh.vertices()));
        EXPECT_EQ(builder.batches().size(), fresh.batches().size());
    }
}

TEST(UiMeshBuilder, AGraphicAddedBeforeItsRectTransformIsDrawnAndHit) {
    UiScene ui;
    GameObject* go = GameObject::Create("Late", ui.canvas->transform());
    // The image exists here before it has a rectangle, so it must pick up the RectTransform added
    // on the next line.
    go->AddComponent<Image>();
    Place(go->AddComponent<RectTransform>()->gameObject(), {0, 0, 200, 200});
    UiMeshBuilder builder;
    builder.Build(World::Current().Service<EventSystem>());
    // One quad of two triangles.
    EXPECT_EQ(builder.vertices().size(), 6u);
    EXPECT_NE(World::Current().Service<EventSystem>().Raycast(UiScene::Screen({100, 100})), nullptr);
}

} // namespace
