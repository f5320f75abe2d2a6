#pragma once

#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>

#include <stdexcept>

namespace Engine {

// 4x4 float matrix stored column-major: m[column * 4 + row], so each column (and the translation in
// m[12..14]) is contiguous, the layout OpenGL uploads without transposing. Vectors are columns and
// transforms compose right to left: (A * B).MultiplyPoint(p) == A.MultiplyPoint(B.MultiplyPoint(p)).
// Projection matrices follow the OpenGL clip convention (z in [-1, 1], camera looking down -z).
// operator== is exact.
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // Four columns.
    constexpr Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3)
        : m{column0.x, column0.y, column0.z, column0.w, column1.x, column1.y, column1.z, column1.w,
            column2.x, column2.y, column2.z, column2.w, column3.x, column3.y, column3.z, column3.w} {}

    static constexpr Matrix4x4 Zero() { return {}; }
    static constexpr Matrix4x4 Identity() {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }

    // Element at row, column.
    constexpr float& operator()(int row, int column) { return m[Index(row, column)]; }
    constexpr float operator()(int row, int column) const { return m[Index(row, column)]; }
    // Element by storage index (column-major).
    constexpr float& operator[](int index) { return m[CheckedIndex(index)]; }
    constexpr float operator[](int index) const { return m[CheckedIndex(index)]; }

    constexpr Vector4 GetColumn(int index) const {
        int c = CheckedIndex(index * 4) / 4;
        return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]};
    }
    constexpr Vector4 GetRow(int index) const {
        return {m[Index(index, 0)], m[Index(index, 1)], m[Index(index, 2)], m[Index(index, 3)]};
    }
    constexpr void SetColumn(int index, Vector4 column) {
        int c = CheckedIndex(index * 4) / 4;
        m[c * 4] = column.x;
        m[c * 4 + 1] = column.y;
        m[c * 4 + 2] = column.z;
        m[c * 4 + 3] = column.w;
    }
    constexpr void SetRow(int index, Vector4 row) {
        m[Index(index, 0)] = row.x;
        m[Index(index, 1)] = row.y;
        m[Index(index, 2)] = row.z;
        m[Index(index, 3)] = row.w;
    }
    constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    void SetTRS(Vector3 position, Quaternion rotation, Vector3 scale) {
        *this = TRS(position, rotation, scale);
    }
    static constexpr Matrix4x4 Translate(Vector3 v) {
        return {{1.0f, 0.0f, 0.0f, 0.0f},
                {0.0f, 1.0f, 0.0f, 0.0f},
                {0.0f, 0.0f, 1.0f, 0.0f},
                {v.x, v.y, v.z, 1.0f}};
    }
    static Matrix4x4 Rotate(Quaternion q);
    static constexpr Matrix4x4 Scale(Vector3 v) {
        return {{v.x, 0.0f, 0.0f, 0.0f},
                {0.0f, v.y, 0.0f, 0.0f},
                {0.0f, 0.0f, v.z, 0.0f},
                {0.0f, 0.0f, 0.0f, 1.0f}};
    }
    // fov is the vertical field of view in degrees.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Placement at from, its z axis towards to and its y axis as near up as possible
    // (the same as TRS(from, LookRotation(to - from, up), One)).
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up);

    // General inverse; the zero matrix when this one is singular.
    static Matrix4x4 Inverse(Matrix4x4 matrix);
    Matrix4x4 Inverse() const { return Inverse(*this); }
    static constexpr Matrix4x4 Transpose(const Matrix4x4& a) {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) r.m[row * 4 + c] = a.m[c * 4 + row];
        return r;
    }
    constexpr Matrix4x4 Transpose() const { return Transpose(*this); }
    float Determinant() const;
    bool IsIdentity() const { return *this == Identity(); }

    // Rotation of the upper 3x3 with its scale taken out.
    Quaternion Rotation() const;
    // Lengths of the first three columns; x is negative when the 3x3 part mirrors.
    Vector3 LossyScale() const;

    // Full transform with the projective divide by w.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        w = 1.0f / w;
        return {x * w, y * w, z * w};
    }
    // Affine transform: the bottom row is ignored.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    // Direction: no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int c = 0; c < 4; ++c) {
            for (int row = 0; row < 4; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[c * 4 + k];
                r.m[c * 4 + row] = sum;
            }
        }
        return r;
    }
    friend constexpr Vector4 operator*(const Matrix4x4& a, Vector4 v) {
        return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
                a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
                a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
                a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
    }
    friend constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }

private:
    static constexpr int CheckedIndex(int index) {
        if (index < 0 || index >= 16) throw std::out_of_range("Invalid matrix index");
        return index;
    }
    static constexpr int Index(int row, int column) {
        if (row < 0 || row >= 4 || column < 0 || column >= 4) throw std::out_of_range("Invalid matrix index");
        return column * 4 + row;
    }
};

}  // namespace Engine
