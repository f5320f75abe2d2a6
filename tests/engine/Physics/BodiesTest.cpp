/*
 * Builds small scenes of boxes and spheres, gives some of them rigid bodies, advances time and
 * compares the resulting poses and velocities with values worked out by hand. Colliders come from
 * the shared fixture, and Dynamic turns one into a moving body. The first test lets frames run the
 * simulation; the others that need time to pass call Step, which advances 0.02 s a time. Raycasts
 * serve as a second witness of where the colliders really are, apart from what the transforms say.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::World;

namespace {

using Bodies = World;

// Puts the body on the collider's own object, so that shape gives it its inertia and centre of
// mass. The object owns the body; callers only borrow the reference.
Rigidbody& Dynamic(Collider& c, float mass = 1.0f) {
    Rigidbody& rb = c.GetGameObject().AddComponent<Rigidbody>();
    rb.SetMass(mass);
    return rb;
}

TEST_F(Bodies, BoxFallsOntoTheFloorInTheFixedStepAndRestsThereAsleep) {
    Physics::SetAutoSimulation(true);
    EXPECT_EQ(Physics::Gravity(), (Vector3{0, -9.81f, 0}));
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& box = Box("box", {0, 3.0f, 0});
    Rigidbody& rb = Dynamic(box);
    rt.Frame(0.02);
    EXPECT_LT(box.GetTransform().Position().y, 3.0f);  // the step wrote the pose back
    EXPECT_LT(rb.Velocity().y, 0.0f);
    // Six seconds: the 2.5 m fall takes about 0.7 s, and the rest is time to settle and fall
    // asleep. Half the box's height above the floor's top at 0 gives the resting 0.5.
    rt.RunFrames(300, 0.02);
    const Vector3 p = box.GetTransform().Position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rb.Velocity().Magnitude(), 0.0f, 1e-2f);
    EXPECT_LT(Quaternion::Angle(box.GetTransform().Rotation(), Quaternion::Identity()), 0.5f);
    EXPECT_TRUE(rb.IsSleeping());
    rb.WakeUp();
    EXPECT_FALSE(rb.IsSleeping());
}

TEST_F(Bodies, VelocityChangeAtAPointGivesExactlyDeltaVAndTheSpinOfItsImpulse) {
    Physics::SetGravity(Vector3::Zero());
    BoxCollider& box = Box("box", {1, 2, 3}, {2, 1, 1}, Quaternion::Euler(0, 0, 30));
    Rigidbody& rb = Dynamic(box, 2.0f);
    // A solid box's moments: m/12 × (b² + c²) per axis.
    const Vector3 inertia = rb.InertiaTensor();
    // For size (2, 1, 1) the sum for x is 1 + 1 = 2, and for y and z it is 4 + 1 = 5.
    EXPECT_NEAR(inertia.x, 2.0f / 12.0f * 2.0f, 1e-5f);
    EXPECT_NEAR(inertia.y, 2.0f / 12.0f * 5.0f, 1e-5f);
    EXPECT_NEAR(inertia.z, 2.0f / 12.0f * 5.0f, 1e-5f);

    const Vector3 dv{0.5f, -1.0f, 2.0f};
    const Vector3 point{2.0f, 2.5f, 3.2f};
    // No step runs in this test: the change must be readable at once, and it is the full dv
    // despite the mass of 2 and the off-centre point.
    rb.AddForceAtPosition(dv, point, ForceMode::VelocityChange);
    EXPECT_EQ(rb.Velocity(), dv);
    // Δω = I⁻¹ × ((p − com) × m·Δv), with I turned by the body's rotation.
    const Quaternion q = rb.Rotation();
    // Times the mass, because a velocity change acts as the impulse m·Δv. Here (1, 0.5, 0.2) × (1,
    // -2, 4) = (2.4, -3.8, -2.5).
    const Vector3 torque = Vector3::Cross(point - rb.WorldCenterOfMass(), dv * rb.Mass());
    // The moments are only per-axis in the body's own frame, so the torque is turned into it,
    // divided there and turned back.
    const Vector3 local = Quaternion::Inverse(q) * torque;
    const Vector3 expected = q * Vector3{local.x / inertia.x, local.y / inertia.y, local.z / inertia.z};
    const Vector3 w = rb.AngularVelocity();
    EXPECT_NEAR(w.x, expected.x, 1e-4f);
    EXPECT_NEAR(w.y, expected.y, 1e-4f);
    EXPECT_NEAR(w.z, expected.z, 1e-4f);
    // Kinematic bodies take no force.
    rb.SetIsKinematic(true);
    rb.AddForceAtPosition(dv, point, ForceMode::VelocityChange);
    // Zero also means that the dv gained above did not survive the switch to kinematic.
    EXPECT_EQ(rb.Velocity(), Vector3::Zero());
}

TEST_F(Bodies, CentreOfMassDefaultsToTheCollidersAndCanBeSet) {
    BoxCollider& box = Box("box", {0, 0, 0}, Vector3::One(), Quaternion::Euler(0, 90, 0));
    box.SetCenter({1, 0, 0});
    Rigidbody& rb = Dynamic(box);
    EXPECT_EQ(rb.CenterOfMass(), (Vector3{1, 0, 0}));
    // The quarter turn about y takes the local centre (1, 0, 0) to (0, 0, -1) in the world.
    const Vector3 world = rb.WorldCenterOfMass();
    EXPECT_NEAR(world.x, 0.0f, 1e-5f);
    EXPECT_NEAR(world.z, -1.0f, 1e-5f);
    rb.SetCenterOfMass(Vector3::Zero());
    EXPECT_NEAR(rb.WorldCenterOfMass().Magnitude(), 0.0f, 1e-5f);
    // The body's pose is still its object's pose.
    EXPECT_NEAR((rb.Position() - Vector3::Zero()).Magnitude(), 0.0f, 1e-5f);
    RaycastHit hit;
    // The box still spans z from -1.5 to -0.5, so the ray from -5 meets it after 3.5. Had it
    // shifted with the centre of mass, the distance would be 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-5f);  // the collider did not move with the centre
    EXPECT_EQ(hit.rigidbody(), &rb);
}

TEST_F(Bodies, KinematicMovePositionCarriesABoxStandingOnIt) {
    Physics::SetGravity({0, -9.81f, 0});
    BoxCollider& platformBox = Box("platform", {0, 0, 0}, {6, 0.5f, 6});
    Rigidbody& platform = platformBox.GetGameObject().AddComponent<Rigidbody>();
    platform.SetIsKinematic(true);
    BoxCollider& cargo = Box("cargo", {0, 0.76f, 0});
    Rigidbody& cargoBody = Dynamic(cargo);
    Step(25);  // settle
    const float startX = cargo.GetTransform().Position().x;
    const Vector3 speed{2, 0, 0};
    for (int i = 0; i < 100; ++i) {
        // The target has to be set again before each step, since the body's velocity comes from
        // that move: 0.04 m in 0.02 s is 2 m/s, and 100 steps make 4 m.
        platform.MovePosition(platform.Position() + speed * 0.02f);
        Step();
    }
    EXPECT_NEAR(platform.GetTransform().Position().x, 4.0f, 1e-4f);  // the step moved its transform
    EXPECT_NEAR(platform.Velocity().x, 2.0f, 1e-3f);
    EXPECT_NEAR(cargoBody.Velocity().x, 2.0f, 0.05f);
    // At the default friction of 0.6 the cargo needs about a third of a second to reach 2 m/s and
    // loses some 0.34 m meanwhile, well inside the 1 m allowed.
    EXPECT_GT(cargo.GetTransform().Position().x - startX, 3.0f);  // it slips only while catching up
    EXPECT_NEAR(cargo.GetTransform().Position().y, 0.75f, 0.03f);
    // A kinematic body that is not moved has no velocity; a transform write is a teleport.
    Step();
    EXPECT_EQ(platform.Velocity(), Vector3::Zero());
    // Taken as motion, 40 m in a single step would be a huge velocity that flings whatever it
    // touches.
    platform.GetTransform().SetPosition({40, 0, 0});
    Step();
    EXPECT_EQ(platform.Velocity(), Vector3::Zero());
    EXPECT_NEAR(platform.Position().x, 40.0f, 1e-4f);
}

TEST_F(Bodies, ForceModesScaleByMassAsNamed) {
    Physics::SetGravity(Vector3::Zero());
    // With a 0.02 s step: Force gives 1 / 2 × 0.02, Acceleration leaves out the mass, Impulse
    // leaves out the time, and VelocityChange leaves out both.
    struct Case {
        ForceMode mode;
        Vector3 expected;  // velocity after one step from rest, mass 2, force (1, 0, 0)
    } cases[] = {{ForceMode::Force, {0.01f, 0, 0}},
                 {ForceMode::Acceleration, {0.02f, 0, 0}},
                 {ForceMode::Impulse, {0.5f, 0, 0}},
                 {ForceMode::VelocityChange, {1.0f, 0, 0}}};
    float z = 0;
    for (const Case& c : cases) {
        // Earlier spheres stay in the scene, so each new one is placed 5 further along z, clear of
        // the others.
        Rigidbody& rb = Dynamic(Sphere("s", {0, 0, z += 5}), 2.0f);
        rb.SetAngularDrag(0);
        rb.AddForce({1, 0, 0}, c.mode);
        Step();
        EXPECT_NEAR(rb.Velocity().x, c.expected.x, 1e-5f) << static_cast<int>(c.mode);
    }
}

TEST_F(Bodies, IgnoredLayerPairFallsThroughAndGravityCanBeOff) {
    Box("floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider& ghost = Box("ghost", {0, 0.6f, 0});
    ghost.GetGameObject().SetLayer(9);
    Dynamic(ghost);
    Physics::IgnoreLayerCollision(0, 9);
    BoxCollider& floating = Box("floating", {3, 2, 0});
    Dynamic(floating).SetUseGravity(false);
    Step(50);
    // Resting on the floor it would stop at 0.5; one second of free fall takes it far below -1.
    EXPECT_LT(ghost.GetTransform().Position().y, -1.0f);
    EXPECT_NEAR(floating.GetTransform().Position().y, 2.0f, 1e-5f);
}

TEST_F(Bodies, ChildCollidersMoveWithTheirBodyAndTriggersFollowIt) {
    Physics::SetGravity(Vector3::Zero());
    GameObject& root = GameObject::Create("root");
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    BoxCollider& child = Box("child", {0, 0, 2});
    child.GetTransform().SetParent(&root.GetTransform());
    SphereCollider& sensor = Sphere("sensor", {0, 0, -2});
    sensor.SetIsTrigger(true);
    sensor.GetTransform().SetParent(&root.GetTransform());
    // The body sits on the parent, which has no collider of its own, and was added before the
    // children were attached.
    EXPECT_EQ(child.AttachedRigidbody(), &rb);
    EXPECT_EQ(sensor.AttachedRigidbody(), &rb);
    rb.SetVelocity({1, 0, 0});
    Step(50);  // one second
    EXPECT_NEAR(root.GetTransform().Position().x, 1.0f, 1e-4f);
    RaycastHit hit;
    // At x = 1 the ray would miss the child's starting place, which ends at x = 0.5, so a hit
    // proves that the collider moved too.
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider, &child);
    ASSERT_TRUE(Physics::Raycast({1, 5, -2}, {0, -1, 0}, hit, 10.0f, Physics::kAllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, &sensor);
    // Without the body, the child stays where it is, as scenery.
    rb.SetEnabled(false);
    // Detached at once, without a step in between.
    EXPECT_EQ(child.AttachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({1, 5, 2}, {0, -1, 0}, hit, 10.0f));
    EXPECT_EQ(hit.collider, &child);
}

TEST_F(Bodies, SameSceneAndStepsGiveTheSameState) {
    auto run = [] {
        Runtime local;
        Physics::SetAutoSimulation(false);
        Box("floor", {0, -0.5f, 0}, {10, 1, 10});
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 4; ++i) {
            // Each box is shifted and twisted against the one below and starts with a small gap,
            // so the stack lands in uneven contacts where a change in solving order would show.
            BoxCollider& b = Box("b", {0.1f * static_cast<float>(i), 0.6f + 1.05f * static_cast<float>(i), 0},
                                 Vector3::One(), Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0));
            bodies.push_back(&Dynamic(b));
        }
        Step(120);
        // Positions are copied out as plain numbers because the bodies do not outlive the local
        // runtime.
        std::vector<float> state;
        for (Rigidbody* rb : bodies) {
            const Vector3 p = rb->Position();
            state.insert(state.end(), {p.x, p.y, p.z});
        }
        return state;
    };
    // Compared without tolerance: the runs must agree to the last bit.
    EXPECT_EQ(run(), run());
}

}  // namespace
