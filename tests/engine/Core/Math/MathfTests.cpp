/*
 * Pins the scalar math helpers at the points where implementations tend to differ: ties in
 * rounding, zero and reversed ranges, angle wrap-around, zero time steps and the limits of int.
 * Most tests are tables or single calls with exact results. The SmoothDamp tests instead run many
 * steps, passing the same velocity variable back in, since that variable carries the motion from
 * call to call.
 */
#include "MathTestSupport.h"

#include <cmath>
#include <limits>

using namespace Engine;

TEST(Mathf, ConstantsAreTheEnginesSinglePrecisionValues) {
    EXPECT_EQ(Mathf::PI, 3.14159274f);
    // This is the smallest subnormal float, not the machine epsilon of about 1.2e-7.
    EXPECT_EQ(Mathf::Epsilon, std::numeric_limits<float>::denorm_min());
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180.0f, Mathf::PI);
    EXPECT_FLOAT_EQ(Mathf::Rad2Deg * Mathf::PI, 180.0f);
}

TEST(Mathf, RoundingSendsHalvesToEven) {
    struct Case {
        float in;
        int expected;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},    {3.5f, 4},    {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {2.4999f, 2}, {2.5001f, 3}, {-2.6f, -3}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.expected) << c.in;
        // Rounding -0.5 may give negative zero, which still compares equal to 0.
        EXPECT_EQ(Mathf::Round(c.in), static_cast<float>(c.expected)) << c.in;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.0001f), 2);
}

TEST(Mathf, ApproximatelyUsesRelativeToleranceWithSubnormalFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The tolerance grows with the larger value: a gap of 0.5 passes at one million, while 1e-30
    // fails beside zero. Near zero a fixed floor takes over, which 7 Epsilon stays under and 8
    // does not.
    const Case cases[] = {
        {1.0f, 1.0f + 1e-7f, true},
        {1.0f, 1.00001f, false},
        {0.0f, 0.0f, true},
        {0.0f, Mathf::Epsilon * 7.0f, true},
        {0.0f, Mathf::Epsilon * 8.0f, false},
        {0.0f, 1e-30f, false},
        {1000000.0f, 1000000.5f, true},
        {1000000.0f, 1000002.0f, false},
        {-3.0f, 3.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(Mathf::Approximately(c.b, c.a), c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Mathf, SignClampAndLerpEdges) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::InverseLerp(0.0f, 10.0f, 15.0f), 1.0f);
    // A reversed range works too: (2.5 - 10) / (0 - 10) is 0.75.
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 0.0f, 2.5f), 0.75f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    // t * t * (3 - 2t) at 0.25 is 0.15625, times the range of 10.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    struct Case {
        float a, b, delta;
    };
    // From 10 to 350 is +340, which is shorter as -20. An exact half turn stays +180, and whole
    // turns drop out: 540 counts as 180.
    const Case cases[] = {{10.0f, 350.0f, -20.0f}, {350.0f, 10.0f, 20.0f},  {0.0f, 180.0f, 180.0f},
                          {0.0f, 540.0f, 180.0f},  {0.0f, -190.0f, 170.0f}, {720.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Mathf::DeltaAngle(c.a, c.b), c.delta) << c.a << " -> " << c.b;

    // The result is not wrapped: 350 plus half of the 20 degree gap is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // The step covers the whole gap, so the target comes back as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
    // Negative input wraps upwards into the range, unlike the % operator.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // 4 is one past the end at 3 and folds back to 2; 7 is one past the full period of 6 and gives
    // 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    // The last step, 1 s, is much longer than the smooth time of 0.3 s, which is where overshoot
    // would be likeliest.
    for (float dt : {1.0f / 60.0f, 0.1f, 1.0f}) {
        float value = 0.0f;
        float velocity = 0.0f;
        float previous = value;
        for (int i = 0; i < 2000; ++i) {
            value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, dt);
            ASSERT_LE(value, 10.0f) << "dt " << dt << " step " << i;
            ASSERT_GE(value, previous) << "dt " << dt << " step " << i;
            previous = value;
        }
        EXPECT_NEAR(value, 10.0f, 1e-4f) << "dt " << dt;
    }
}

TEST(Mathf, SmoothDampRespectsMaxSpeedAndZeroTimeStep) {
    float value = 0.0f;
    float velocity = 0.0f;
    // Sixty steps make one second, so a speed limit of 2 allows a distance of at most 2.
    for (int i = 0; i < 60; ++i) value = Mathf::SmoothDamp(value, 100.0f, velocity, 0.5f, 2.0f, 1.0f / 60.0f);
    EXPECT_LE(value, 2.0f + 1e-3f);

    // A paused clock at the target must not poison the velocity.
    float v = 0.0f;
    EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, v, 0.3f, 0.0f), 5.0f);
    EXPECT_EQ(v, 0.0f);
    // Repeats the zero step away from the target and already moving: the value must hold still,
    // and the velocity must not become NaN.
    v = 3.0f;
    EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, v, 0.3f, 0.0f), 1.0f);
    EXPECT_FALSE(std::isnan(v));
}

TEST(Mathf, SmoothDampAngleTakesTheShortWayRound) {
    float angle = 350.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 600; ++i) angle = Mathf::SmoothDampAngle(angle, 10.0f, velocity, 0.2f, 1.0f / 60.0f);
    // The target is taken as 350 + 20, and the angle settles there without being wrapped to 10.
    EXPECT_NEAR(angle, 370.0f, 1e-3f);
}

TEST(Mathf, PowersOfTwo) {
    struct Case {
        int in;
        bool isPow;
        int next;
        int closest;
    };
    // Zero and negatives are not powers and give 0. 5 is nearer to 4, but 6 lies midway between 4
    // and 8 and goes up.
    const Case cases[] = {{0, false, 0, 0},   {1, true, 1, 1},
                          {2, true, 2, 2},    {3, false, 4, 4},
                          {5, false, 8, 4},   {6, false, 8, 8},
                          {64, true, 64, 64}, {65, false, 128, 64},
                          {-8, false, 0, 0},  {1 << 30, true, 1 << 30, 1 << 30}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.in), c.isPow) << c.in;
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.in), c.next) << c.in;
        EXPECT_EQ(Mathf::ClosestPowerOfTwo(c.in), c.closest) << c.in;
    }
    // The next power, 1 << 31, does not fit in an int, so the result stays at 1 << 30, below the
    // input.
    EXPECT_EQ(Mathf::NextPowerOfTwo((1 << 30) + 1), 1 << 30);
}

TEST(Mathf, GammaCurveRoundTrips) {
    EXPECT_NEAR(Mathf::GammaToLinearSpace(0.5f), 0.214041f, 1e-5f);
    EXPECT_NEAR(Mathf::LinearToGammaSpace(0.214041f), 0.5f, 1e-5f);
    // 0.04045 is where the sRGB curve changes from its linear part to its power part, so the
    // values cover both sides and the joint.
    for (float v : {0.0f, 0.02f, 0.04045f, 0.3f, 1.0f})
        EXPECT_NEAR(Mathf::LinearToGammaSpace(Mathf::GammaToLinearSpace(v)), v, 1e-5f) << v;
}
