/*
 * Converts between quaternions and 3x3 matrices and builds the matrix that turns one direction
 * onto another. The matrices act on column vectors, so a positive turn about z has its minus sign
 * in m[0][1]. A FromTo result can go straight to ToQuaternion, which normalizes what it returns,
 * while the two builders take their inputs as unit length and do not check.
 */
#include "Rotation3x3.h"

namespace Engine::Math {

// A quarter turn about z, q = (0, 0, 0.7071, 0.7071), gives zz = 1 and wz = 1, so m[0][1] = -1 and
// m[1][0] = 1.
Rotation3x3 Rotation3x3::FromQuaternion(Quaternion q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Rotation3x3 r;
    r.m[0][0] = 1.0f - (yy + zz);
    r.m[0][1] = xy - wz;
    r.m[0][2] = xz + wy;
    r.m[1][0] = xy + wz;
    r.m[1][1] = 1.0f - (xx + zz);
    r.m[1][2] = yz - wx;
    r.m[2][0] = xz - wy;
    r.m[2][1] = yz + wx;
    r.m[2][2] = 1.0f - (xx + yy);
    return r;
}

Rotation3x3 Rotation3x3::FromTo(Vector3 from, Vector3 to) {
    // Moller-Hughes: direct formula, or two reflections when the directions are (anti)parallel.
    Rotation3x3 r;
    Vector3 v = Vector3::Cross(from, to);
    float e = Vector3::Dot(from, to);
    float f = e < 0.0f ? -e : e;
    // The direct formula divides by 1 + e, which reaches zero for opposite directions.
    if (f > 1.0f - 0.000001f) {
        Vector3 ax{Mathf::Abs(from.x), Mathf::Abs(from.y), Mathf::Abs(from.z)};
        Vector3 x;
        // Takes the axis where from is smallest, which keeps u well away from zero length for the
        // division below.
        if (ax.x < ax.y)
            x = ax.x < ax.z ? Vector3{1.0f, 0.0f, 0.0f} : Vector3{0.0f, 0.0f, 1.0f};
        else
            x = ax.y < ax.z ? Vector3{0.0f, 1.0f, 0.0f} : Vector3{0.0f, 0.0f, 1.0f};
        Vector3 u = x - from;
        Vector3 w = x - to;
        float c1 = 2.0f / Vector3::Dot(u, u);
        float c2 = 2.0f / Vector3::Dot(w, w);
        float c3 = c1 * c2 * Vector3::Dot(u, w);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) r.m[i][j] = -c1 * u[i] * u[j] - c2 * w[i] * w[j] + c3 * w[i] * u[j];
            r.m[i][i] += 1.0f;
        }
        return r;
    }
    float h = 1.0f / (1.0f + e);
    float hvx = h * v.x;
    float hvz = h * v.z;
    float hvxy = hvx * v.y;
    float hvxz = hvx * v.z;
    float hvyz = hvz * v.y;
    r.m[0][0] = e + hvx * v.x;
    r.m[0][1] = hvxy - v.z;
    r.m[0][2] = hvxz + v.y;
    r.m[1][0] = hvxy + v.z;
    r.m[1][1] = e + h * v.y * v.y;
    r.m[1][2] = hvyz - v.x;
    r.m[2][0] = hvxz - v.y;
    r.m[2][1] = hvyz + v.x;
    r.m[2][2] = e + hvz * v.z;
    return r;
}

Quaternion Rotation3x3::ToQuaternion() const {
    Quaternion q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    // Here root is 2w, and w is above 0.5, so dividing by it is stable.
    if (trace > 0.0f) {
        float root = Mathf::Sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        root = 0.5f / root;
        q.x = (m[2][1] - m[1][2]) * root;
        q.y = (m[0][2] - m[2][0]) * root;
        q.z = (m[1][0] - m[0][1]) * root;
    } else {
        constexpr int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m[1][1] > m[0][0]) i = 1;
        if (m[2][2] > m[i][i]) i = 2;
        int j = kNext[i];
        int k = kNext[j];
        // Starting from the largest diagonal entry keeps root away from zero. A half turn about x
        // has diagonal 1, -1, -1, so i = 0, root = 2 and x = 1.
        float root = Mathf::Sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
        float v[3];
        v[i] = 0.5f * root;
        root = 0.5f / root;
        q.w = (m[k][j] - m[j][k]) * root;
        v[j] = (m[j][i] + m[i][j]) * root;
        v[k] = (m[k][i] + m[i][k]) * root;
        q.x = v[0];
        q.y = v[1];
        q.z = v[2];
    }
    return Quaternion::Normalize(q);
}

}  // namespace Engine::Math
