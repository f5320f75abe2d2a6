// Friction and restitution of colliders, combined per contact, on real Bullet bodies.
#include <memory>
#include <optional>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::World;

namespace {

using Materials = World;
using Mode = PhysicsMaterialCombine;

std::shared_ptr<PhysicsMaterial> Material(float friction, float restitution, Mode mode = Mode::Average) {
    return std::make_shared<PhysicsMaterial>(friction, restitution, mode, mode);
}

struct Side {
    std::optional<float> value;  // none: no material (the default)
    Mode mode = Mode::Average;
};

std::shared_ptr<PhysicsMaterial> FrictionOf(Side s) {
    return s.value ? Material(*s.value, 0, s.mode) : nullptr;
}

// A unit box pushed along x at 4 m/s over a floor; the distance it slides before it rests.
float SlideDistance(std::shared_ptr<PhysicsMaterial> box, std::shared_ptr<PhysicsMaterial> floor) {
    Runtime rt;
    Physics::SetAutoSimulation(false);
    World::Box("floor", {0, -0.5f, 0}, {60, 1, 4}).SetSharedMaterial(std::move(floor));
    BoxCollider& b = World::Box("box", {0, 0.5f, 0});
    b.SetSharedMaterial(std::move(box));
    Rigidbody& rb = b.GetGameObject().AddComponent<Rigidbody>();
    World::Step(5);  // settle onto the floor
    const float start = b.GetTransform().Position().x;
    rb.SetVelocity({4, 0, 0});
    for (int i = 0; i < 150 && rb.Velocity().x > 1e-3f; ++i) World::Step();
    return b.GetTransform().Position().x - start;
}

TEST_F(Materials, FrictionPairsCombineByTheHigherRankedModeAndSetTheSlidingDistance) {
    // Coulomb friction stops a body from v after v² / (2 μ g).
    struct Case {
        Side box, floor;
        float mu;
    } cases[] = {
        {{}, {}, 0.6f},                                         // both default: 0.6 averaged
        {{0.2f}, {0.8f}, 0.5f},                                 // average
        {{0.2f, Mode::Minimum}, {0.8f}, 0.2f},                  // minimum outranks average
        {{0.5f, Mode::Multiply}, {0.8f, Mode::Minimum}, 0.4f},  // multiply outranks minimum
        {{0.3f, Mode::Multiply}, {0.7f, Mode::Maximum}, 0.7f},  // maximum outranks everything
        {{1.0f, Mode::Minimum}, {}, 0.6f},                      // against the default material
    };
    for (const Case& k : cases) {
        const float expected = 16.0f / (2 * k.mu * 9.81f);
        const float d = SlideDistance(FrictionOf(k.box), FrictionOf(k.floor));
        EXPECT_NEAR(d, expected, expected * 0.08f) << k.mu;
    }
}

TEST_F(Materials, FrictionlessBoxSlidesOnUntilItsSharedMaterialIsEdited) {
    auto ice = Material(0, 0);
    Box("floor", {0, -0.5f, 0}, {60, 1, 4}).SetSharedMaterial(ice);
    BoxCollider& b = Box("box", {0, 0.5f, 0});
    b.SetSharedMaterial(ice);
    Rigidbody& rb = b.GetGameObject().AddComponent<Rigidbody>();
    Step(5);
    rb.SetVelocity({4, 0, 0});
    Step(50);
    EXPECT_NEAR(rb.Velocity().x, 4.0f, 1e-3f);
    ice->SetFriction(1);  // both sides share it: the contact now grips
    Step(50);
    EXPECT_NEAR(rb.Velocity().x, 0.0f, 1e-2f);
}

// A ball dropped from 2 m onto a floor; the top of its first rebound, above its resting height.
float Rebound(std::shared_ptr<PhysicsMaterial> ball, std::shared_ptr<PhysicsMaterial> floor) {
    Runtime rt;
    Physics::SetAutoSimulation(false);
    World::Box("floor", {0, -0.5f, 0}, {10, 1, 10}).SetSharedMaterial(std::move(floor));
    SphereCollider& s = World::Sphere("ball", {0, 2.5f, 0}, 0.5f);
    s.SetSharedMaterial(std::move(ball));
    Rigidbody& rb = s.GetGameObject().AddComponent<Rigidbody>();
    bool bounced = false;
    float top = 0;
    for (int i = 0; i < 200; ++i) {
        const float before = rb.Velocity().y;
        World::Step();
        if (before < 0 && rb.Velocity().y > 0) bounced = true;
        if (bounced) {
            top = std::max(top, s.GetTransform().Position().y - 0.5f);
            if (rb.Velocity().y < 0) break;
        }
    }
    return top;
}

TEST_F(Materials, RestitutionPairsSetTheReboundHeight) {
    // A rebound keeps e² of the drop height.
    struct Case {
        std::shared_ptr<PhysicsMaterial> ball, floor;
        float e;
    } cases[] = {
        {nullptr, nullptr, 0.0f},
        {Material(0.6f, 0.5f), Material(0.6f, 0.5f), 0.5f},
        {Material(0.6f, 0.8f, Mode::Maximum), nullptr, 0.8f},
        {Material(0.6f, 1.0f, Mode::Minimum), Material(0.6f, 0.6f), 0.6f},
        {Material(0.6f, 0.9f), Material(0.6f, 0.5f), 0.7f},
        {Material(0.6f, 0.9f, Mode::Multiply), Material(0.6f, 0.5f), 0.45f},
    };
    for (const Case& k : cases) {
        const float expected = 2.0f * k.e * k.e;
        EXPECT_NEAR(Rebound(k.ball, k.floor), expected, 0.05f + expected * 0.1f) << k.e;
    }
}

TEST_F(Materials, ValuesOutsideTheirRangeAreClamped) {
    PhysicsMaterial m(-1, 1.5f);
    EXPECT_EQ(m.Friction(), 0.0f);
    EXPECT_EQ(m.Restitution(), 1.0f);
    m.SetRestitution(-0.5f);
    m.SetFriction(std::nanf(""));
    EXPECT_EQ(m.Restitution(), 0.0f);
    EXPECT_EQ(m.Friction(), 0.0f);
}

}  // namespace
