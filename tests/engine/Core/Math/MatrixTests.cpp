/*
 * Checks the 4x4 matrix type by pushing known points through it and comparing the outcome with
 * hand-worked results. Stored and copied values are compared exactly, while products, inverses and
 * decompositions get a tolerance because they pass through trigonometry and division. The tests
 * share no state: they build their own matrices, several from a table of cases. Points are column
 * vectors, so in a product the rightmost matrix acts first.
 */
#include "MathTestSupport.h"

#include <stdexcept>

using namespace Engine;
using MathTest::Near;
using MathTest::SameRotation;

namespace {

// The tolerance is absolute and applied per element, so large entries are held to a relatively
// tighter match than small ones.
bool MatrixNear(const Matrix4x4& a, const Matrix4x4& b, float tolerance = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        if (Mathf::Abs(a.m[i] - b.m[i]) > tolerance) return false;
    return true;
}

}  // namespace

TEST(Matrix4x4, StorageIsColumnMajor) {
    // Element (row, column) sits at m[column * 4 + row], so the translation in column 3 fills
    // m[12] to m[14], and t(0, 3) reads m[12].
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1.0f);
    EXPECT_EQ(t.m[13], 2.0f);
    EXPECT_EQ(t.m[14], 3.0f);
    EXPECT_EQ(t(0, 3), 1.0f);
    EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
    EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
    EXPECT_EQ(t.GetPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(t.Transpose().GetRow(3), Vector4(1, 2, 3, 1));

    Matrix4x4 m = Matrix4x4::Identity();
    m.SetColumn(1, {5, 6, 7, 8});
    // The row write must come second: it shares m[1 * 4 + 3] = m[7] with column 1, which turns
    // from 8 to 0.
    m.SetRow(3, {0, 0, 0, 2});
    EXPECT_EQ(m.m[4], 5.0f);
    EXPECT_EQ(m.m[7], 0.0f);
    EXPECT_EQ(m(3, 3), 2.0f);
    EXPECT_THROW((void)m.GetColumn(4), std::out_of_range);
    EXPECT_THROW((void)m(0, -1), std::out_of_range);
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
    struct Case {
        Vector3 pos;
        Vector3 euler;
        Vector3 scale;
        Vector3 point;
        Vector3 expected;
    };
    // Last row traced: (1, 0, 0) scales to (2, 0, 0), the yaw of 90 turns it to (0, 0, -2), and
    // adding (1, 2, 3) gives (1, 2, 1).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        {{10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {11, 2, 3}},
        {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {{1, 2, 3}, {0, 90, 0}, {2, 1, 1}, {1, 0, 0}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        Matrix4x4 m = Matrix4x4::TRS(c.pos, Quaternion::Euler(c.euler), c.scale);
        EXPECT_TRUE(Near(m.MultiplyPoint(c.point), c.expected)) << c.pos << c.euler << c.scale;
        EXPECT_TRUE(Near(m.MultiplyPoint3x4(c.point), c.expected));
        // A direction takes scale and rotation but no translation, hence the subtraction of the
        // position.
        EXPECT_TRUE(Near(m.MultiplyVector(c.point), c.expected - c.pos));
        Matrix4x4 composed = Matrix4x4::Translate(c.pos) * Matrix4x4::Rotate(Quaternion::Euler(c.euler)) *
                             Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(MatrixNear(m, composed));
    }
}

TEST(Matrix4x4, InverseUndoesGeneralMatrices) {
    // The second matrix mirrors x, and the perspective one has a bottom row other than (0, 0, 0,
    // 1), so an inverse written just for unmirrored or affine matrices would fail here.
    const Matrix4x4 matrices[] = {
        Matrix4x4::TRS({1, -2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4}),
        Matrix4x4::TRS({0, 5, 0}, Quaternion::Euler(-80, 190, 5), {-1, 0.5f, 2}),
        Matrix4x4::Perspective(60.0f, 16.0f / 9.0f, 0.3f, 100.0f),
        Matrix4x4::Ortho(-4, 4, -2, 2, 0.1f, 50.0f),
    };
    for (const Matrix4x4& m : matrices) {
        EXPECT_TRUE(MatrixNear(m * m.Inverse(), Matrix4x4::Identity()));
        EXPECT_TRUE(MatrixNear(Matrix4x4::Inverse(m) * m, Matrix4x4::Identity()));
        // With z at -3 the perspective divide is by 3, well away from zero.
        Vector3 p{0.5f, -0.25f, -3.0f};
        EXPECT_TRUE(Near(m.Inverse().MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f));
    }
    // Flattening y makes the determinant 0, so there is nothing to invert and the zero matrix is
    // the agreed answer.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).Inverse(), Matrix4x4::Zero());
    // A rotation has determinant 1 and translation does not count, which leaves 2 * 3 * 4 = 24.
    EXPECT_NEAR(Matrix4x4::TRS({}, Quaternion::Euler(1, 2, 3), {2, 3, 4}).Determinant(), 24.0f, 1e-4f);
}

TEST(Matrix4x4, ProjectionsMapTheFrustumToClipSpace) {
    Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 10.0f);
    // The camera looks down -z; near plane to -1, far plane to +1, with the divide by w.
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -10}), {0, 0, 1}));
    // At 90 degrees the half height equals the distance, and aspect 2 doubles the half width. The
    // corner is therefore (2, 1) at distance 1 and (10, 5) at distance 5, and both land on x = y =
    // 1.
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), {1, 1, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({10, 5, -5}), {1, 1, p.MultiplyPoint({0, 0, -5}).z}));
    // Multiplying a Vector4 skips the divide, so w still holds the distance -z = 5.
    Vector4 clip = p * Vector4(0, 0, -5, 1);
    EXPECT_FLOAT_EQ(clip.w, 5.0f);

    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -1}), {1, 1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -11}), {-1, -1, 1}));
}

TEST(Matrix4x4, LookAtAndDecomposition) {
    Matrix4x4 look = Matrix4x4::LookAt({1, 2, 3}, {1, 2, 10}, Vector3::Up());
    EXPECT_TRUE(MatrixNear(look, Matrix4x4::Translate({1, 2, 3})));
    Matrix4x4 side = Matrix4x4::LookAt({0, 0, 0}, {5, 0, 0}, Vector3::Up());
    EXPECT_TRUE(Near(side.MultiplyVector(Vector3::Forward()), Vector3::Right()));

    struct Case {
        Vector3 euler;
        Vector3 scale;
    };
    // A mirrored matrix alone does not tell which axis carries the minus sign, since another axis
    // with another rotation gives the same matrix. The last case fixes the choice: the sign comes
    // back on x.
    const Case cases[] = {{{10, 20, 30}, {2, 3, 4}},
                          {{0, 0, 0}, {1, 1, 1}},
                          {{-45, 170, 80}, {0.5f, 0.5f, 7}},
                          {{10, 20, 30}, {-2, 3, 4}}};
    for (const Case& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS({4, 5, 6}, q, c.scale);
        EXPECT_TRUE(Near(m.LossyScale(), c.scale)) << c.euler << c.scale;
        EXPECT_TRUE(SameRotation(m.Rotation(), q)) << c.euler << c.scale;
        EXPECT_EQ(m.GetPosition(), Vector3(4, 5, 6));
    }
}
