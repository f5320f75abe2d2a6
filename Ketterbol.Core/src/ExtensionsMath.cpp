/*
 * Draws random points and numbers from the engine's generator, and rotates and measures 2D
 * vectors.
 */
#include <Ketterbol/Core/ExtensionsMath.h>

#include <cmath>

#include <Engine/Math/Mathf.h>
#include <Engine/Platform/Random.h>

namespace Ketterbol::Core {

Engine::Vector3 ExtensionsBounds::GetRandomPointInside(const Engine::Bounds& bounds) {
    const Engine::Vector3 lo = bounds.center - bounds.extents;
    const Engine::Vector3 hi = bounds.center + bounds.extents;
    // One statement per axis fixes the order of the draws as x, y, z.
    const float x = Engine::Random::Range(lo.x, hi.x);
    const float y = Engine::Random::Range(lo.y, hi.y);
    const float z = Engine::Random::Range(lo.z, hi.z);
    return {x, y, z};
}

Engine::Vector2 ExtensionsVector2::Rotate(Engine::Vector2 v, float degrees) {
    return RotateRadians(v, degrees * Engine::Mathf::Deg2Rad);
}

// Positive angles turn from +x towards +y: (1, 0) by a quarter turn gives (0, 1).
Engine::Vector2 ExtensionsVector2::RotateRadians(Engine::Vector2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float ExtensionsVector2::ToAngle(Engine::Vector2 v) {
    // With x passed first the angle runs from +y towards +x: (0, 1) gives 0, (1, 0) gives 90, and
    // (-1, 0) gives -90, which becomes 270.
    float a = std::atan2(v.x, v.y) * Engine::Mathf::Rad2Deg;
    if (a < 0) a += 360.0f;
    return a;
}

float ExtensionsVector2::RandomWithin(Engine::Vector2 v) {
    return Engine::Random::Range(v.x, v.y);
}

int ExtensionsVector2Int::RandomWithin(Engine::Vector2Int v) {
    return Engine::Random::Range(v.x, v.y);
}

}  // namespace Ketterbol::Core
