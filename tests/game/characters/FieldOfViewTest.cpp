// The view cone: which Hiders a Seeker's rays catch, and the fan mesh that
// follows where the rays stop.
#include "CharacterScene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"

#include <cmath>

using engine::Vector3;

namespace {

using FieldOfViewTest = CharacterScene;

float Length(Vector3 v) {
    return v.magnitude();
}

} // namespace

TEST_F(FieldOfViewTest, TheDefaultFanSpansNinetyDegreesInFiftyTrianglesAndStopsAtTheViewDistance) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    FieldOfView* fov = seeker->GetFieldOfView();
    ASSERT_NE(fov, nullptr);
    EXPECT_FALSE(fov->transform()->gameObject()->activeSelf()); // hidden until drawn
    fov->DrawFieldOfView();
    EXPECT_TRUE(fov->transform()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(fov->trianglesAngle(), 1.8f);

    const engine::Mesh& mesh = *fov->mesh();
    EXPECT_EQ(seeker->Model().fovMeshFilter->mesh.get(), &mesh);
    ASSERT_EQ(mesh.vertexCount(), 52);
    ASSERT_EQ(mesh.triangleCount(), 50);
    EXPECT_EQ(mesh.vertices()[0], Vector3::zero());
    for (int k = 0; k <= 50; ++k) {
        const float a = (135.0f - 1.8f * k) * 3.14159265f / 180.0f;
        const Vector3 expected{std::cos(a) * 7.0f, 0.0f, std::sin(a) * 7.0f};
        EXPECT_LT(Length(mesh.vertices()[k + 1] - expected), 1e-3f) << "ray " << k;
    }
    const std::vector<int>& tris = mesh.triangles();
    EXPECT_EQ((std::vector<int>{tris[0], tris[1], tris[2]}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ((std::vector<int>{tris[147], tris[148], tris[149]}), (std::vector<int>{0, 50, 51}));

    seeker->Renew(true);
    EXPECT_FALSE(fov->transform()->gameObject()->activeSelf());
}

TEST_F(FieldOfViewTest, AWallCutsTheRaysThatMeetItAndLeavesTheOthersFullLength) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Box({0, 1, 1.5f}, {1, 2, 0.2f}); // narrow wall, near face at z = 1.4
    seeker->GetFieldOfView()->DrawFieldOfView();
    const std::vector<Vector3>& v = seeker->GetFieldOfView()->vertices();
    EXPECT_NEAR(v[26].z, 1.4f, 1e-3f); // straight ahead: the notch
    EXPECT_NEAR(Length(v[1]), 7.0f, 1e-3f);
    EXPECT_NEAR(Length(v[51]), 7.0f, 1e-3f);
}

TEST_F(FieldOfViewTest, ARayKillsTheFirstHiderItTouchesAndNothingElse) {
    struct Case {
        const char* what;
        Role target;
        float x, z; // from the seeker, which faces +Z
        bool wall;  // a wall across the view at z = 1.5
        bool dies;
    };
    const Case cases[] = {
        {"hider in front", Role::Hider, 0, 3, false, true},
        {"hider off to the side inside the cone", Role::Hider, 1, 2.5f, false, true},
        {"player hiding", Role::Hider | Role::Manual, 0, 3, false, true},
        {"hider behind the seeker", Role::Hider, 0, -3, false, false},
        {"hider outside the opening", Role::Hider, 3, 0.5f, false, false},
        {"hider beyond the view distance", Role::Hider, 0, 7.8f, false, false},
        {"hider behind a wall", Role::Hider, 0, 3, true, false},
        {"another seeker", Role::Seeker, 0, 3, false, false},
        {"the player seeking", Role::Seeker | Role::Manual, 0, 3, false, false},
    };
    float x0 = -180.0f;
    for (const Case& c : cases) {
        x0 += 20.0f; // cases far apart so that cones do not overlap
        Character* seeker = Make(Role::Seeker, x0, 0);
        Character* target = Make(c.target, x0 + c.x, c.z);
        if (c.wall) {
            Box({x0, 1, 1.5f}, {4, 2, 0.2f});
        }
        died.clear();
        seeker->DoRoleAction();
        EXPECT_EQ(!target->IsAlive(), c.dies) << c.what;
        EXPECT_EQ(died.size(), c.dies ? 1u : 0u) << c.what;
        EXPECT_EQ(seeker->IsAttacking(), c.dies) << c.what;
    }
}

TEST_F(FieldOfViewTest, AHiderCaughtByManyRaysDiesOnceAndADeadOneNoLongerExtendsTheAttack) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Character* hider = Make(Role::Hider, 0, 1.5f); // wide in view: many rays reach it
    seeker->DoRoleAction();
    ASSERT_FALSE(hider->IsAlive());
    EXPECT_EQ(died.size(), 1u);
    EXPECT_FALSE(hider->GetCharacterController()->enabled());
    EXPECT_TRUE(hider->Model().dead->activeSelf());

    seeker->lastAttackTime = -100.0;
    seeker->DoRoleAction(); // the corpse stops no ray
    seeker->Kill(hider);
    EXPECT_EQ(seeker->lastAttackTime, -100.0);
    EXPECT_EQ(died.size(), 1u);
}

