// The simulation system: tick order, platforms, pushes, interpolation, lifetime and determinism.
#include <cmath>
#include <cstring>

#include "KccWorldTest.h"

namespace KccTest {

using namespace Ketterbol::Kcc;
using namespace Ketterbol::Kcc::Testing;
using KccScene = TestSupport::KccWorldTest;
namespace {

using Platforms = KccScene;

// The platform logs from the first Step on, but the controllers are connected to the log just
// before the second, after a first tick has run. The expected list therefore covers one tick: the
// mover first, then phase 1 for both motors, then phase 2 for both, in spawn order.
TEST_F(Platforms, OneTickRunsEveryStageInOrder) {
    std::vector<std::string> log;
    PlatformDriver& platform = Platform({0, -0.5f, 0}, {4, 1, 4}, {1, 0, 0});
    platform.Log = &log;
    Character a = Spawn({-1, 0.01f, 0});
    Character b = Spawn({1, 0.01f, 0});
    a.controller->Name = "a";
    b.controller->Name = "b";
    Step();
    // Phase 1 sees the platform at its start pose; phase 2 at its end pose.
    std::vector<float> seen;
    a.controller->OnBefore = [&] { seen.push_back(platform.GetTransform().Position().x); };
    a.controller->OnRotation = [&] { seen.push_back(platform.GetTransform().Position().x); };
    // Between ticks the simulated pose is where the next tick starts, so this is the value phase 1
    // has to see. Phase 2 has to see it advanced by 1 unit/s * 0.02 s = 0.02.
    const float start = platform.Mover->TransientPosition().x;
    a.controller->Log = b.controller->Log = &log;
    // Drops the mover entry that the first Step wrote, which would otherwise lead the list.
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"mover", "a phase1", "b phase1", "a phase2", "b phase2"}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FLOAT_EQ(seen[0], start);
    EXPECT_NEAR(seen[1], start + 0.02f, 1e-5f);
}

// The platform travels 500 * 0.02 * 2 = 20 units but reaches 50 to either side of its centre. A
// rider that was not carried would still be standing on it, so the failure shows as drift and not
// as a fall.
TEST_F(Platforms, ATranslatingPlatformCarriesItsRider) {
    PlatformDriver& platform = Platform({0, -0.5f, 0}, {100, 1, 6}, {2, 0, 0});
    Character c = Spawn({0, 0.01f, 0});
    Step(3);
    // The reference offset is taken after three steps, so whatever settling follows the spawn does
    // not count as drift.
    const Vector3 offset = c.motor->TransientPosition() - platform.Mover->TransientPosition();
    float worst = 0;
    for (int i = 0; i < 500; ++i) {
        Step();
        const Vector3 now = c.motor->TransientPosition() - platform.Mover->TransientPosition();
        // Keeps the largest drift and not the last one, so a slip that later corrects itself is
        // caught too.
        worst = std::max(worst, (now - offset).Magnitude());
        ASSERT_TRUE(c.motor->GroundingStatus.IsStableOnGround) << i;
    }
    EXPECT_LT(worst, 1e-4f);
    EXPECT_NEAR((c.motor->AttachedRigidbodyVelocity() - Vector3(2, 0, 0)).Magnitude(), 0, 1e-3f);
    EXPECT_EQ(c.motor->AttachedRigidbody(), platform.Mover->Rigidbody.Get());
}

TEST_F(Platforms, AnElevatorNeitherSinksNorLeavesItsRider) {
    for (float speed : {1.5f, -1.5f}) {
        Fresh();
        PlatformDriver& lift = Platform({0, -0.5f, 0}, {6, 1, 6}, {0, speed, 0});
        Character c = Spawn({0, 0.01f, 0});
        Step(2);
        float worst = 0;
        for (int i = 0; i < 100; ++i) {
            Step();
            // The lift's top face is its centre plus half its height of 1. At spawn that is -0.5 +
            // 0.5 = 0, which leaves the character at a gap of 0.01, and this gap must hold whether
            // the lift rises or descends.
            const float gap = c.motor->TransientPosition().y - (lift.Mover->TransientPosition().y + 0.5f);
            worst = std::max(worst, std::fabs(gap - 0.01f));
            EXPECT_TRUE(c.motor->GroundingStatus.IsStableOnGround) << speed << " " << i;
        }
        EXPECT_LT(worst, 1e-3f) << speed;
    }
}

TEST_F(Platforms, ATurningPlatformTurnsAndSwingsItsRider) {
    for (float degrees : {1.0f, -1.0f}) {
        Fresh();
        PlatformDriver& disc = Platform({0, -0.5f, 0}, {10, 1, 10}, {}, degrees);
        Character c = Spawn({2, 0.01f, 0});
        Step(2);
        // Position and facing are expressed in the disc's own frame, where a rider that is carried
        // correctly stands still. Turning the wrong way would change both by 2 degrees per step.
        const Vector3 local0 = Quaternion::Inverse(disc.Mover->TransientRotation()) *
                               (c.motor->TransientPosition() - disc.Mover->TransientPosition());
        const Quaternion facing0 =
            Quaternion::Inverse(disc.Mover->TransientRotation()) * c.motor->TransientRotation();
        // The two steps before the reference was taken turned the rider as well, so its total is 2
        // + 45 = 47 degrees. Angle has no sign; the direction is covered by the comparisons in the
        // disc's frame.
        Step(45);
        const Vector3 local = Quaternion::Inverse(disc.Mover->TransientRotation()) *
                              (c.motor->TransientPosition() - disc.Mover->TransientPosition());
        const Quaternion facing =
            Quaternion::Inverse(disc.Mover->TransientRotation()) * c.motor->TransientRotation();
        EXPECT_LT((local - local0).Magnitude(), 2e-3f) << degrees;
        EXPECT_LT(Quaternion::Angle(facing, facing0), 0.05f) << degrees;
        // 45 steps of the platform's turn, the same way the platform went.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), c.motor->TransientRotation()), 47.0f, 0.05f)
            << degrees;
    }
}

// A turn of -1 degree per step is reported as +359 degrees. Both end in the same orientation over
// a whole step, but a fraction of this velocity does not give the same fraction of the small turn.
TEST_F(Platforms, AWrongWayTurnShowsAsNearlyAFullTurn) {
    PlatformDriver& disc = Platform({0, -0.5f, 0}, {10, 1, 10}, {}, -1.0f);
    Step();
    const float dt = 0.02f;
    // Converts radians per second to degrees per step: 359 degrees are about 6.266 radians, which
    // over 0.02 s is about 313.3 rad/s.
    EXPECT_NEAR(disc.Mover->AngularVelocity().y * Engine::Mathf::Rad2Deg * dt, 359.0f, 1e-3f);
}

// The platform's edge lies at x = 1 and the fixed slab begins at 1.02, so the character crosses
// from one to the other. At 1.5 units/s, 75 steps take it 2.25 units, well onto the slab.
TEST_F(Platforms, SteppingOffKeepsTheCarriedVelocityOnlyWithMomentum) {
    for (bool momentum : {true, false}) {
        Fresh();
        Platform({0, -0.5f, 0}, {2, 1, 100}, {0, 0, 2});
        Slab(1.02f, 20, 0, -100, 100);
        Character c =
            Spawn({0, 0.01f, 0}, [&](KccMotor& m) { m.PreserveAttachedRigidbodyMomentum = momentum; });
        c.controller->Keep = true;
        Step(2);
        // Replaces the whole velocity, including the -2 in z that boarding the platform left
        // there. The own z velocity is 0 from here on, so a final z of 2 can come only from the
        // platform's speed being added on leaving.
        c.motor->BaseVelocity = {1.5f, 0, 0};
        Step(75);
        ASSERT_EQ(c.motor->AttachedRigidbody(), nullptr);
        EXPECT_GT(c.motor->TransientPosition().x, 2);
        EXPECT_NEAR(c.motor->BaseVelocity.z, momentum ? 2.0f : 0.0f, 1e-3f) << momentum;
        EXPECT_NEAR(c.motor->BaseVelocity.x, 1.5f, 1e-3f);
    }
}

// The character spawns at rest, so boarding a platform that moves at 2 must leave its total
// velocity at 0: own -2 plus carried 2. The second check, five steps later, shows that the
// subtraction is not repeated while it stays aboard.
TEST_F(Platforms, SteppingOntoAMovingPlatformTakesItsMotionFromTheOwnVelocityOnce) {
    Platform({0, -0.5f, 0}, {8, 1, 100}, {0, 0, 2});
    Character c = Spawn({0, 0.01f, 0});
    c.controller->Keep = true;
    Step();
    EXPECT_NEAR(c.motor->BaseVelocity.z, -2, 1e-3f);
    Step(5);
    EXPECT_NEAR(c.motor->BaseVelocity.z, -2, 1e-3f);
    EXPECT_NEAR(c.motor->Velocity().z, 0, 1e-3f);
}

TEST_F(Platforms, AKinematicBodyWithoutAMoverCarriesNothing) {
    // Off a moving platform onto a kinematic body that no mover drives: the old platform no longer carries.
    Platform({0, -0.5f, 0}, {2, 1, 100}, {0, 0, 2});
    Engine::BoxCollider& still = Slab(1.02f, 20, 0, -100, 100);
    // Makes the slab a kinematic rigidbody, so the motor meets a body here and not just a bare
    // collider.
    still.GetGameObject().AddComponent<Engine::Rigidbody>().SetIsKinematic(true);
    Character c = Spawn({0, 0.01f, 0});
    c.controller->Move = {1.5f, 0, 0};
    Step(75);
    EXPECT_GT(c.motor->TransientPosition().x, 2);
    EXPECT_EQ(c.motor->AttachedRigidbody(), nullptr);
    EXPECT_EQ(c.motor->AttachedRigidbodyVelocity(), Vector3::Zero());
    const float z = c.motor->TransientPosition().z;
    // Had the old platform's 2 units/s stayed attached, these ten steps would shift z by 10 * 0.02
    // * 2 = 0.4.
    Step(10);
    EXPECT_NEAR(c.motor->TransientPosition().z, z, 1e-4f);
}

// The crate rests on the platform's top at y = 0. In 100 steps the platform moves 4 units: with
// physics the crate must have picked up its speed, without it the crate must be left less than 1
// unit from its start.
TEST_F(Platforms, MoveWithPhysicsCarriesDynamicBodies) {
    for (bool withPhysics : {true, false}) {
        Fresh();
        PlatformDriver& platform = Platform({0, -0.5f, 0}, {20, 1, 20}, {2, 0, 0});
        platform.Mover->MoveWithPhysics = withPhysics;
        Engine::BoxCollider& crate = Box({0, 0.5f, 0}, {1, 1, 1});
        auto& body = crate.GetGameObject().AddComponent<Engine::Rigidbody>();
        Step(100);
        if (withPhysics)
            EXPECT_NEAR(body.Velocity().x, 2, 0.1f);
        else
            EXPECT_LT(body.Position().x, 1.0f);
    }
}

// The tick places a platform's body only: the transform stays at the end-of-step pose, and with
// MoveWithPhysics the body starts the physics step at the tick-start pose and reaches the end pose in it.
TEST_F(Platforms, ATickLeavesThePlatformTransformAtItsEndOfStepPose) {
    for (bool withPhysics : {true, false}) {
        SCOPED_TRACE(withPhysics);
        Fresh();
        PlatformDriver& platform = Platform({0, -0.5f, 0}, {4, 1, 4}, {1, 0, 0}, 1.0f);
        platform.Mover->MoveWithPhysics = withPhysics;
        KccMover& mover = *platform.Mover;
        Engine::Rigidbody& body = *mover.Rigidbody;
        Step(2);
        // The tick is driven by hand so that the state between the tick and the physics step can
        // be inspected. The three calls must keep this order.
        const float dt = Rt().Time().fixedDeltaTime;
        KccSystem::PreSimulationInterpolationUpdate(dt);
        KccSystem::Simulate(dt);
        KccSystem::PostSimulationInterpolationUpdate(dt);
        const Engine::Transform& t = platform.GetTransform();
        EXPECT_EQ(t.Position(), mover.TransientPosition());
        EXPECT_LT(Quaternion::Angle(t.Rotation(), mover.TransientRotation()), 1e-3f);
        // One step covers 0.02 units, far above the tolerance, so the start pose and the end pose
        // cannot be confused.
        const Vector3 bodyAt = withPhysics ? mover.InitialTickPosition() : mover.TransientPosition();
        EXPECT_LT((body.Position() - bodyAt).Magnitude(), 1e-5f);

        const Vector3 end = mover.TransientPosition();
        Engine::Physics::Simulate(dt);
        EXPECT_LT((body.Position() - end).Magnitude(), 1e-5f);
        EXPECT_LT((t.Position() - end).Magnitude(), 1e-5f);
    }
}

using Pushes = KccScene;

// The walker's speed of 3 is shared as in a collision where both leave at the same speed: 3 *
// characterMass / (characterMass + boxMass). Masses 3 and 1 give 2.25, masses 1 and 3 give 0.75.
TEST_F(Pushes, ADynamicBoxSharesTheSpeedByMass) {
    struct Case {
        float characterMass, boxMass, speed;
    } cases[] = {{1, 1, 1.5f}, {3, 1, 2.25f}, {1, 3, 0.75f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.characterMass << " vs " << k.boxMass);
        Fresh();
        Floor();
        // The box floats (no gravity, no floor contact) so nothing but the push moves it.
        Engine::BoxCollider& crate = Box({1.6f, 1.2f, 0}, {1, 1, 1});
        auto& body = crate.GetGameObject().AddComponent<Engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(k.boxMass);
        Character c = Spawn({0, 0.01f, 0}, [&](KccMotor& m) { m.SimulatedCharacterMass = k.characterMass; });
        Step(2);
        c.controller->Move = {3, 0, 0};
        // Stops at the first step that moves the box, so a single push is measured. The gap is 1.1
        // - 0.5 = 0.6, about ten steps at 0.06 each, and the limit of 20 ends the loop if no push
        // ever comes.
        for (int i = 0; i < 20 && body.Velocity().x == 0; ++i) Step();
        EXPECT_NEAR(body.Velocity().x, k.speed, 0.02f);
        EXPECT_NEAR(c.motor->BaseVelocity.x, k.speed, 0.02f);
    }
}

// Unhindered, 30 steps at 3 units/s cover 1.8 units, past the box's centre at 1.6. A blocked
// character would stop near 0.6, and the box must not gain any speed at all.
TEST_F(Pushes, KinematicInteractionWalksThroughDynamicBodies) {
    Floor();
    Engine::BoxCollider& crate = Box({1.6f, 1.2f, 0}, {1, 1, 1});
    auto& body = crate.GetGameObject().AddComponent<Engine::Rigidbody>();
    body.SetUseGravity(false);
    Character c = Spawn(
        {0, 0.01f, 0}, [](KccMotor& m) { m.RigidbodyInteractionType = RigidbodyInteractionType::Kinematic; });
    Step(2);
    c.controller->Move = {3, 0, 0};
    Step(30);
    EXPECT_GT(c.motor->TransientPosition().x, 1.6f);
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
}

TEST_F(Pushes, CharactersBlockButNeverPushEachOther) {
    Floor();
    Character a = Spawn({0, 0.01f, 0});
    Character b = Spawn({1.5f, 0.01f, 0});
    Step(2);
    a.controller->Move = {3, 0, 0};
    Step(30);
    EXPECT_NEAR(b.motor->TransientPosition().x, 1.5f, 1e-4f);
    // The walker stops two radii of 0.5 and a contact gap of 0.01 short of the other character, at
    // x = 0.49. Unblocked it would have reached 1.8.
    EXPECT_NEAR(a.motor->TransientPosition().x, 1.5f - 1.0f - 0.01f, 2e-3f);
}

TEST_F(Pushes, AKinematicMoverPushesAtItsOwnSpeedEveryStep) {
    // Walking into the pusher, standing, or walking away slower than it comes: the character gives way
    // entirely.
    for (float move : {1.0f, 0.0f, -1.0f}) {
        SCOPED_TRACE(move);
        Fresh();
        Floor();
        PlatformDriver& pusher = Platform({4, 1, 0}, {1, 2, 4}, {-2, 0, 0});
        Character c = Spawn({2, 0.01f, 0});
        c.controller->Move = {move, 0, 0};
        Step(60);  // the gap of 1 closes within 50 steps in every case
        for (int i = 0; i < 10; ++i) {
            Step();
            // Whatever the character's own movement, its velocity has to be the pusher's -2, and
            // it is checked after ten separate steps because the push must be renewed in each of
            // them.
            EXPECT_NEAR(c.motor->BaseVelocity.x, -2, 1e-2f) << i;
            // The character's right side must not reach more than 0.001 into the pusher's left
            // face.
            EXPECT_LT(c.motor->TransientPosition().x + 0.5f,
                      pusher.Mover->TransientPosition().x - 0.5f + 1e-3f)
                << i;
        }
    }
}

using Interpolation = KccScene;

TEST_F(Interpolation, AFrameBetweenTicksShowsTheInBetweenPose) {
    Floor();
    Character c = Spawn({0, 0.01f, 0});
    Step(2);
    c.controller->Move = {1, 0, 0};
    Step(5);
    const float dt = Rt().Time().fixedDeltaTime;
    for (float fraction : {0.25f, 0.5f}) {
        // Frame times add up: the first frame ends at 0.25 of a step, the second at 0.25 + 0.5 =
        // 0.75. Both stay short of a full step, so no new tick replaces the two poses that are
        // blended.
        Rt().Frame(dt * fraction);
        const Vector3 shown = c.object->GetTransform().Position();
        const Vector3 expected = Vector3::Lerp(c.motor->InitialTickPosition, c.motor->TransientPosition(),
                                               fraction == 0.25f ? 0.25f : 0.75f);
        EXPECT_TRUE(ApproxEqual(shown, expected)) << fraction << ": " << shown.x << " vs " << expected.x;
    }
}

TEST_F(Interpolation, ATickOfNoLengthShowsTheSimulatedPose) {
    Floor();
    Character c = Spawn({0, 0.01f, 0});
    Step(2);
    // Turns off the automatic ticks, as this test supplies its own tick of length zero.
    KccSystem::Settings()->AutoSimulation = false;
    KccSystem::PreSimulationInterpolationUpdate(0);
    KccSystem::Simulate(0);
    KccSystem::PostSimulationInterpolationUpdate(0);
    KccSystem::CustomInterpolationUpdate();
    const Vector3 shown = c.object->GetTransform().Position();
    // A blend factor computed as elapsed time over tick length would be 0 / 0 here, and the
    // resulting NaN would spread into the transform.
    EXPECT_FALSE(std::isnan(shown.x) || std::isnan(shown.y) || std::isnan(shown.z));
    EXPECT_TRUE(ApproxEqual(shown, c.motor->TransientPosition()));
}

using Lifetime = KccScene;

// The first motor's callback removes the second motor and the mover while the tick is running. The
// third motor sits behind the removed one, so a loop that loses its place in the shrinking list
// would skip it.
TEST_F(Lifetime, DisablingDuringATickLeavesTheOthersRunning) {
    Floor();
    PlatformDriver& platform = Platform({0, -5, 20}, {4, 1, 4}, {1, 0, 0});
    Character a = Spawn({0, 0.01f, 0});
    Character b = Spawn({3, 0.01f, 0});
    Character d = Spawn({6, 0.01f, 0});
    Step(2);
    a.controller->OnBefore = [&] {
        b.motor->SetEnabled(false);
        platform.Mover->SetEnabled(false);
    };
    d.controller->Move = {1, 0, 0};
    const float x = d.motor->TransientPosition().x;
    Step();
    EXPECT_GT(d.motor->TransientPosition().x, x);  // the one after the removed motor still ran
    EXPECT_EQ(KccSystem::Motors().size(), 2u);
    EXPECT_TRUE(KccSystem::Movers().empty());
    // The callback is still set, so these steps also disable components that are already disabled.
    Step(3);
}

TEST_F(Lifetime, StoredReferencesReadAsNoneOnceTheirObjectsAreGone) {
    PlatformDriver& platform = Platform({0, -0.5f, 0}, {6, 1, 6}, {1, 0, 0});
    Character c = Spawn({0, 0.01f, 0});
    Step(3);
    ASSERT_NE(c.motor->AttachedRigidbody(), nullptr);
    ASSERT_NE(c.motor->GroundingStatus.GroundCollider.Get(), nullptr);
    Engine::DestroyImmediate(platform.GetGameObject());
    // The references must read as null right after the destruction, before another tick has had a
    // chance to refresh them.
    EXPECT_EQ(c.motor->AttachedRigidbody(), nullptr);
    EXPECT_EQ(c.motor->GroundingStatus.GroundCollider.Get(), nullptr);
    Step(5);  // falls, without touching what is gone
    EXPECT_FALSE(c.motor->GroundingStatus.IsStableOnGround);
}

// The position is compared exactly, both in the motor and in the transform, so even a slight
// settling or fall would fail the test.
TEST_F(Lifetime, AMotorWithoutAControllerIsNotSimulated) {
    Floor();
    auto& go = Engine::GameObject::Create("bare");
    go.GetTransform().SetPosition({0, 3, 0});
    auto& motor = go.AddComponent<KccMotor>();
    Step(5);
    EXPECT_EQ(motor.TransientPosition(), Vector3(0, 3, 0));
    EXPECT_EQ(go.GetTransform().Position(), Vector3(0, 3, 0));
}

// A busy scene: walkers on steps, slopes, a platform and a crate.
uint64_t RunBusyScene() {
    KccWorld world;
    world.Box({0, -0.5f, 0}, {40, 1, 40});
    // Centre and height grow together so that the boxes all stand on y = 0: the first is 0.2 high
    // with its centre at 0.1, the last 0.7 high with its centre at 0.35.
    for (int i = 0; i < 6; ++i) world.Box({-6.0f + 2.5f * i, 0.1f + 0.05f * i, 3}, {1, 0.2f + 0.1f * i, 1});
    const Quaternion tilt = Quaternion::Euler(0, 0, 25);
    // Shifts the slab by half its thickness along its own tilted axis, so its top face passes
    // through (0, 0, -6).
    world.Box(Vector3(0, 0, -6) + tilt * Vector3(0, -0.5f, 0), {8, 1, 4}, tilt);
    world.Box({2, 0.5f, 6}, {1, 1, 1}).GetGameObject().AddComponent<Engine::Rigidbody>();
    world.Platform({-8, -0.4f, -8}, {3, 1, 3}, {0.5f, 0, 0.3f}, 0.5f);

    std::vector<KccMotor*> motors;
    for (int i = 0; i < 8; ++i) {
        KccMotor& motor = world.AddMotor({-8.0f + 2 * i, 0.01f, (i % 2) ? 8.0f : -2.0f});
        motor.GetGameObject().AddComponent<Walker>().Move =
            Quaternion::Euler(0, 40.0f * i, 0) * Vector3(0, 0, 2.5f);
        motors.push_back(&motor);
    }
    world.Rt().RunFrames(400, 0.02);
    uint64_t hash = 1469598103934665603ull;
    // Hashes the raw bits of each float, so poses that differ by mere rounding still count as
    // different. The order of the values matters as well.
    auto mix = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (KccMotor* m : motors) {
        const Vector3 p = m->TransientPosition();
        const Quaternion q = m->TransientRotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(f);
    }
    return hash;
}

// Compares two runs with each other and not with a stored hash, so a deliberate change to the
// simulation does not break it.
TEST(KccDeterminism, TheSameSceneGivesTheSamePoses) {
    const uint64_t first = RunBusyScene();
    EXPECT_EQ(RunBusyScene(), first);
}

}  // namespace
}  // namespace KccTest
