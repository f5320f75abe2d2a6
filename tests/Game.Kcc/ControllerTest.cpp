// The controller's set-up, walking, turning, jumps, air control and added velocities.
#include <cmath>
#include <stdexcept>

#include "ControllerFixture.h"

namespace KccControllerTest {
namespace {

using Json = nlohmann::json;

// ---------------------------------------------------------------- set-up and asset

using Creation = ControllerScene;

TEST_F(Creation, AFreshControllerStartsInTheAirAndLandsInItsFirstSimulatedStep) {
    Floor();
    Character c = Spawn({0, 0.01f, 0});
    int changes = 0;
    // Counts every state change, so the check for exactly one below also rules out a controller
    // that flickers between Air and Ground while landing.
    c.controller->StateMachine().EventStateChanged.Add(&changes, [&](auto&) { ++changes; });
    EXPECT_EQ(c.Current(), State::Air);
    EXPECT_EQ(c.motor->CharacterController.Get(), c.controller);
    // The simulation system made for the first motor ticks from the next frame on.
    Step(2);
    EXPECT_EQ(c.Current(), State::Ground);
    EXPECT_EQ(changes, 1);
}

// Runs the two incomplete set-ups in turn: first an asset without a motor, then a motor without an
// asset. Either way the controller must be disabled and must not have attached itself to the motor
// on the same object.
TEST_F(Creation, WithoutMotorOrAssetTheControllerTurnsItselfOff) {
    Floor();
    for (bool withMotor : {false, true}) {
        Engine::GameObject& go = Engine::GameObject::Create("character");
        go.AddComponent<Engine::CapsuleCollider>();
        auto& motor = go.AddComponent<KccMotor>();
        auto& controller = withMotor ? go.AddComponent<KccController>(&motor, nullptr)
                                     : go.AddComponent<KccController>(nullptr, Config());
        EXPECT_FALSE(controller.Enabled()) << withMotor;
        EXPECT_FALSE(motor.CharacterController) << withMotor;
        // Nothing reads the missing pieces.
        controller.AddVelocity({1, 0, 0}, true);
        EXPECT_EQ(controller.GetVelocityBaseNormalized(), 0);
        EXPECT_EQ(controller.GetClimbLadderPositionY(), 0);
    }
    // Both characters are still in the scene, so this also checks that the simulation runs with
    // motors that have no controller.
    Step(3);
}

// Covers the kinds of value the asset reads: numbers, an enum by name, a layer mask, a clamped
// range and a vector. The last three checks are for keys missing from the text, which must keep
// their defaults.
TEST(ControllerConfig, ReadsItsKeysAndKeepsDefaultsForTheRest) {
    KccControllerConfig config;
    Json::parse(R"({"_jumpSpeed": 8, "_jumpMultipleCount": 3, "_orientationBonusMethod": "None",
                    "_climbLadderDetectLayerMask": -1, "_climbLadderDetectHeight": 1.5,
                    "_gravity": {"x": 0, "y": -9.81, "z": 0}})")
        .get_to(config);
    EXPECT_EQ(config.JumpSpeed(), 8);
    EXPECT_EQ(config.JumpMultipleCount(), 3);
    EXPECT_EQ(config.OrientationBonus(), KccControllerConfig::OrientationBonusMethod::None);
    // The mask is written as a signed -1 and must arrive as all 32 bits set.
    EXPECT_EQ(config.ClimbLadderDetectLayerMask(), 0xFFFFFFFFu);
    EXPECT_EQ(config.ClimbLadderDetectHeight(), 1.0f);  // the editor range
    EXPECT_EQ(config.Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_EQ(config.GroundMoveSpeedMax(), 4.5f);
    EXPECT_EQ(config.JumpCoyoteTime(), 0.5f);
    EXPECT_EQ(config.ClimbLadderTowardAngleMax(), 90.0f);
}

// Each text puts a valid jump speed of 8 beside one bad value: a fractional count, a string for a
// number or an unknown enum name. The speed must still be the default 11 afterwards, so reading is
// all or nothing.
TEST(ControllerConfig, AWrongValueNamesItsKeyAndChangesNothing) {
    for (const char* text :
         {R"({"_jumpSpeed": 8, "_jumpMultipleCount": 1.5})", R"({"_jumpSpeed": 8, "_airDrag": "x"})",
          R"({"_jumpSpeed": 8, "_orientationBonusMethod": "Sideways"})"}) {
        KccControllerConfig config;
        try {
            Json::parse(text).get_to(config);
            // Reached only when no exception was thrown, which is a failure in itself.
            ADD_FAILURE() << text;
        } catch (const std::invalid_argument& e) {
            // The keys begin with an underscore, so finding one in the message is taken as a sign
            // that the key is named.
            EXPECT_NE(std::string(e.what()).find("_"), std::string::npos) << e.what();
        }
        EXPECT_EQ(config.JumpSpeed(), 11) << text;
    }
}

// ---------------------------------------------------------------- walking and turning

using Walking = ControllerScene;

// The expected speeds rise by 0.3 per level from 4.5 at level 1: level 11 gives 4.5 + 10 × 0.3 =
// 7.5. The normalised speed must be 1 at each level, so it is measured against that level's own
// top speed.
TEST_F(Walking, ReachesTheTopSpeedOfItsLevelThenStops) {
    struct Case {
        int level;
        float speed;
    };
    for (Case k : {Case{1, 4.5f}, Case{2, 4.8f}, Case{11, 7.5f}}) {
        Fresh();
        Floor();
        Character c = Stand();
        c.controller->SetSpeedLevel(k.level);
        c.Move({1, 0, 0});
        // One second of walking, long enough to settle at the top speed within the tolerance.
        Step(50);
        EXPECT_NEAR(c.Velocity().x, k.speed, 1e-3f) << k.level;
        EXPECT_NEAR(c.Velocity().y, 0, 1e-4f) << k.level;
        EXPECT_NEAR(c.controller->GetVelocityBaseNormalized(), 1, 1e-3f) << k.level;
        EXPECT_EQ(c.Current(), State::Ground) << k.level;

        // Released, each step removes the fraction 1 - e^(-30 dt) of the velocity.
        c.Move({});
        const float before = c.Velocity().x;
        Step();
        // With a step of 0.02 s the factor is e^(-0.6), about 0.549, so 4.5 drops to about 2.47 in
        // one step.
        EXPECT_NEAR(c.Velocity().x, before * std::exp(-30 * kDt), 1e-3f) << k.level;
        Step(60);
        // Compares positions as well as speed, so a slow creep after the stop would be noticed.
        const Vector3 stopped = c.Position();
        Step(10);
        EXPECT_LT((c.Position() - stopped).Magnitude(), 1e-4f) << k.level;
        EXPECT_LT(c.controller->GetVelocityBaseNormalized(), 1e-4f) << k.level;
    }
}

// Runs once with a turning sharpness of 20 and once with 0, which must leave the character facing
// forward. Move sends the look vector along with the movement, so it has to be set first.
TEST_F(Walking, TurnsTowardTheLookDirection) {
    for (float sharpness : {20.0f, 0.0f}) {
        Fresh();
        Floor();
        Character c = Stand({}, Config({{"_orientationBonusSharpness", sharpness}}));
        c.input.LookVector = {1, 0, 0};
        c.Move({1, 0, 0});
        Step();
        const float firstTurn = Vector3::Angle(Vector3::Forward(), c.motor->CharacterForward());
        Step(40);
        const Vector3 forward = c.motor->CharacterForward();
        if (sharpness > 0) {
            // A quarter turn closes by the fraction 1 - e^(-20 × 0.02), about 0.33, in the first
            // step, which is close to 29.7 degrees. The 40 steps that follow leave a negligible
            // rest.
            EXPECT_NEAR(firstTurn, 90 * (1 - std::exp(-sharpness * kDt)), 0.05f);
            EXPECT_NEAR(Vector3::Angle(forward, {1, 0, 0}), 0, 0.05f);
        } else {
            EXPECT_EQ(forward, Vector3::Forward());
        }
        EXPECT_NEAR(Vector3::Angle(c.motor->CharacterUp(), Vector3::Up()), 0, 1e-3f);
        // A zero look vector keeps the facing.
        c.input.LookVector = {};
        // In the turning case the character faces +x while it now moves along +z, so a facing that
        // followed the movement would show up.
        c.Move({0, 0, 1});
        Step(10);
        EXPECT_NEAR(Vector3::Angle(c.motor->CharacterForward(), forward), 0, 1e-3f);
    }
}

// Tries each of the three methods on a slope and in free fall. On the slope gravity still points
// down, so only the method that uses the ground normal tilts the character; in the air gravity
// points along -x, so both gravity methods must end with up along +x.
TEST_F(Walking, TheUpDirectionTurnsAsTheAssetSays) {
    struct Case {
        const char* method;
        bool onSlope;  // standing on a 20 degree slope; else falling with gravity along -x
        Vector3 up;    // where the character's up ends
    };
    const Vector3 slopeNormal = Quaternion::Euler(0, 0, 20) * Vector3::Up();
    for (Case k : {Case{"TowardsGroundSlopeAndGravity", true, slopeNormal},
                   Case{"TowardsGravity", true, Vector3::Up()}, Case{"None", true, Vector3::Up()},
                   Case{"TowardsGroundSlopeAndGravity", false, {1, 0, 0}},
                   Case{"TowardsGravity", false, {1, 0, 0}}, Case{"None", false, Vector3::Up()}}) {
        Fresh();
        Json values{{"_orientationBonusMethod", k.method}};
        if (!k.onSlope) values["_gravity"] = {{"x", -30}, {"y", 0}, {"z", 0}};
        Character c;
        if (k.onSlope) {
            Box({0, -0.5f, 0}, {40, 1, 40}).GetTransform().SetRotation(Quaternion::Euler(0, 0, 20));
            c = Spawn({0, 0.1f, 0}, Config(values));
        } else {
            // There is no floor in this case, so the character stays in the air for the whole
            // test.
            c = Spawn({0, 50, 0}, Config(values));
        }
        Step(60);
        EXPECT_LT(Vector3::Angle(c.motor->CharacterUp(), k.up), 0.5f) << k.method << " " << k.onSlope;
        if (k.onSlope) {
            // Without stable ground the slope cases would prove nothing, as the ground normal
            // would not be in play.
            EXPECT_TRUE(c.motor->GroundingStatus.IsStableOnGround) << k.method;
        }
    }
}

// ---------------------------------------------------------------- jumps

using Jumping = ControllerScene;

TEST_F(Jumping, AJumpFromFlatGroundLeavesAtJumpSpeedAndRisesAboutTwoUnits) {
    Floor();
    Character c = Stand();
    c.Jump();
    Step();
    // The jump speed is exact here because the jump step itself gets no gravity.
    EXPECT_FLOAT_EQ(c.Velocity().y, 11);
    float peak = c.Position().y;
    // The state is still Ground just after the jump, so the first three steps do not count as a
    // landing. The limit of 200 steps, four seconds, ends the loop if the character never comes
    // down.
    for (int i = 0; i < 200 && (c.Current() != State::Ground || i < 3); ++i) {
        Step();
        peak = std::max(peak, c.Position().y);
    }
    // About 11² / (2 × 30): less with drag and the stepwise fall, more for the step after the jump, which is
    // still in Ground (the motor is ungrounded, so it leaves at the end of that step) and so without gravity.
    EXPECT_GT(peak, 121.0f / 60.0f);
    // The two margins are one step at full jump speed, 11 × 0.02 = 0.22, and 0.15 for the stepwise
    // integration, which puts the limit near 2.39.
    EXPECT_LT(peak, 121.0f / 60.0f + 11 * kDt + 0.15f);
    EXPECT_EQ(c.Current(), State::Ground);
    EXPECT_NEAR(c.Position().y, 0.01f, 1e-3f);
}

// A count of 0 must forbid jumping altogether. That case never meets the early exit, so it runs
// all 120 steps and makes six requests without one being granted.
TEST_F(Jumping, TheSeriesAllowsAsManyJumpsAsTheAssetSays) {
    for (int count : {0, 1, 2, 3}) {
        Fresh();
        Floor();
        Character c = Stand({}, Config({{"_jumpMultipleCount", count}}));
        int jumps = 0;
        float last = c.Velocity().y;
        // A request every 0.4 s, longer than the delay between jumps, while the series lasts.
        for (int i = 0; i < 120; ++i) {
            if (i % 20 == 0) c.Jump();
            Step();
            // A jump sets the upward speed to 11 in one step, while gravity and drag only lower it
            // in the air. A rise of more than 1 to above 10 therefore marks one jump and is not
            // counted twice.
            if (c.Velocity().y > 10 && c.Velocity().y > last + 1) ++jumps;
            last = c.Velocity().y;
            // Landing ends the series, and going on would let a new one start and spoil the count.
            // The first step is skipped because the state is still Ground right after the jump.
            if (i > 0 && c.Current() == State::Ground && jumps > 0) break;
        }
        EXPECT_EQ(jumps, count) << count;
    }
}

TEST_F(Jumping, ASecondJumpComesNoEarlierThanTheDelayAndResetsTheUpwardSpeed) {
    Floor();
    Character c = Stand();
    c.Jump();
    Step();
    // Steps of 0.02 s reach 0.35 s at the eighteenth, since 17 steps make only 0.34 s.
    const int earliest = StepsToReach(0.35f);
    int second = -1;
    for (int k = 1; k <= 30 && second < 0; ++k) {
        c.Jump();  // asked every step
        const float before = c.Velocity().y;
        Step();
        // In the air the speed falls every step, so the first rise can only come from the second
        // jump.
        if (c.Velocity().y > before) {
            second = k;
            EXPECT_FLOAT_EQ(c.Velocity().y, 11);  // set after gravity and drag
        }
    }
    EXPECT_EQ(second, earliest);
    // The series is used up until the character lands.
    for (int k = 0; k < 30 && c.Current() == State::Air; ++k) {
        c.Jump();
        const float before = c.Velocity().y;
        Step();
        // The landing step is left out because touching the ground takes away the downward speed,
        // which would look like a rise.
        if (c.Current() == State::Air) {
            EXPECT_LT(c.Velocity().y, before) << k;
        }
    }
}

// Tests both sides of the time limit: a jump on the last step that fits must work, and one step
// later it must not. The step count is found by repeated float addition because 25 × 0.02 may land
// just above or just below 0.5.
TEST_F(Jumping, CoyoteTimeAllowsAFirstJumpJustAfterTheGroundGoes) {
    const int last = StepsWithin(0.5f);
    for (int inAir : {last, last + 1}) {
        Fresh();
        Engine::BoxCollider& floor = Floor();
        Character c = Stand();
        // Removing the floor, rather than walking off an edge, makes the moment the ground is lost
        // the same in both runs.
        floor.GetGameObject().SetActive(false);
        Step(inAir);
        ASSERT_EQ(c.Current(), State::Air);
        c.Jump();
        Step();
        if (inAir == last)
            EXPECT_GT(c.Velocity().y, 10) << inAir;
        else
            EXPECT_LT(c.Velocity().y, 0) << inAir;
    }
}

TEST_F(Jumping, ARequestMadeBeforeLandingIsKeptForTheBufferTime) {
    // With a single jump per series, a request made in the air cannot be spent on a second jump
    // and has to wait for the landing.
    const auto single = Json{{"_jumpMultipleCount", 1}};
    // How many steps after the jump the character lands (the end of the landing step is in Ground).
    Floor();
    Character probe = Stand({}, Config(single));
    probe.Jump();
    Step();
    int landing = 0;
    // The first steps are skipped because the state is still Ground right after the jump; after
    // that the first Ground is the landing.
    while (probe.Current() != State::Ground || landing < 3) {
        Step();
        ++landing;
        ASSERT_LT(landing, 200);
    }
    // A request made j steps before the first step after landing is used there when j steps fit the buffer.
    const int last = StepsWithin(0.3f);
    for (int j : {last, last + 1}) {
        Fresh();
        Floor();
        Character c = Stand({}, Config(single));
        c.Jump();
        Step();
        // The repeat run follows the same steps as the probe, so it lands after the same count,
        // and the request falls exactly j steps before that.
        Step(landing - j);
        c.Jump();
        Step(j);
        ASSERT_EQ(c.Current(), State::Ground) << j;
        Step();
        // A request that is still alive launches at the full 11 on the step after landing; an
        // expired one leaves the character resting on the floor.
        if (j == last)
            EXPECT_FLOAT_EQ(c.Velocity().y, 11) << j;
        else
            EXPECT_LT(std::fabs(c.Velocity().y), 1) << j;
    }
}

// ---------------------------------------------------------------- air control and added velocities

using Air = ControllerScene;

TEST_F(Air, AirControlIsCappedAtTheAirTopSpeed) {
    // Drag divides by 1 + 0.1 × 0.02 = 1.002 and is applied after the acceleration and the cap, so
    // it scales every expected value.
    const float drag = 1 / (1 + 0.1f * kDt);
    struct Case {
        Vector3 start;
        Vector3 input;
        float x;  // across the up axis, after one step
    };
    // The first case gains 30 × 0.02 = 0.6 from rest. The second would reach 5.0 and is capped at
    // 4.5. A start at 10 is cut to 4.5 when there is input but only dragged without it. In the
    // last case the slight sideways input adds 0.06 along z, and the whole sideways velocity is
    // scaled to length 4.5, so x gets its share of that.
    for (Case k : {Case{{}, {1, 0, 0}, 30 * kDt * drag}, Case{{4.4f, 0, 0}, {1, 0, 0}, 4.5f * drag},
                   Case{{10, 0, 0}, {1, 0, 0}, 4.5f * drag}, Case{{10, 0, 0}, {0, 0, 0}, 10 * drag},
                   Case{{10, 0, 0}, {0, 0, 0.1f}, 4.5f * drag * (10 / std::sqrt(100 + 0.06f * 0.06f))}}) {
        Fresh();
        Character c = Spawn({0, 50, 0});
        c.motor->BaseVelocity = k.start;
        c.Move(k.input);
        Step();
        EXPECT_NEAR(c.Velocity().x, k.x, 1e-3f) << k.start.x << " " << k.input.x;
        // The vertical speed gets gravity and drag alone, which shows that the cap leaves it out.
        EXPECT_NEAR(c.Velocity().y, -30 * kDt * drag, 1e-4f);
    }
}

using Added = ControllerScene;

// A ground force counts only while the character stands, and an air force counts in both states
// and lifts a standing character into Air. Two pushes of 1 and 0.5 before one step must add up to
// 1.5, so the later one does not replace the earlier.
TEST_F(Added, VelocitiesAreSummedAndAppliedByState) {
    struct Case {
        const char* name;
        bool onGround;
        bool airForce;
        bool applied;
        State after;
    };
    for (Case k : {Case{"ground force on ground", true, false, true, State::Ground},
                   Case{"air force on ground", true, true, true, State::Air},
                   Case{"ground force in air", false, false, false, State::Air},
                   Case{"air force in air", false, true, true, State::Air}}) {
        Fresh();
        Floor();
        Character c = k.onGround ? Stand() : Spawn({0, 30, 0});
        if (!k.onGround) Step();
        // Only the change in x across the step is compared, so the falling speed of the air cases
        // does not matter.
        const Vector3 before = c.Velocity();
        c.controller->AddVelocity({1, 0, 0}, k.airForce);
        c.controller->AddVelocity({0.5f, 0, 0}, k.airForce);
        Step();
        EXPECT_NEAR(c.Velocity().x - before.x, k.applied ? 1.5f : 0, 1e-3f) << k.name;
        EXPECT_EQ(c.Current(), k.after) << k.name;
    }
}

// With no movement input, repeated pushes keep the character sliding, yet the normalised speed
// stays near zero. It therefore reports the character's own walking and not velocity from outside.
TEST_F(Added, APushOnTheGroundIsLeftOutOfTheWalkingSpeed) {
    Floor();
    Character c = Stand();
    for (int i = 0; i < 20; ++i) {
        c.controller->AddVelocity({2, 0, 0}, false);
        Step();
    }
    EXPECT_GT(c.Velocity().x, 1);
    EXPECT_LT(c.controller->GetVelocityBaseNormalized(), 1e-4f);
}

}  // namespace
}  // namespace KccControllerTest
