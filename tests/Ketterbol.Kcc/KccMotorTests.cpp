// Motor set-up, geometric helpers, teleports, state and the collider filter.
#include <cmath>

#include "KccWorldTest.h"

namespace KccTest {

using namespace Ketterbol::Kcc;
using namespace Ketterbol::Kcc::Testing;
using KccScene = TestSupport::KccWorldTest;
namespace {

using MotorSetup = KccScene;

TEST_F(MotorSetup, ValidationClampsTheCapsuleAndStepSettings) {
    Character c = Spawn({0, 0, 0}, [](KccMotor& m) {
        m.CapsuleRadius = 0.6f;
        m.CapsuleHeight = 1;
        m.MaxStepHeight = -1;
    });
    EXPECT_FLOAT_EQ(c.motor->CapsuleRadius, 0.5f);
    EXPECT_FLOAT_EQ(c.motor->CapsuleHeight, 1.01f);
    EXPECT_FLOAT_EQ(c.motor->MaxStepHeight, 0.0f);
    EXPECT_FLOAT_EQ(c.motor->Capsule->Radius(), 0.5f);
    EXPECT_FLOAT_EQ(c.motor->Capsule->Height(), 1.01f);

    Character d = Spawn({5, 0, 0}, [](KccMotor& m) {
        m.CapsuleRadius = 0.25f;
        m.MinRequiredStepDepth = 0.3f;
        m.MaxStableDistanceFromLedge = 0.4f;
    });
    EXPECT_FLOAT_EQ(d.motor->MinRequiredStepDepth, 0.25f);
    EXPECT_FLOAT_EQ(d.motor->MaxStableDistanceFromLedge, 0.25f);
}

TEST_F(MotorSetup, CapsuleTakesTheMotorsMaterialAndBouncesABallWithIt) {
    // A ball dropped onto the character's head rebounds as the capsule's material says.
    auto reboundTop = [&](std::shared_ptr<Engine::PhysicsMaterial> material) {
        Fresh();
        Floor();
        Character c = Spawn({0, 0, 0}, [&](KccMotor& m) {
            m.CapsulePhysicsMaterial = material;
            m.InteractiveRigidbodyHandling = false;  // the ball meets the capsule alone, not the motor's push
        });
        EXPECT_EQ(c.motor->Capsule->SharedMaterial(), material);
        Engine::GameObject& ball = Engine::GameObject::Create("ball");
        ball.GetTransform().SetPosition({0, 4, 0});
        ball.AddComponent<Engine::SphereCollider>().SetRadius(0.25f);
        auto& rb = ball.AddComponent<Engine::Rigidbody>();
        float top = 0;
        bool bounced = false;
        for (int i = 0; i < 150; ++i) {
            const float before = rb.Velocity().y;
            Step();
            bounced = bounced || (before < 0 && rb.Velocity().y > 0);
            if (bounced) top = std::max(top, ball.GetTransform().Position().y - 2.25f);
        }
        return top;
    };
    const auto rubber = std::make_shared<Engine::PhysicsMaterial>(
        0.6f, 0.9f, Engine::PhysicsMaterialCombine::Maximum, Engine::PhysicsMaterialCombine::Maximum);
    // Dropped from 1.75 m above the head: e = 0.9 keeps about 1.4 m, no material keeps nothing.
    EXPECT_NEAR(reboundTop(rubber), 1.75f * 0.81f, 0.2f);
    EXPECT_LT(reboundTop(nullptr), 0.05f);
}

TEST_F(MotorSetup, CapsulePointsFollowTheDimensions) {
    Character c = Spawn({0, 0, 0});
    c.motor->SetCapsuleDimensions(0.4f, 1.8f, 0.9f);
    EXPECT_EQ(c.motor->CharacterTransformToCapsuleCenter(), Vector3(0, 0.9f, 0));
    EXPECT_TRUE(ApproxEqual(c.motor->CharacterTransformToCapsuleBottom(), Vector3(0, 0, 0)));
    EXPECT_TRUE(ApproxEqual(c.motor->CharacterTransformToCapsuleTop(), Vector3(0, 1.8f, 0)));
    EXPECT_TRUE(ApproxEqual(c.motor->CharacterTransformToCapsuleBottomHemi(), Vector3(0, 0.4f, 0)));
    EXPECT_TRUE(ApproxEqual(c.motor->CharacterTransformToCapsuleTopHemi(), Vector3(0, 1.4f, 0)));
    EXPECT_EQ(c.motor->Capsule->Center(), Vector3(0, 0.9f, 0));
}

TEST_F(MotorSetup, StabilityOnNormals) {
    Character c = Spawn({0, 0, 0});
    auto tilted = [](float degrees) {
        const float r = degrees * Engine::Mathf::Deg2Rad;
        return Vector3(std::sin(r), std::cos(r), 0);
    };
    // 60 itself computes to a hair above 60 in single precision; the threshold is tested beside it.
    struct Case {
        float degrees;
        bool stable;
    } cases[] = {{0, true}, {30, true}, {59.9f, true}, {60.1f, false}, {90, false}};
    for (const Case& k : cases)
        EXPECT_EQ(c.motor->IsStableOnNormal(tilted(k.degrees)), k.stable) << k.degrees;
}

TEST_F(MotorSetup, ObstructionNormalIsHorizontalOnlyWhileGrounded) {
    Character c = Spawn({0, 0, 0});
    KccMotor& m = *c.motor;
    const Vector3 slope = Quaternion::Euler(0, 0, 30) * Vector3::Up();
    const Vector3 wall = Vector3(-1, 0.2f, 0).Normalized();

    m.GroundingStatus.IsStableOnGround = true;
    m.GroundingStatus.GroundNormal = slope;
    const Vector3 grounded = m.GetObstructionNormal(wall, false);
    EXPECT_NEAR(Vector3::Dot(grounded, m.CharacterUp()), 0, 1e-5f);
    EXPECT_NEAR(grounded.Magnitude(), 1, 1e-5f);
    EXPECT_EQ(m.GetObstructionNormal(wall, true), wall);

    m.ForceUnground();
    EXPECT_EQ(m.GetObstructionNormal(wall, false), wall);
    m.GroundingStatus.IsStableOnGround = false;
    EXPECT_EQ(m.GetObstructionNormal(wall, false), wall);
}

TEST_F(MotorSetup, TangentDirectionKeepsTheHeadingOnASlope) {
    Character c = Spawn({0, 0, 0});
    const Vector3 slope = Quaternion::Euler(0, 0, 30) * Vector3::Up();
    const Vector3 uphill = -Vector3::ProjectOnPlane(slope, Vector3::Up()).Normalized();
    const Vector3 t = c.motor->GetDirectionTangentToSurface(uphill, slope);
    EXPECT_NEAR(t.Magnitude(), 1, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(t, slope), 0, 1e-5f);
    EXPECT_GT(Vector3::Dot(t, uphill), 0.8f);
    EXPECT_NEAR(t.y, 0.5f, 1e-5f);
    EXPECT_EQ(c.motor->GetDirectionTangentToSurface({0, 1, 0}, slope), Vector3::Zero());
    EXPECT_EQ(c.motor->GetVelocityFromMovement({1, 0, 0}, 0), Vector3::Zero());
}

TEST_F(MotorSetup, CreaseNeedsTwoFacingObstaclesThatAreNotParallel) {
    Character c = Spawn({0, 0, 0});
    struct Case {
        const char* name;
        Vector3 previousNormal, currentNormal, previousVelocity;
        bool valid;
    } cases[] = {
        {"inside corner", {-1, 0, 0}, {0, 0, -1}, {0, 0, 1}, true},
        {"nearly parallel walls", {-1, 0, 0}, Vector3(-1, 0, -0.04f).Normalized(), {0, 0, 1}, false},
        {"moving away from the second wall", {-1, 0, 0}, {0, 0, -1}, {0, 0, -1}, false},
    };
    for (const Case& k : cases) {
        bool valid = false;
        Vector3 crease;
        c.motor->EvaluateCrease({0, 0, 1}, k.previousVelocity, k.currentNormal, k.previousNormal, false,
                                false, true, valid, crease);
        EXPECT_EQ(valid, k.valid) << k.name;
        if (valid) {
            EXPECT_NEAR(std::fabs(crease.y), 1, 1e-5f) << k.name;
        }
    }
}

TEST_F(MotorSetup, MassRatioSharesTheNormalSpeed) {
    // Character at 3 into a resting body (normal points back at the character): both end at 3 × ratio.
    struct Case {
        float ratio;
        float expected;
    } cases[] = {{0.5f, 1.5f}, {0.75f, 2.25f}, {0.0f, 0.0f}, {1.0f, 3.0f}};
    for (const Case& k : cases) {
        Vector3 onCharacter, onBody;
        KccMotor::ComputeCollisionResolutionForHitBody({-1, 0, 0}, {3, 0, 0}, {}, k.ratio, onCharacter,
                                                       onBody);
        // The swept move already took the normal speed away, so the change is the final speed.
        EXPECT_NEAR(onCharacter.x, k.expected, 1e-5f) << k.ratio;
        EXPECT_NEAR(onBody.x, k.expected, 1e-5f) << k.ratio;
    }
    // A body coming at the character faster than it moves takes it along (ratio 0: kinematic).
    Vector3 onCharacter, onBody;
    KccMotor::ComputeCollisionResolutionForHitBody({1, 0, 0}, {-1, 0, 0}, {2, 0, 0}, 0, onCharacter, onBody);
    EXPECT_NEAR(onCharacter.x, 2, 1e-5f);
    EXPECT_EQ(onBody, Vector3::Zero());
}

using MotorQueries = KccScene;

TEST_F(MotorQueries, OwnCapsuleAndRejectedCollidersAreNeverResults) {
    Engine::BoxCollider& floor = Floor();
    Character c = Spawn({0, 0.01f, 0});
    Engine::BoxCollider& wall = Box({0.9f, 1, 0}, {1, 2, 1});  // overlaps the capsule
    std::array<Engine::Collider*, 16> found{};

    int n = c.motor->CharacterCollisionsOverlap({0, 0.01f, 0}, Quaternion::Identity(), found);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], &wall);

