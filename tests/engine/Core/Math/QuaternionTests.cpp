/*
 * Pins down the conventions of the rotation type: the order of Euler angles, the order of
 * products, and what degenerate input returns. Where two sets of numbers can describe one
 * rotation, results are compared as rotations; where a fixed value is promised, such as the
 * identity, they are compared exactly. Tables hold the special cases, and arbitrary vectors or
 * angles then check the general properties. A quaternion is written x, y, z, w, and q and -q stand
 * for the same rotation, which several tests rely on.
 */
#include "MathTestSupport.h"

using namespace Engine;
using MathTest::Near;
using MathTest::SameRotation;

TEST(Quaternion, EulerAppliesZThenXThenYAboutWorldAxes) {
    struct Case {
        Vector3 euler;
        Vector3 in;
        Vector3 expected;
    };
    // Traced for (90, 90, 0): the x turn takes forward to down, and the y turn leaves down alone.
    // With y first, forward would go to right and stay there.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {{0, 0, 90}, Vector3::Up(), Vector3::Left()},
        // Each of these tells the order apart from the other five orders.
        {{90, 90, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 90}, Vector3::Up(), Vector3::Forward()},
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.expected))
            << "Euler" << c.euler << " * " << c.in;

    Vector3 e{25.0f, -70.0f, 130.0f};
    // The rightmost factor acts first, so the product reads y, x, z while the turns happen in the
    // order z, x, y.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                          Quaternion::AngleAxis(e.x, Vector3::Right()) *
                          Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed, 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e.x, e.y, e.z), composed, 1e-6f));
}

TEST(Quaternion, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 expected;
    };
    // Angles wrap into range, so -10 becomes 350 and 725 becomes 5. A pitch of 180 comes back as
    // (0, 180, 180), the same rotation with x kept between the poles. At 89.9 y and z must still
    // come out separately, and a tiny negative yaw must return just under 360, as 0 would miss the
    // tolerance.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, 200, -30}, {350, 200, 330}},
        {{45, 0, 0}, {45, 0, 0}},
        {{0, 725, 0}, {0, 5, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{88.5f, 300, 45}, {88.5f, 300, 45}},
        {{89.9f, 10, 20}, {89.9f, 10, 20}},
        {{-89.5f, 10, 20}, {270.5f, 10, 20}},
        {{180, 0, 0}, {0, 180, 180}},
        {{90, 0, 0}, {90, 0, 0}},
        {{-90, 45, 0}, {270, 45, 0}},
        {{0, -0.0001f, 0}, {0, 359.9999f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 out = Quaternion::Euler(c.in).EulerAngles();
        EXPECT_TRUE(Near(out, c.expected, 2e-3f)) << "Euler" << c.in << " -> " << out;
    }

    // Beyond the simple cases the angles may change but must stay in range and give the same rotation,
    // including at the poles where z is folded into y.
    for (float x = -180.0f; x <= 180.0f; x += 45.0f) {
        // The steps are whole numbers and add up exactly in float, so x lands right on the poles
        // at -90 and 90. The loops give 9 * 10 * 5 = 450 rotations; z ends at 210, because the
        // next step, 285, is past the limit.
        for (float y = -180.0f; y <= 360.0f; y += 60.0f) {
            for (float z = -90.0f; z <= 270.0f; z += 75.0f) {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(e[i], 0.0f) << x << ',' << y << ',' << z;
                    // The upper bound is strict: a full turn has to be reported as 0.
                    EXPECT_LT(e[i], 360.0f) << x << ',' << y << ',' << z;
                }
                EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-5f))
                    << x << ',' << y << ',' << z << " -> " << e;
            }
        }
    }
    // With forward pointing straight down, y and z turn about the same line in opposite senses.
    // Here 30 - 20 leaves a yaw of 10 and z becomes exactly 0.
    EXPECT_EQ(Quaternion::Euler(90, 30, 20).EulerAngles().z, 0.0f);
}

