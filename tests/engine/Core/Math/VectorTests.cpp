/*
 * Tests the 2D, 3D and 4D vectors, from operators and conversions up to smoothing and turning
 * helpers. Some rules are checked at compile time, so breaking them stops the build rather than a
 * test. Equality between vectors is exact, so results that carry rounding go through a tolerance
 * instead. Much of the rest concerns input without a direction, such as zero, parallel or opposite
 * vectors, where a defined answer must replace a division by zero.
 */
#include "MathTestSupport.h"

#include <map>
#include <stdexcept>

using namespace Engine;
using MathTest::Near;

// Component-wise * and / exist only for Vector2; a Vector3 must not slip through Vector2's operators.
template <typename T>
concept ComponentWise = requires(T a) {
    a* a;
}
|| requires(T a) {
    a / a;
};
// Vector3 converts to Vector2 by itself, so a leaked operator would compile and silently lose z.
// The concept accepts either operator, so its negation proves that both are absent.
static_assert(ComponentWise<Vector2>);
static_assert(!ComponentWise<Vector3>);
static_assert(!ComponentWise<Vector4>);
// Evaluated by the compiler, so Cross and == must stay constexpr. Right cross up giving forward
// also fixes the order of the axes.
static_assert(Vector3::Cross(Vector3::Right(), Vector3::Up()) == Vector3::Forward());

TEST(Vector, NormalizeZeroesVectorsOfLengthUpTo1em5) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // The cut-off is inclusive: a length of 1e-5 yields zero, while 2e-5 already gives a full unit
    // vector.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, Vector3::Zero()},    {{1e-5f, 0.0f, 0.0f}, Vector3::Zero()},
        {{0.0f, 9e-6f, 0.0f}, Vector3::Zero()},   {{0.0f, 0.0f, 2e-5f}, Vector3::Forward()},
        {{3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(c.in.Normalized(), c.expected, 1e-6f)) << c.in;
        Vector3 v = c.in;
        v.Normalize();
        // The in-place and the returning form must agree bit for bit, not just closely.
        EXPECT_EQ(v, c.in.Normalized());
    }
    EXPECT_EQ(Vector2(1e-5f, 0.0f).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(0.0f, 3.0f).Normalized(), Vector2::Up());
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 1e-5f).Normalized(), Vector4::Zero());
    EXPECT_EQ(Vector4(0.0f, 0.0f, 0.0f, 2.0f).Normalized(), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Vector, EqualityIsExactAndApproxEqualIsTolerant) {
    Vector3 a{1.0f, 2.0f, 3.0f};
    // Floats near 3 are about 2.4e-7 apart, so this literal is really a different number and not
    // rounded back to 3.
    Vector3 b{1.0f, 2.0f, 3.000001f};
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(ApproxEqual(a, b));
    EXPECT_FALSE(ApproxEqual(a, Vector3{1.0f, 2.0f, 3.0001f}));
    // The pair 9e-6 and 1.1e-5 brackets the limit of about 1e-5 from both sides.
    EXPECT_TRUE(ApproxEqual(Vector2{0.0f, 0.0f}, Vector2{0.0f, 9e-6f}));
    EXPECT_FALSE(ApproxEqual(Vector4{}, Vector4{0.0f, 0.0f, 0.0f, 1.1e-5f}));
}

TEST(Vector, IndexingAndConversions) {
    Vector3 v{1.0f, 2.0f, 3.0f};
    // Writing through the index changes the vector itself; the sum below becomes 1 + 2 + 5, and
    // the later conversions see z = 5.
    v[2] = 5.0f;
    EXPECT_EQ(v[0] + v[1] + v[2], 8.0f);
    EXPECT_THROW((void)v[3], std::out_of_range);
    EXPECT_THROW((void)Vector2()[-1], std::out_of_range);

    // These conversions are implicit. Narrowing drops the trailing components, and widening fills
    // with 0, including w.
    Vector2 flat = v;
    EXPECT_EQ(flat, Vector2(1.0f, 2.0f));
    Vector3 raised = Vector2{4.0f, 5.0f};
    EXPECT_EQ(raised, Vector3(4.0f, 5.0f, 0.0f));
    Vector4 wide = v;
    EXPECT_EQ(wide, Vector4(1.0f, 2.0f, 5.0f, 0.0f));
    Vector3 narrow = Vector4{1.0f, 2.0f, 3.0f, 4.0f};
    EXPECT_EQ(narrow, Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Vector2(2.0f, 3.0f) * Vector2(4.0f, 5.0f), Vector2(8.0f, 15.0f));
    EXPECT_EQ(Vector2(8.0f, 15.0f) / Vector2(4.0f, 5.0f), Vector2(2.0f, 3.0f));
}

TEST(Vector, AnglesAreDegreesAndZeroForDegenerateInput) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f);
    // A zero vector has no direction, so the angle is defined as 0 instead of coming out as
    // not-a-number.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Right()), 0.0f);
    // Left-handed: forward turns to right clockwise seen from above, positive about up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90.0f);
    // In 2D the positive sense is counter-clockwise, from right to up.
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f);
}