    c.controller->Ignored = &wall;
    EXPECT_EQ(c.motor->CharacterCollisionsOverlap({0, 0.01f, 0}, Quaternion::Identity(), found), 0);
    Engine::RaycastHit hit;
    std::array<Engine::RaycastHit, 16> hits{};
    EXPECT_EQ(
        c.motor->CharacterCollisionsSweep({0, 0.01f, 0}, Quaternion::Identity(), {1, 0, 0}, 2, hit, hits), 0);

    // The public overlap keeps what the controller rejects; only the capsule itself goes.
    n = c.motor->CharacterOverlap({0, 0.01f, 0}, Quaternion::Identity(), found, kAllLayers,
                                  Engine::QueryTriggerInteraction::Ignore);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], &wall);
    (void)floor;
}

TEST_F(MotorQueries, SweepDistancesAndGroundBackstep) {
    Floor();
    Character c = Spawn({0, 0.05f, 0});
    Engine::RaycastHit hit;
    std::array<Engine::RaycastHit, 16> hits{};
    ASSERT_EQ(
        c.motor->CharacterCollisionsSweep({0, 0.05f, 0}, Quaternion::Identity(), {0, -1, 0}, 1, hit, hits),
        1);
    EXPECT_NEAR(hit.distance, 0.05f, 1e-4f);
    // Touching or overlapping surfaces are the overlap query's business.
    EXPECT_EQ(
        c.motor->CharacterCollisionsSweep({0, -0.02f, 0}, Quaternion::Identity(), {0, -1, 0}, 1, hit, hits),
        0);
    // No length, no hits: the head-room check can ask for a negative one.
    EXPECT_EQ(c.motor->CharacterCollisionsSweep({0, 0.05f, 0}, Quaternion::Identity(), {0, -1, 0}, -0.3f, hit,
                                                hits),
              0);
    EXPECT_EQ(
        c.motor->CharacterCollisionsSweep({0, 0.05f, 0}, Quaternion::Identity(), {0, -1, 0}, 0, hit, hits),
        0);

    // Ground up to 0.1 above the capsule bottom comes back with a negative distance.
    ASSERT_TRUE(c.motor->CharacterGroundSweep({0, -0.04f, 0}, Quaternion::Identity(), {0, -1, 0}, 0.5f, hit));
    EXPECT_NEAR(hit.distance, -0.04f, 1e-4f);
}