TEST(Quaternion, LookRotationEdgeCases) {
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 expectedEuler;
    };
    // The length of forward does not matter, as the factor 5 shows. With up pointing right, the
    // view rolls by -90 about z, which reads as 270.
    const Case cases[] = {
        {Vector3::Zero(), Vector3::Up(), {0, 0, 0}},
        {Vector3::Forward(), Vector3::Up(), {0, 0, 0}},
        {Vector3::Right() * 5.0f, Vector3::Up(), {0, 90, 0}},
        {Vector3::Back(), Vector3::Up(), {0, 180, 0}},
        {Vector3::Forward(), Vector3::Right(), {0, 0, 270}},
        // Parallel to up: the shortest turn from forward.
        {Vector3::Up(), Vector3::Up(), {270, 0, 0}},
        {Vector3::Down(), Vector3::Up(), {90, 0, 0}},
        {Vector3::Forward(), Vector3::Forward(), {0, 0, 0}},
        // Zero up behaves like parallel.
        {Vector3::Right(), Vector3::Zero(), {0, 90, 0}},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        EXPECT_TRUE(SameRotation(q, Quaternion::Euler(c.expectedEuler), 1e-6f))
            << "LookRotation" << c.forward << c.up << " = " << q;
    }
    EXPECT_TRUE(ExactlyEqual(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));

    // These two are not perpendicular, so up can serve as a hint only: the right axis must be
    // square to it, while the resulting up axis just has to lean to the same side.
    Vector3 dir{1.0f, -2.0f, 0.5f};
    Vector3 up{0.2f, 1.0f, 0.3f};
    Quaternion q = Quaternion::LookRotation(dir, up);
    EXPECT_TRUE(Near(q * Vector3::Forward(), dir.Normalized()));
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), up), 0.0f, 1e-5f);
    EXPECT_GT(Vector3::Dot(q * Vector3::Up(), up), 0.0f);
}

TEST(Quaternion, FromToRotationEdgeCases) {
    struct Case {
        Vector3 from;
        Vector3 to;
        Quaternion expected;
    };
    // Opposite vectors leave the turning axis open, so the table fixes it. The half turn is about
    // x, except for right to left, where x would turn onto itself and y is used instead. Parallel
    // or zero vectors need no turn and give the identity.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Back(), {1, 0, 0, 0}},
        {Vector3::Up(), Vector3::Down(), {1, 0, 0, 0}},
        {Vector3::Right(), Vector3::Left(), {0, 1, 0, 0}},
        {Vector3::Up(), Vector3::Up() * 3.0f, Quaternion::Identity()},
        {Vector3::Zero(), Vector3::Up(), Quaternion::Identity()},
        {Vector3::Up(), Vector3::Zero(), Quaternion::Identity()},
        {Vector3::Forward(), Vector3::Right(), Quaternion::Euler(0, 90, 0)},
    };
    for (const Case& c : cases) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        EXPECT_TRUE(SameRotation(q, c.expected, 1e-6f)) << c.from << " -> " << c.to << " = " << q;
    }

    // The list pairs up into the hard cases: a vector with itself, the nearly parallel (1, 2, 3)
    // and (1, 2, 3.0001), and the exactly opposite (1, 2, 3) and (-1, -2, -3). Lengths differ too,
    // so both sides are normalised before comparing.
    const Vector3 dirs[] = {{1, 2, 3}, {-1, 0.5f, 0}, {0, 0, -4}, {1, 2, 3.0001f}, {-1, -2, -3}};
    for (Vector3 from : dirs) {
        for (Vector3 to : dirs) {
            Quaternion q = Quaternion::FromToRotation(from, to);
            EXPECT_TRUE(Near(q * from.Normalized(), to.Normalized())) << from << " -> " << to;
            // A rotation must have unit length; a squared length other than 1 would also scale the
            // vectors it turns.
            EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        }
    }
}

