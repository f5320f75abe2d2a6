/*
 * Builds and takes apart 4x4 transforms stored by column, so m[0..2], m[4..6] and m[8..10] are the
 * axes and m[12..14] the translation. TRS extends Rotate, and LookAt extends TRS. Determinant and
 * Inverse share the sub-determinants in Minors, and Rotation relies on LossyScale to strip the
 * scale first.
 */
#include <Engine/Math/Matrix4x4.h>

#include "Rotation3x3.h"

namespace Engine {

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    Math::Rotation3x3 r = Math::Rotation3x3::FromQuaternion(q);
    Matrix4x4 out = Identity();
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) out(row, c) = r.m[row][c];
    return out;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 out = Rotate(rotation);
    for (int row = 0; row < 3; ++row) {
        // Scaling whole columns equals rotation times scale, so a point is scaled along its own
        // axes first, then rotated, then moved.
        out(row, 0) *= scale.x;
        out(row, 1) *= scale.y;
        out(row, 2) *= scale.z;
    }
    out.m[12] = position.x;
    out.m[13] = position.y;
    out.m[14] = position.z;
    return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovDeg, float aspect, float zNear, float zFar) {
    float cotangent = 1.0f / Mathf::Tan(fovDeg * Mathf::Deg2Rad * 0.5f);
    float deltaZ = zNear - zFar;
    Matrix4x4 out;
    out(0, 0) = cotangent / aspect;
    out(1, 1) = cotangent;
    // The view looks down -Z, and depth ends up in -1..1. With near 1 and far 3 these entries are
    // -2 and -3: z = -1 gives (2 - 3) / 1 = -1, and z = -3 gives (6 - 3) / 3 = 1.
    out(2, 2) = (zFar + zNear) / deltaZ;
    out(2, 3) = 2.0f * zNear * zFar / deltaZ;
    // Puts -z into w, so the later division by w shrinks distant points.
    out(3, 2) = -1.0f;
    return out;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 out = Identity();
    out(0, 0) = 2.0f / (right - left);
    out(1, 1) = 2.0f / (top - bottom);
    out(2, 2) = -2.0f / (zFar - zNear);
    // Centres the range: left 0 and right 10 give 0.2 * x - 1, so 0 maps to -1 and 10 to 1.
    out(0, 3) = -(right + left) / (right - left);
    out(1, 3) = -(top + bottom) / (top - bottom);
    out(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return out;
}

Matrix4x4 Matrix4x4::LookAt(Vector3 from, Vector3 to, Vector3 up) {
    // Places an object at from with its +Z axis towards to; this is not a view matrix. When the
    // points coincide, LookRotation gives the identity.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::One());
}

namespace {

// 2x2 sub-determinants of the top two and bottom two rows, shared by Determinant and Inverse.
// The formula is layout-symmetric (inverse(transpose(A)) == transpose(inverse(A))), so it reads the
// column-major storage directly.
struct Minors {
    // Column pairs run 01, 02, 03, 12, 13, 23 in both arrays, so s[i] and c[5 - i] cover
    // complementary columns.
    float s[6];
    float c[6];
    // Must stay declared after s and c: members are initialised in declaration order and det reads
    // both.
    float det;

    explicit Minors(const float* a)
        : s{a[0] * a[5] - a[4] * a[1], a[0] * a[9] - a[8] * a[1],   a[0] * a[13] - a[12] * a[1],
            a[4] * a[9] - a[8] * a[5], a[4] * a[13] - a[12] * a[5], a[8] * a[13] - a[12] * a[9]},
          c{a[2] * a[7] - a[6] * a[3],   a[2] * a[11] - a[10] * a[3], a[2] * a[15] - a[14] * a[3],
            a[6] * a[11] - a[10] * a[7], a[6] * a[15] - a[14] * a[7], a[10] * a[15] - a[14] * a[11]},
          det(s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0]) {}
};

}  // namespace

float Matrix4x4::Determinant() const {
    return Minors(m).det;
}

Matrix4x4 Matrix4x4::Inverse(Matrix4x4 matrix) {
    const float* a = matrix.m;
    Minors n(a);
    // Only an exact zero or a non-finite determinant is refused, with Zero() as the answer; a tiny
    // determinant is still inverted.
    if (n.det == 0.0f || !std::isfinite(n.det)) return Zero();
    float inv = 1.0f / n.det;
    const float* s = n.s;
    const float* c = n.c;

    Matrix4x4 r;
    float* b = r.m;
    // Each entry is a cofactor over the determinant; columns 0 and 1 of the result use c, columns
    // 2 and 3 use s. For diag(2, 4, 5, 1) the determinant is 40 and b[0] is 4 * 5 / 40 = 0.5.
    b[0] = (a[5] * c[5] - a[9] * c[4] + a[13] * c[3]) * inv;
    b[4] = (-a[4] * c[5] + a[8] * c[4] - a[12] * c[3]) * inv;
    b[8] = (a[7] * s[5] - a[11] * s[4] + a[15] * s[3]) * inv;
    b[12] = (-a[6] * s[5] + a[10] * s[4] - a[14] * s[3]) * inv;
    b[1] = (-a[1] * c[5] + a[9] * c[2] - a[13] * c[1]) * inv;
    b[5] = (a[0] * c[5] - a[8] * c[2] + a[12] * c[1]) * inv;
    b[9] = (-a[3] * s[5] + a[11] * s[2] - a[15] * s[1]) * inv;
    b[13] = (a[2] * s[5] - a[10] * s[2] + a[14] * s[1]) * inv;
    b[2] = (a[1] * c[4] - a[5] * c[2] + a[13] * c[0]) * inv;
    b[6] = (-a[0] * c[4] + a[4] * c[2] - a[12] * c[0]) * inv;
    b[10] = (a[3] * s[4] - a[7] * s[2] + a[15] * s[0]) * inv;
    b[14] = (-a[2] * s[4] + a[6] * s[2] - a[14] * s[0]) * inv;
    b[3] = (-a[1] * c[3] + a[5] * c[1] - a[9] * c[0]) * inv;
    b[7] = (a[0] * c[3] - a[4] * c[1] + a[8] * c[0]) * inv;
    b[11] = (-a[3] * s[3] + a[7] * s[1] - a[11] * s[0]) * inv;
    b[15] = (a[2] * s[3] - a[6] * s[1] + a[10] * s[0]) * inv;
    return r;
}

Vector3 Matrix4x4::LossyScale() const {
    Vector3 scale{Vector3{m[0], m[1], m[2]}.Magnitude(), Vector3{m[4], m[5], m[6]}.Magnitude(),
                  Vector3{m[8], m[9], m[10]}.Magnitude()};
    float det3 = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                 m[8] * (m[1] * m[6] - m[5] * m[2]);
    // Lengths lose the sign, so a mirroring is put on x whichever axis had it: scale (2, -3, 1)
    // reads back as (-2, 3, 1). Two negative axes cancel and read as positive, being a half turn.
    if (det3 < 0.0f) scale.x = -scale.x;
    return scale;
}

Quaternion Matrix4x4::Rotation() const {
    Vector3 s = LossyScale();
    Vector3 x{m[0], m[1], m[2]}, y{m[4], m[5], m[6]}, z{m[8], m[9], m[10]};
    // A zero column gives no direction: fall back to the unscaled column.
    if (s.x != 0.0f) x = x / s.x;
    if (s.y != 0.0f) y = y / s.y;
    if (s.z != 0.0f) z = z / s.z;
    return Math::Rotation3x3::FromColumns(x, y, z).ToQuaternion();
}

}  // namespace Engine