TEST_F(MotorQueries, KinematicInteractionPassesThroughDynamicBodiesAndWakesThem) {
    // A crate the capsule merely touches (distance 0 after the backstep) wakes as well as one further ahead.
    for (float x : {1.0f, 1.3f}) {
        SCOPED_TRACE(x);
        Fresh();
        Floor();
        Character c = Spawn({0, 0.01f, 0}, [](KccMotor& m) {
            m.RigidbodyInteractionType = RigidbodyInteractionType::Kinematic;
        });
        Engine::BoxCollider& crate = Box({x, 0.5f, 0}, {1, 1, 1});
        auto& body = crate.GetGameObject().AddComponent<Engine::Rigidbody>();
        body.Sleep();
        ASSERT_TRUE(body.IsSleeping());
        Engine::RaycastHit hit;
        std::array<Engine::RaycastHit, 16> hits{};
        EXPECT_EQ(
            c.motor->CharacterCollisionsSweep({0, 0.01f, 0}, Quaternion::Identity(), {1, 0, 0}, 2, hit, hits),
            0);
        EXPECT_FALSE(body.IsSleeping());
    }
}

TEST_F(MotorQueries, RaysOnSteepBoxesAreExact) {
    // The ledge probes start 0.02 above a hit and decide stability from the normal they find, so on a 59.9°
    // slope a tilt of a tenth of a degree, or a miss, turns the ground unstable.
    struct Case {
        float degrees, height;
    } cases[] = {{30, 0.0183f}, {30, 0.3f}, {59.9f, 0.0183f}, {59.9f, 0.3f}, {75, 0.01f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.degrees << " at " << k.height);
        Fresh();
        const Quaternion tilt = Quaternion::Euler(0, 0, k.degrees);
        Box(tilt * Vector3(0, -0.5f, 0), {60, 1, 60}, tilt);
        const Vector3 normal = tilt * Vector3::Up();
        IKccPhysics& physics = EnginePhysics();
        std::array<Engine::RaycastHit, 16> hits{};
        for (int i = 0; i < 50; ++i) {
            const float x = -1 + 0.04f * i;
            const Vector3 surface(x, -normal.x / normal.y * x, 0.3f * (i % 5));
            ASSERT_EQ(physics.Raycast(surface + Vector3::Up() * k.height, Vector3::Down(), 0.52f, kAllLayers,
                                      Engine::QueryTriggerInteraction::Ignore, hits),
                      1)
                << i;
            EXPECT_LT(Vector3::Cross(hits[0].normal, normal).Magnitude(), 1e-5f) << i;
            EXPECT_NEAR(hits[0].distance, k.height, 1e-5f) << i;
        }
        // Starting inside the box, or with the surface beyond the ray's end, finds nothing.
        EXPECT_EQ(physics.Raycast(-normal * 0.2f, Vector3::Down(), 0.52f, kAllLayers,
                                  Engine::QueryTriggerInteraction::Ignore, hits),
                  0);
        EXPECT_EQ(physics.Raycast(Vector3::Up() * 0.6f, Vector3::Down(), 0.52f, kAllLayers,
                                  Engine::QueryTriggerInteraction::Ignore, hits),
                  0);
    }
}

