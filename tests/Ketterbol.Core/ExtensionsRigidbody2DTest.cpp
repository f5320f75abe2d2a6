// The 2D explosion push, measured as the velocity an impulse gives a body of mass 2.
#include <cmath>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Ketterbol/Core/ExtensionsRigidbody2D.h>

namespace {

using Engine::ForceMode2D;
using Engine::Vector2;
using Ketterbol::Core::ExtensionsRigidbody2D::AddExplosionForce;

struct Explosion : ::testing::Test {
    Engine::Runtime rt;
    Engine::Rigidbody2D* body = nullptr;
    Explosion() {
        Engine::GameObject& go = Engine::GameObject::Create("body");
        go.GetTransform().SetPosition({1, 1, 5});
        body = &go.AddComponent<Engine::Rigidbody2D>();
        body->SetMass(2);
    }
};

TEST_F(Explosion, PushFallsLinearlyToTheRadiusAndPointsTowardTheExplosion) {
    struct Case {
        Vector2 at;
        float radius, upwards;
        Vector2 dv;
    } cases[] = {
        {{4, 1}, 6, 0, {2.5f, 0}},       // half way to the radius: half of 10, over mass 2
        {{1, -2}, 3, 0, {0, 0}},         // at the radius: nothing
        {{1, 9}, 4, 0, {0, 0}},          // beyond it: nothing
        {{4, 1}, 6, 4, {1.5f, 2.0f}},    // raised by 4: (3, 4) normalised, strength from distance 3
        {{1, 1}, 6, 2, {0, 5.0f}},       // at the point, straight up, full strength
        {{1, 1}, 6, 0, {0, 0}},          // at the point with no modifier: no direction, no push
        {{4, 1}, 0, 0, {0, 0}},          // no radius
        {{-2, -3}, 10, 0, {-1.5f, -2}},  // distance 5 of 10: strength 5 along (-0.6, -0.8)
    };
    for (const Case& k : cases) {
        body->SetVelocity({});
        AddExplosionForce(*body, 10, k.at, k.radius, k.upwards, ForceMode2D::Impulse);
        const Vector2 v = body->Velocity();
        EXPECT_NEAR(v.x, k.dv.x, 1e-5f) << k.at.x << "," << k.at.y;
        EXPECT_NEAR(v.y, k.dv.y, 1e-5f) << k.at.x << "," << k.at.y;
    }
}

TEST_F(Explosion, ForceModeActsOverTheNextFixedStep) {
    body->SetGravityScale(0);
    AddExplosionForce(*body, 10, {4, 1}, 6);  // 5 along x, as a force
    EXPECT_EQ(body->Velocity(), Vector2::Zero());
    rt.Frame(0.02);
    EXPECT_NEAR(body->Velocity().x, 5.0f / 2 * 0.02f, 1e-6f);
}

}  // namespace
