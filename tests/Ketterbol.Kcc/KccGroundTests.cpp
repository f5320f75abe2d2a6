// The motor on ground: idle, slopes, steps, ledges, walls and corners.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KccWorldTest.h"

namespace KccTest {

using namespace Ketterbol::Kcc;
using namespace Ketterbol::Kcc::Testing;
using KccScene = TestSupport::KccWorldTest;
namespace {

using Idle = KccScene;

TEST_F(Idle, StandsStillOnFlatGroundWithoutDrift) {
    for (float dt : {1.0f / 50, 1.0f / 60}) {
        SCOPED_TRACE(dt);
        Fresh();
        Rt().Time().fixedDeltaTime = dt;
        Floor();
        Character c = Spawn({0, 0.01f, 0});
        Step();
        const Vector3 start = c.motor->TransientPosition();
        int unstable = 0;
        for (int i = 0; i < 1000; ++i) {
            Step();
            if (!c.motor->GroundingStatus.IsStableOnGround ||
                !(c.motor->GroundingStatus.GroundNormal == Vector3::Up()))
                ++unstable;
        }
        EXPECT_EQ(unstable, 0);
        EXPECT_LT((c.motor->TransientPosition() - start).Magnitude(), 1e-5f);
        EXPECT_NEAR(start.y, 0.01f, 1e-4f);
        EXPECT_EQ(c.motor->BaseVelocity, Vector3::Zero());
    }
}

// A wide slope through the origin, rising toward -x by `degrees`.
class Slopes : public KccScene {
protected:
    Vector3 normal;
    void Build(float degrees) {
        Slope(degrees);
        normal = Quaternion::Euler(0, 0, degrees) * Vector3::Up();
    }
};

TEST_F(Slopes, StableUpToTheLimitSlidingBeyond) {
    struct Case {
        float degrees;
        bool stable;
    } cases[] = {{0, true}, {30, true}, {59.9f, true}, {60.1f, false}, {75, false}};
    for (const Case& k : cases) {
        Fresh();
        Build(k.degrees);
        Vector3 downhill = Vector3::ProjectOnPlane(normal, Vector3::Up()).Normalized();
        if (downhill.SqrMagnitude() == 0) downhill = {1, 0, 0};
        const Vector3 uphill = -downhill;
        const Vector3 across = Vector3::Cross(Vector3::Up(), downhill).Normalized();
        struct Dir {
            const char* name;
            Vector3 d;
        } dirs[] = {{"up", uphill}, {"down", downhill}, {"across", across}};
        for (const Dir& dir : dirs) {
            SCOPED_TRACE(testing::Message() << k.degrees << " " << dir.name);
            Character c = Spawn(normal * 0.02f);
            Step(5);
            // On a slope too steep to stand on the character is left idle: it slides whatever it wanted.
            if (k.stable) c.controller->Move = dir.d * 2;
            int stableSteps = 0;
            const Vector3 start = c.motor->TransientPosition();
            for (int i = 0; i < 50; ++i) {
                Step();
                if (c.motor->GroundingStatus.IsStableOnGround) ++stableSteps;
            }
            if (k.stable) {
                // Every step on the ground, no bouncing when going down; the speed is kept along the slope.
                EXPECT_EQ(stableSteps, 50);
                EXPECT_NEAR(c.motor->BaseVelocity.Magnitude(), 2, 1e-3f);
                EXPECT_NEAR(Vector3::Dot(c.motor->BaseVelocity, normal), 0, 1e-3f);
                EXPECT_NEAR((c.motor->TransientPosition() - start).Magnitude(), 2, 0.05f);
            } else {
                EXPECT_EQ(stableSteps, 0);
                EXPECT_LT(c.motor->TransientPosition().y, start.y - 0.5f);  // slides down whatever it wants
            }
            Engine::DestroyImmediate(*c.object);
        }
    }
}

// A step of height h whose face is at x = 1; the character starts at x = 0 and walks toward it.
class Steps : public KccScene {
protected:
    Character Walk(float height, StepHandlingMethod method, const std::function<void(KccMotor&)>& more = {}) {
        Floor();
        Slab(1, 6, height);
        Character c = Spawn({0, 0.01f, 0}, [&](KccMotor& m) {
            m.StepHandling = method;
            if (more) more(m);
        });
        Step(2);
        c.controller->Move = {2, 0, 0};
        Step(100);
        return c;
    }
    static bool Climbed(const Character& c, float height) {
        const Vector3 p = c.motor->TransientPosition();
        return p.x > 2 && std::fabs(p.y - (height + 0.01f)) < 1e-3f &&
               c.motor->GroundingStatus.IsStableOnGround;
    }
    // Stopped at the foot: the rounded bottom meets a low edge before the capsule's side meets the face.
    static bool Blocked(const Character& c) {
        const Vector3 p = c.motor->TransientPosition();
        return p.x > 0.45f && p.x < 0.6f && std::fabs(p.y - 0.01f) < 1e-3f;
    }
};

TEST_F(Steps, ClimbsWhatEachMethodAllows) {
    using M = StepHandlingMethod;
    // The rounded bottom walks over a 0.1 edge as over a slope, so that one needs no step handling.
    struct Case {
        float height;
        M method;
        bool climbed;
    } cases[] = {
        {0.1f, M::None, true},       {0.3f, M::None, false},     {0.49f, M::None, false},
        {0.1f, M::Standard, true},   {0.3f, M::Standard, true},  {0.49f, M::Standard, true},
        {0.51f, M::Standard, false}, {0.6f, M::Standard, false}, {0.3f, M::Extra, true},
        {0.49f, M::Extra, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.height << " method " << static_cast<int>(k.method));
        Fresh();
        Character c = Walk(k.height, k.method);
        if (k.climbed)
            EXPECT_TRUE(Climbed(c, k.height))
                << c.motor->TransientPosition().x << " " << c.motor->TransientPosition().y;
        else
            EXPECT_TRUE(Blocked(c)) << c.motor->TransientPosition().x << " "
                                    << c.motor->TransientPosition().y;
    }
}

TEST_F(Steps, ClimbsStepsAroundTheRadiusWithoutStopping) {
    // Radius 0.3 with the 0.01 skin: a top edge at about the radius meets the bottom sphere just below its
    // centre, where the contact normal leans a little up although the step's face is vertical.
    constexpr float kSpeed = 2;
    constexpr float kFaces[] = {1, 2, 3, 4, 5};  // up, down, up, down, up onto the last top
    struct Case {
        float height;
        bool climbed;
    } cases[] = {{0.1f, true},  {0.25f, true}, {0.29f, true}, {0.3f, true},
                 {0.31f, true}, {0.45f, true}, {0.55f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.height);
        Fresh();
        Floor();
        Slab(1, 2, k.height);
        Slab(3, 4, k.height);
        Slab(5, 12, k.height);
        Character c = Spawn({0, 0.01f, 0}, [](KccMotor& m) {
            m.CapsuleRadius = 0.3f;
            m.CapsuleHeight = 1.8f;
            m.CapsuleYOffset = 0.9f;
            m.MaxStepHeight = 0.5f;
        });
        Step(2);
        c.controller->Move = {kSpeed, 0, 0};
        std::vector<float> xs;
        for (int i = 0; i < 250; ++i) {
            Step();
            xs.push_back(c.motor->TransientPosition().x);
        }
        const Vector3 end = c.motor->TransientPosition();
        if (!k.climbed) {
            EXPECT_LT(end.x, 1);
            EXPECT_NEAR(end.y, 0.01f, 1e-3f);
            continue;
        }
        EXPECT_GT(end.x, 7);
        EXPECT_NEAR(end.y, k.height + 0.01f, 1e-3f);
        EXPECT_TRUE(c.motor->GroundingStatus.IsStableOnGround);
        // Each face is crossed (its metre either side of it) at 80 % of the walk's speed or more.
        const float dt = Rt().Time().fixedDeltaTime;
        for (float face : kFaces) {
            const auto first = std::find_if(xs.begin(), xs.end(), [&](float x) { return x >= face - 0.5f; });
            const auto last = std::find_if(first, xs.end(), [&](float x) { return x >= face + 0.5f; });
            ASSERT_NE(last, xs.end()) << face;
            const float speed = 1 / (static_cast<float>(last - first) * dt);
            EXPECT_GT(speed, 0.8f * kSpeed) << "face " << face;
        }
    }
}

TEST_F(Steps, NoClimbUnderALowCeiling) {
    // The ceiling leaves room to stand at the step's foot, not on top of it; the floor is a second step
    // candidate behind the failed one.
    for (float height : {0.3f, 0.45f}) {
        Fresh();
        Box({0, 2.2f + 0.5f, 0}, {20, 1, 20});
        Character c = Walk(height, StepHandlingMethod::Standard);
        EXPECT_TRUE(Blocked(c)) << height << ": " << c.motor->TransientPosition().x << " "
                                << c.motor->TransientPosition().y;
    }
}

TEST_F(Steps, ALowerCandidateThatFailsGivesWayToTheNextOne) {
    // Candidates are tried lowest first. Under the step sweep lie the floor (at the sweep's very end) and a
    // kerb inside the step's front; standing on either would put the capsule into the step, so both fail and
    // the step's own top, tried last, is climbed.
    for (float kerb : {0.1f, 0.2f}) {
        SCOPED_TRACE(kerb);
        Fresh();
        Box({1.35f, kerb / 2, 0}, {0.3f, kerb, 40});
        Character c = Walk(0.3f, StepHandlingMethod::Standard);
        EXPECT_TRUE(Climbed(c, 0.3f))
            << c.motor->TransientPosition().x << " " << c.motor->TransientPosition().y;
    }
}

TEST_F(Steps, ADynamicBodyIsNeverClimbed) {
    Floor();
    Engine::BoxCollider& crate = Box({1.5f, 0.15f, 0}, {1, 0.3f, 4});
    auto& body = crate.GetGameObject().AddComponent<Engine::Rigidbody>();
    body.SetMass(1000);
    Character c = Spawn({0, 0.01f, 0});
    Step(2);
    c.controller->Move = {2, 0, 0};
    Step(5);
    EXPECT_NEAR(c.motor->TransientPosition().y, 0.01f, 1e-3f);
}

TEST_F(Steps, SteppingWithoutStableGroundingNeedsTheOption) {
    // A step on the edge of a pit: the character stands at the pit's rim, with no ground under its side of
    // the step.
    for (bool allow : {false, true}) {
        Fresh();
        Slab(-6, 0.2f, 0);             // where the character stands
        Slab(1, 6, 0.3f, -20, 20, 3);  // the step, rising from deep down
        Character c =
            Spawn({0, 0.01f, 0}, [&](KccMotor& m) { m.AllowSteppingWithoutStableGrounding = allow; });
        Step(2);
        c.controller->Move = {2, 0, 0};
        Step(100);
        EXPECT_EQ(c.motor->TransientPosition().y > 0.2f, allow) << c.motor->TransientPosition().y;
    }
}

// A ledge: the character walks off a platform whose top is `drop` above the floor.
using Ledges = KccScene;

TEST_F(Ledges, SnapsDownWithinTheProbeFallsBeyondIt) {
    struct Case {
        float drop;
        bool snapped;
    } cases[] = {{0.2f, true}, {0.4f, true}, {0.6f, false}, {1.5f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.drop);
        Fresh();
        Floor(-k.drop);
        Slab(-10, 1, 0);
        Character c = Spawn({0, 0.01f, 0});
        Step(2);
        c.controller->Move = {2, 0, 0};
        int airborne = 0;
        for (int i = 0; i < 75; ++i) {
            Step();
            if (!c.motor->GroundingStatus.IsStableOnGround) ++airborne;
        }
        EXPECT_NEAR(c.motor->TransientPosition().y, -k.drop + 0.01f, 1e-3f);
        if (k.snapped)
            EXPECT_EQ(airborne, 0);
        else
            EXPECT_GT(airborne, 0);
    }
}

TEST_F(Ledges, StandingTooFarPastTheEdgeIsUnstable) {
    // The capsule's bottom point stands `past` beyond the edge of a high platform.
    struct Case {
        float past;
        bool stable;
    } cases[] = {{0.1f, true}, {0.3f, false}};
    for (const Case& k : cases) {
        Fresh();
        Slab(-10, 0, 0, -20, 20, 10);
        Character c = Spawn({k.past, 0.05f, 0}, [](KccMotor& m) { m.MaxStableDistanceFromLedge = 0.2f; });
        c.controller->Gravity = {};
        c.motor->LastMovementIterationFoundAnyGround = true;  // probe as deep as a grounded character does
        Step();
        EXPECT_EQ(c.motor->GroundingStatus.IsStableOnGround, k.stable) << k.past;
        EXPECT_TRUE(c.motor->GroundingStatus.FoundAnyGround);
    }
}

// Walls at x = 2 and z = 2.
class Walls : public KccScene {
protected:
    void Build(bool floor) {
        if (floor) Floor();
        Box({2.5f, 0, 0}, {1, 60, 20});
        Box({0, 0, 2.5f}, {20, 60, 1});
    }
};

TEST_F(Walls, HeadOnStopsShortAndGlancingKeepsTheTangentialPart) {
    Build(true);
    Character head = Spawn({0, 0.01f, -6});
    Character glance = Spawn({0, 0.01f, -10});
    Step(2);
    head.controller->Move = {3, 0, 0};
    glance.controller->Move = Vector3(1, 0, 1).Normalized() * 3;
    Step(40);
    EXPECT_NEAR(head.motor->TransientPosition().x, 2 - 0.5f - 0.01f, 1e-3f);
    EXPECT_LT(head.motor->BaseVelocity.Magnitude(), 1e-3f);
    // The skin is kept along the direction of travel, so a diagonal approach ends 0.01 × cos 45° off the
    // wall.
    EXPECT_NEAR(glance.motor->TransientPosition().x, 2 - 0.5f - 0.01f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(glance.motor->BaseVelocity.z, 3 / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(glance.motor->BaseVelocity.x, 0, 1e-3f);
}

TEST_F(Walls, InsideCornerStopsWithoutJitterOnTheGround) {
    Build(true);
    Character c = Spawn({0, 0.01f, 0});
    Step(2);
    c.controller->Move = Vector3(1, 0, 1).Normalized() * 3;
    Step(60);
    const Vector3 settled = c.motor->TransientPosition();
    EXPECT_NEAR(settled.x, 1.5f - 0.01f / std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(settled.z, 1.5f - 0.01f / std::sqrt(2.0f), 1e-4f);
    float wander = 0;
    for (int i = 0; i < 100; ++i) {
        Step();
        wander = std::max(wander, (c.motor->TransientPosition() - settled).Magnitude());
    }
    EXPECT_LT(wander, 1e-4f);
}

TEST_F(Walls, InsideCornerInTheAirKeepsOnlyTheVerticalPart) {
    Build(false);
    Character c = Spawn({1.2f, 10, 1.2f});
    c.controller->Move = Vector3(1, 0, 1).Normalized() * 3;
    Step(30);
    const Vector3 v = c.motor->BaseVelocity;
    EXPECT_LT(std::fabs(v.x) + std::fabs(v.z), 1e-3f);
    EXPECT_LT(v.y, -5);
    EXPECT_NEAR(c.motor->TransientPosition().x, 1.5f, 0.011f);
    EXPECT_NEAR(c.motor->TransientPosition().z, 1.5f, 0.011f);
}

// A V whose two slopes rise from the line x = 0, y = 0 along z.
class Valley : public KccScene {
protected:
    void Build(float degrees) {
        for (float side : {1.0f, -1.0f}) {
            const Quaternion tilt = Quaternion::Euler(0, 0, side * degrees);
            Box(tilt * Vector3(0, -0.5f, 0), {60, 1, 60}, tilt);
        }
    }
};

TEST_F(Valley, ACharacterInAVOfSteepSlopesNeverClimbsOut) {
    // Slopes steep enough that the test controller's constant push, which the game's air control would not
    // make, cannot lift the character up a single slope; what is left to the motor is the pair.
    struct Case {
        float degrees;
        Vector3 move;
    } cases[] = {
        {75, {2, 0, 0}}, {75, {2, 0, 2}}, {75, {0, 0, 2}}, {80, {2, 0, 0}}, {80, {-2, 0, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.degrees << " moving " << k.move.x << " " << k.move.z);
        Fresh();
        Build(k.degrees);
        Character c = Spawn({0, 3, 0});
        Step(80);
        const Vector3 settled = c.motor->TransientPosition();
        ASSERT_NEAR(settled.x, 0, 1e-3f);
        c.controller->Move = k.move;
        float highest = settled.y;
        float widest = 0;
        int stable = 0;
        for (int i = 0; i < 100; ++i) {
            Step();
            const Vector3 p = c.motor->TransientPosition();
            highest = std::max(highest, p.y);
            widest = std::max(widest, std::fabs(p.x));
            if (c.motor->GroundingStatus.IsStableOnGround) ++stable;
        }
        EXPECT_LT(highest, settled.y + 0.03f);
        EXPECT_LT(widest, 0.03f);
        EXPECT_EQ(stable, 0);
        // Along the V's floor line it still gets on, though not at full speed: after a crease a further touch
        // stops the rest of the move.
        if (k.move.z != 0)
            EXPECT_GT(c.motor->TransientPosition().z, 2);
        else
            EXPECT_LT((c.motor->TransientPosition() - settled).Magnitude(), 1e-3f);
    }
}

TEST_F(Walls, PassingTheSweepLimitStopsTheCharacter) {
    Floor();
    Character c = Spawn({0, 0.01f, 0}, [](KccMotor& m) { m.MaxMovementIterations = 0; });
    Step(2);
    Vector3 v{2, 0, 0};
    EXPECT_FALSE(c.motor->InternalCharacterMove(v, 0.02f));
    EXPECT_EQ(v, Vector3::Zero());
    EXPECT_TRUE(ApproxEqual(c.motor->TransientPosition(), Vector3(0, 0.01f, 0)));
}

TEST_F(Walls, DiscreteEventsReportTheTouchedWallEveryStep) {
    Build(true);
    Character c = Spawn({1.49f, 0.01f, -6}, [](KccMotor& m) { m.DiscreteCollisionEvents = true; });
    Step(10);
    // The floor and the wall, each step.
    EXPECT_EQ(c.controller->DiscreteHits, 20);
}

}  // namespace
}  // namespace KccTest