// The step counters: a free walk on flat ground takes one sweep a step; walking into a corner with a single
// sweep allowed runs past the limit; both ask the back end.
TEST_F(MotorQueries, StepCountersCountSweepsExceededIterationsAndQueries) {
    Floor();
    Character free = Spawn({-5, 0.01f, 0});
    free.controller->Move = {1, 0, 0};
    Box({5.6f, 1, 0}, {1, 2, 4});
    Box({5, 1, 0.6f + 0.3f}, {4, 2, 0.2f});
    Character cornered = Spawn({4.8f, 0.01f, 0.4f}, [](KccMotor& m) { m.MaxMovementIterations = 1; });
    cornered.controller->Move = Vector3(1, 0, 1) * 2;
    Step(5);
    EXPECT_EQ(free.motor->Counters.sweeps, 1);
    EXPECT_EQ(free.motor->Counters.iterationsExceeded, 0);
    EXPECT_GT(free.motor->Counters.queries, 1);  // at least the ground probe and the sweep
    EXPECT_GE(cornered.motor->Counters.iterationsExceeded, 1);
    EXPECT_GE(cornered.motor->Counters.sweeps, 2);
    EXPECT_GT(cornered.motor->Counters.queries, free.motor->Counters.queries);
}

using MotorTeleport = KccScene;

