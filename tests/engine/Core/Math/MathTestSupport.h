/*
 * Lets failed assertions print math values readably and adds comparisons with a tolerance. The
 * stream operators sit in namespace Engine because GoogleTest finds them by argument-dependent
 * lookup.
 */
#pragma once

#include <Engine/Math/Math.h>

#include <gtest/gtest.h>

#include <ostream>

namespace Engine {

inline std::ostream& operator<<(std::ostream& os, Vector2 v) {
    return os << '(' << v.x << ", " << v.y << ')';
}
inline std::ostream& operator<<(std::ostream& os, Vector3 v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
inline std::ostream& operator<<(std::ostream& os, Quaternion q) {
    return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}
inline std::ostream& operator<<(std::ostream& os, Color c) {
    return os << '(' << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
// The casts matter: a byte channel would otherwise print as a character.
inline std::ostream& operator<<(std::ostream& os, Color32 c) {
    return os << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace Engine

namespace MathTest {

// Measures the distance between the points, not each axis: an error of 0.00008 on all three axes
// is about 0.00014 and fails the default.
inline ::testing::AssertionResult Near(Engine::Vector3 actual, Engine::Vector3 expected,
                                       float tolerance = 1e-4f) {
    if ((actual - expected).Magnitude() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation: q and -q both count.
inline ::testing::AssertionResult SameRotation(Engine::Quaternion actual, Engine::Quaternion expected,
                                               float tolerance = 1e-4f) {
    // For unit quaternions this is the cosine of half the angle between them, so the default
    // tolerance allows about 1.6 degrees.
    float dot = Engine::Quaternion::Dot(actual, expected);
    if (1.0f - Engine::Mathf::Abs(dot) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not the rotation " << expected;
}

}  // namespace MathTest
