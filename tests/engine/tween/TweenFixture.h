/*
 * Gives each tween test its own world, stepped by hand, with an object created after it because
 * members are built in declaration order, and a vector check that compares axis by axis.
 */
#pragma once
// A world that steps fixed frames, and an object to tween.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

class TweenTest : public ::testing::Test {
protected:
    // The default step is an exact binary fraction, so eight frames add up to exactly one second.
    void Steps(int frames, float dt = 0.125f) {
        for (int i = 0; i < frames; ++i) {
            world.Step(dt);
        }
    }
    engine::World world;
    engine::GameObject* object = engine::GameObject::Create("Tweened");
    engine::Transform* t = object->transform();
};

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}