TEST_F(MotorTeleport, BypassShowsTheNewPoseAtOnceOtherwiseItSlides) {
    Floor();
    struct Case {
        bool bypass;
        float shownX;
    } cases[] = {{true, 4.0f}, {false, 2.0f}};
    std::vector<Character> characters;
    for (int i = 0; i < 2; ++i) characters.push_back(Spawn({0, 0.01f, 3.0f * i}));
    Step(2);
    for (int i = 0; i < 2; ++i) {
        KccMotor& m = *characters[i].motor;
        m.SetPosition({4, 0.01f, 3.0f * i}, cases[i].bypass);
        EXPECT_EQ(m.TransientPosition(), Vector3(4, 0.01f, 3.0f * i));
        EXPECT_EQ(m.GetTransform().Position(), Vector3(4, 0.01f, 3.0f * i));
    }
    // Half a step later: the new pose, or halfway along the slide from the tick's start pose.
    Rt().Frame(Rt().Time().fixedDeltaTime / 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(characters[i].object->GetTransform().Position().x, cases[i].shownX, 1e-4f)
            << cases[i].bypass;
}

TEST_F(MotorTeleport, ApplyingAStateReplaysTheSameFuture) {
    Floor();
    Box({1.5f, 0.15f, 0}, {1, 0.3f, 6});  // a step on the way
    Character c = Spawn({0, 0.01f, 0});
    c.controller->Move = {2, 0, 0.5f};
    Step(10);
    const KccMotorState saved = c.motor->GetState();
    Step(40);
    const Vector3 first = c.motor->TransientPosition();
    const Vector3 firstVelocity = c.motor->BaseVelocity;

    c.motor->ApplyState(saved);
    EXPECT_EQ(c.motor->TransientPosition(), saved.Position);
    EXPECT_EQ(c.motor->GetTransform().Position(), saved.Position);
    Step(40);
    EXPECT_TRUE(ApproxEqual(c.motor->TransientPosition(), first));
    EXPECT_TRUE(ApproxEqual(c.motor->BaseVelocity, firstVelocity));
    EXPECT_NEAR(first.y, 0.31f, 1e-3f);  // it climbed the step
}

TEST_F(MotorTeleport, ForcedUngroundingSkipsProbingForItsTime) {
    Floor();
    Character c = Spawn({0, 0.01f, 0});
    Step(3);
    ASSERT_TRUE(c.motor->GroundingStatus.IsStableOnGround);
    c.motor->ForceUnground(0.1f);
    std::vector<int> probedPerStep;
    for (int i = 0; i < 6; ++i) {
        const int before = c.controller->GroundHits;
        Step();
        probedPerStep.push_back(c.controller->GroundHits - before);
    }
    // 0.1 s at 0.02 s per step: five first phases skip probing, the sixth finds the ground again.
    EXPECT_EQ(probedPerStep, (std::vector<int>{0, 0, 0, 0, 0, 1}));
    EXPECT_TRUE(c.motor->GroundingStatus.IsStableOnGround);
}

TEST_F(MotorTeleport, ForcedUngroundingLiftsEachFirstPhase) {
    Character c = Spawn({0, 5, 0});
    c.controller->Gravity = {};
    c.motor->ForceUnground(0.1f);
    Step(3);
    EXPECT_NEAR(c.motor->TransientPosition().y, 5 + 3 * 0.0075f, 1e-5f);
}

TEST_F(MotorTeleport, LandingKeepsTheHorizontalSpeed) {
    Floor();
    Character c = Spawn({0, 0.2f, 0});
    c.controller->Keep = true;
    c.motor->BaseVelocity = {3, -10, 0};
    for (int i = 0; i < 5 && !c.motor->GroundingStatus.IsStableOnGround; ++i) Step();
    ASSERT_TRUE(c.motor->GroundingStatus.IsStableOnGround);
    EXPECT_TRUE(ApproxEqual(c.motor->BaseVelocity, Vector3(3, 0, 0)));
}

}  // namespace
}  // namespace KccTest
