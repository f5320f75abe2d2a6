// The 2D point body in the runtime's fixed step.
#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Physics/Rigidbody2D.h>

namespace {

using namespace Engine;

TEST(Rigidbody2D, FallsUnderScaledGravityInTheFixedStepAndStopsWhenDisabled) {
    Runtime rt;
    GameObject& go = GameObject::Create("body");
    go.GetTransform().SetPosition({0, 10, 3});
    auto& rb = go.AddComponent<Rigidbody2D>();
    rb.SetGravityScale(2);
    rt.Frame(0.02);  // one step: v = -2 g dt, then x += v dt
    EXPECT_NEAR(rb.Velocity().y, -2 * 9.81f * 0.02f, 1e-5f);
    EXPECT_NEAR(go.GetTransform().Position().y, 10 - 2 * 9.81f * 0.02f * 0.02f, 1e-5f);
    EXPECT_EQ(go.GetTransform().Position().z, 3.0f);

    rb.SetGravityScale(0);
    rb.SetVelocity({});
    rb.AddForce({4, 0});  // 4 N on 1 kg for one step
    rb.AddForce({0, 1}, ForceMode2D::Impulse);
    EXPECT_EQ(rb.Velocity(), (Vector2{0, 1}));
    rt.Frame(0.02);
    EXPECT_NEAR(rb.Velocity().x, 0.08f, 1e-6f);
    rt.Frame(0.02);
    EXPECT_NEAR(rb.Velocity().x, 0.08f, 1e-6f);  // the force was spent

    const Vector3 before = go.GetTransform().Position();
    rb.SetEnabled(false);
    rt.Frame(0.1);
    EXPECT_EQ(go.GetTransform().Position(), before);
}

}  // namespace