TEST_F(FieldOfViewTest, AHiderRightBehindAnotherIsShieldedUntilTheFirstIsDead) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Character* front = Make(Role::Hider, 0, 2);
    Character* back = Make(Role::Hider, 0, 4);
    seeker->DoRoleAction();
    EXPECT_FALSE(front->IsAlive());
    EXPECT_TRUE(back->IsAlive());
    seeker->DoRoleAction();
    EXPECT_FALSE(back->IsAlive());
    EXPECT_EQ(died, (std::vector<Character*>{front, back}));
}

TEST_F(FieldOfViewTest, TheConeFollowsTheParametersInForceWithinItsBuffers) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    FieldOfView* fov = seeker->GetFieldOfView();
    struct Case {
        int rayCount;
        int vertices;
    };
    for (const Case& c :
         {Case{10, 12}, Case{80, 52}, Case{10, 12}}) { // more than at creation: cut to the buffers
        seeker->SetCharacterProperty(
            CharacterProperty(FieldOfViewParameter(0, 60, 4, c.rayCount), 7, 10, Role::Seeker));
        fov->DrawFieldOfView();
        EXPECT_EQ(fov->mesh()->vertexCount(), c.vertices) << c.rayCount;
        EXPECT_EQ(fov->mesh()->triangleCount(), c.vertices - 2) << c.rayCount;
        EXPECT_NEAR(Length(fov->mesh()->vertices()[1]), 4.0f, 1e-3f) << c.rayCount;
    }
}

TEST(FieldOfViewParameterTest, RefusesAConeThatCannotBeDrawn) {
    EXPECT_THROW(FieldOfViewParameter(0, 90, 7, 0), std::invalid_argument);
    EXPECT_THROW(FieldOfViewParameter(0, NAN, 7, 50), std::invalid_argument);
    EXPECT_THROW(FieldOfViewParameter(0, 90, 0, 50), std::invalid_argument);
    EXPECT_NO_THROW(FieldOfViewParameter(0, 0, 7, 1));
}

TEST_F(FieldOfViewTest, CatchingThePlayerLeavesTheConeAndTheTouchingRayHighlightedUntilThePlayerLivesAgain) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Character* hider = Make(Role::Hider, -1.2f, 2.5f); // a computer hider caught by an earlier ray
    Character* player = Make(Role::Hider | Role::Manual, 1.5f, 3.0f);
    Box({0, 1, 5.0f}, {20, 2, 0.2f}); // a wall cuts every ray at z = 4.9
    FieldOfView* fov = seeker->GetFieldOfView();
    seeker->DoRoleAction();
    ASSERT_FALSE(player->IsAlive());
    ASSERT_FALSE(hider->IsAlive());

    const CatchHighlight& highlight = fov->Highlight();
    ASSERT_TRUE(highlight.IsShown()) << "only the player's catch is highlighted";
    EXPECT_EQ(highlight.Caught(), player);
    EXPECT_EQ(highlight.Ray(), player->caughtByRay);
    EXPECT_GE(hider->caughtByRay, 0);
    // Rays count from the fan's left edge (+X side last): the player, right of centre, is past the middle.
    EXPECT_GT(player->caughtByRay, 25);
    // The frozen fan is the cast's whole fan, walls included, and the ray ends on the player's body.
    ASSERT_EQ(highlight.ConeMesh()->vertexCount(), 52);
    EXPECT_EQ(highlight.ConeMesh()->vertices(), fov->vertices());
    EXPECT_LT(highlight.ConeMesh()->vertices()[1].z, 5.0f);
    const Vector3 rayEnd = highlight.RayMesh()->vertices()[2] - highlight.RayMesh()->vertices()[0];
    const Vector3 toPlayer = fov->transform()->InverseTransformPoint(player->transform()->position());
    EXPECT_LT(std::abs(rayEnd.x * toPlayer.z - rayEnd.z * toPlayer.x) / toPlayer.magnitude(), 0.6f)
        << "the drawn ray points at the player";

    // The level's end hides the live cone, not the highlight; a new life for the player ends it.
    seeker->OnLevelEnd(LevelResult::Lose, Role::Hider);
    EXPECT_FALSE(fov->transform()->gameObject()->activeSelf());
    EXPECT_TRUE(highlight.IsShown());
    player->Renew(false);
    world.Step(0.02f);
    EXPECT_FALSE(highlight.IsShown());
}

TEST_F(FieldOfViewTest, ASeekerBackInThePoolDropsItsHighlight) {
    Character* seeker = Make(Role::Seeker, 0, 0);
    Make(Role::Hider | Role::Manual, 0, 3);
    seeker->DoRoleAction();
    ASSERT_TRUE(seeker->GetFieldOfView()->Highlight().IsShown());
    seeker->gameObject()->SetActive(false);
    EXPECT_FALSE(seeker->GetFieldOfView()->Highlight().IsShown());
}