TEST(Quaternion, RotatesVectorsLikeItsMatrix) {
    // The second rotation has an axis that is not of unit length and an angle beyond a half turn.
    const Quaternion rotations[] = {Quaternion::Euler(30, 40, 50), Quaternion::AngleAxis(200.0f, {1, -1, 2}),
                                    Quaternion::Identity()};
    const Vector3 v{0.3f, -1.2f, 2.5f};
    for (Quaternion q : rotations) {
        EXPECT_TRUE(Near(q * v, Matrix4x4::Rotate(q).MultiplyVector(v)));
        EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
        EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity(), 1e-6f));
        EXPECT_NEAR((q * v).Magnitude(), v.Magnitude(), 1e-5f);
    }
    // rhs applies first.
    Quaternion yaw = Quaternion::Euler(0, 90, 0);
    Quaternion pitch = Quaternion::Euler(90, 0, 0);
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), yaw * (pitch * Vector3::Forward())));
    // Pitch first sends forward to down, which yaw leaves alone. The reverse order would end at
    // right, so this check tells the two apart.
    EXPECT_TRUE(Near((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
}

TEST(Quaternion, AngleAxisAndBack) {
    // Without an axis there is nothing to turn about, so the angle of 45 is ignored.
    EXPECT_TRUE(ExactlyEqual(Quaternion::AngleAxis(45.0f, Vector3::Zero()), Quaternion::Identity()));
    EXPECT_TRUE(
        SameRotation(Quaternion::AngleAxis(90.0f, Vector3::Up() * 7.0f), Quaternion::Euler(0, 90, 0), 1e-6f));

    float angle = 0.0f;
    Vector3 axis;
    Quaternion::AngleAxis(120.0f, {1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.Normalized()));
    // The identity has no axis of its own, so right is reported. The variables still hold 120 and
    // the diagonal axis, which shows that both outputs are written in this case as well.
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::Right());
}

TEST(Quaternion, EqualityIsDotBasedAndAngleIgnoresSign) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    Quaternion negated{-q.x, -q.y, -q.z, -q.w};
    // The dot of two unit quaternions is the cosine of half the angle between them. At 0.0001
    // degrees it rounds to 1, while 0.2 degrees lowers it by about 1.5e-6, which must already
    // count as different.
    EXPECT_TRUE(q == Quaternion::Euler(10.0001f, 20, 30));
    EXPECT_FALSE(q == Quaternion::Euler(10.2f, 20, 30));
    EXPECT_FALSE(q == negated);  // same rotation, but the engine's == is a plain dot test
    // The dot of this pair is about -1, so its sign has to be dropped for the angle to come out as
    // 0.
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    // A zero quaternion cannot be divided by its length and falls back to the identity.
    EXPECT_TRUE(ExactlyEqual(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::Identity()));
    EXPECT_TRUE(ExactlyEqual(Quaternion::Normalize({0, 0, 0, 2}), Quaternion::Identity()));
}

TEST(Quaternion, InterpolationTakesTheShortPath) {
    Quaternion a = Quaternion::Identity();
    Quaternion b = Quaternion::Euler(0, 90, 0);
    Quaternion bNegated{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    // The dot with the negated end is negative. Without flipping one side first, the blend would
    // take the long way round and its middle would be a yaw of -135 instead of 45.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1.5f), b, 1e-6f));
    // Without clamping, 2.0 continues the same turn to twice 90 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0), 1e-5f));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0), 1e-6f));
    Quaternion l = Quaternion::Lerp(a, b, 0.3f);
    // Blending the components cuts the corner inside the unit sphere, to a length of about 0.94 at
    // 0.3, so the result must have been scaled back to 1.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f);

    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30.0f), Quaternion::Euler(0, 30, 0), 1e-6f));
    // A limit of 100 exceeds the 90 degrees left, so the target itself comes back without
    // overshoot. Equal ends, with an angle of 0, must return it as well.
    EXPECT_TRUE(ExactlyEqual(Quaternion::RotateTowards(a, b, 100.0f), b));
    EXPECT_TRUE(ExactlyEqual(Quaternion::RotateTowards(b, b, 5.0f), b));
}