TEST(Vector, MovementAndProjectionHelpers) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.0f), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 30.0f), Vector3(10, 0, 0));
    // A negative step moves away from the target and is not clamped.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, -2.0f), Vector3(-2, 0, 0));
    EXPECT_EQ(Vector3::ClampMagnitude({3, 0, 4}, 1.0f), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vector3::ClampMagnitude({0.3f, 0, 0.4f}, 1.0f), Vector3(0.3f, 0, 0.4f));
    // The length of the axis must not matter: (0, 5, 0) gives the same projection as a unit vector
    // would.
    EXPECT_EQ(Vector3::Project({2, 3, 4}, {0, 5, 0}), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::Project({2, 3, 4}, Vector3::Zero()), Vector3::Zero());
    EXPECT_EQ(Vector3::ProjectOnPlane({2, 3, 4}, {0, 5, 0}), Vector3(2, 0, 4));
    // With no normal there is no plane to flatten onto, so the input comes back unchanged, while
    // Project onto zero gives zero.
    EXPECT_EQ(Vector3::ProjectOnPlane({2, 3, 4}, Vector3::Zero()), Vector3(2, 3, 4));
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 10, 10}, 1.5f), Vector3(10, 10, 10));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 10, 10}, 1.5f), Vector3(15, 15, 15));
    EXPECT_EQ(Vector2::Perpendicular({1, 0}), Vector2(0, 1));
}

TEST(Vector, SmoothDampArrivesOnEveryAxisWithoutOvershoot) {
    const Vector3 target{4.0f, -2.0f, 7.0f};
    Vector3 position;
    Vector3 velocity;
    float lastDistance = Vector3::Distance(position, target);
    for (int i = 0; i < 600; ++i) {
        // The velocity is carried from one call to the next, so it has to live outside the loop.
        // The 600 steps cover 20 seconds, far more than the smoothing time of 0.25.
        position = Vector3::SmoothDamp(position, target, velocity, 0.25f, 1.0f / 30.0f);
        float distance = Vector3::Distance(position, target);
        // The small allowance absorbs rounding once the position has settled. Since the start is
        // the origin, the target vector doubles as the approach direction in the next check.
        ASSERT_LE(distance, lastDistance + 1e-6f) << "step " << i;
        // Never beyond the target along the approach direction.
        ASSERT_GE(Vector3::Dot(target - position, target), -1e-4f) << "step " << i;
        lastDistance = distance;
    }
    EXPECT_TRUE(Near(position, target, 1e-4f));

    Vector2 p2;
    Vector2 v2;
    for (int i = 0; i < 120; ++i) p2 = Vector2::SmoothDamp(p2, {100.0f, 0.0f}, v2, 0.5f, 1.0f, 1.0f / 60.0f);
    // The speed limit of 1 over 120 steps of 1/60 second allows at most 2 units, however far away
    // the target is.
    EXPECT_LE(p2.x, 2.0f + 1e-3f);
}

TEST(Vector, SlerpKeepsArcAndBlendsLength) {
    Vector3 mid = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
    // Length is blended apart from direction: halfway between 1 and 3 is 2, at half of the 90
    // degrees.
    EXPECT_NEAR(mid.Magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Forward()), 45.0f, 1e-3f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 2.0f), Vector3::Right()));
    // Opposite vectors still turn through a half circle of unit length.
    Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-5f);
    // Many half circles join opposite vectors, so the test asks for a middle square to forward
    // without saying which one.
    EXPECT_NEAR(Vector3::Dot(half, Vector3::Forward()), 0.0f, 1e-5f);
}

TEST(Vector, RotateTowardsLimitsAngleAndLength) {
    Vector3 step =
        Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 2.0f, 30.0f * Mathf::Deg2Rad, 0.5f);
    // The angle limit is given in radians and the length limit in units: the turn stops at 30
    // degrees and the length goes from 1 to 1.5 on its way to 2.
    EXPECT_NEAR(Vector3::Angle(step, Vector3::Forward()), 30.0f, 1e-3f);
    EXPECT_NEAR(step.Magnitude(), 1.5f, 1e-5f);
    // The angle alone would also fit a turn to the left, so the sign of x settles the side.
    EXPECT_GT(step.x, 0.0f);

    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::Forward(), Vector3::Right(), 10.0f, 1.0f), Vector3::Right()));
    // Negative angle turns away and stops at the opposite direction.
    Vector3 away = Vector3::RotateTowards(Vector3::Forward(), Vector3::Right(), -10.0f, 0.0f);
    EXPECT_TRUE(Near(away, Vector3::Left()));
    // Zero vectors fall back to moving the point.
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::Zero(), Vector3::Up(), 1.0f, 0.25f), {0.0f, 0.25f, 0.0f}));
}

TEST(Vector, OrthoNormalizeBuildsAPerpendicularPair) {
    Vector3 n{0.0f, 2.0f, 0.0f};
    Vector3 t{1.0f, 1.0f, 0.0f};
    // The first vector is normalised and keeps its direction; the second loses its part along the
    // first, so (1, 1, 0) becomes (1, 0, 0).
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(Near(n, Vector3::Up()));
    EXPECT_TRUE(Near(t, Vector3::Right()));
    Vector3 parallel = Vector3::Up();
    // A parallel vector has nothing left after that subtraction, so some perpendicular one must be
    // chosen; which one is left open.
    Vector3::OrthoNormalize(n, parallel);
    EXPECT_NEAR(parallel.Magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n, parallel), 0.0f, 1e-5f);
}
