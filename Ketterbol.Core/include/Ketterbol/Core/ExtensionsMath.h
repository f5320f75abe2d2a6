#pragma once
// Helpers over bounds, colours and vectors.
#include <Engine/Math/Bounds.h>
#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/VectorInt.h>

namespace Ketterbol::Core {

namespace ExtensionsBounds {
// Each coordinate a random float in centre +- extent, from the engine's shared generator (x, y, z).
Engine::Vector3 GetRandomPointInside(const Engine::Bounds& bounds);
}  // namespace ExtensionsBounds

namespace ExtensionsColor {
// r + g + b + a, the plain sum of the channels.
constexpr float Magnitude(const Engine::Color& color) {
    return color.r + color.g + color.b + color.a;
}
}  // namespace ExtensionsColor

namespace ExtensionsVector2 {
constexpr Engine::Vector2 MultipliedBy(Engine::Vector2 a, Engine::Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
// Counter-clockwise.
Engine::Vector2 Rotate(Engine::Vector2 v, float degrees);
Engine::Vector2 RotateRadians(Engine::Vector2 v, float radians);
// Degrees from +y toward +x, in [0, 360): (0, 1) is 0, (1, 0) is 90.
float ToAngle(Engine::Vector2 v);
// A random float between v.x and v.y, both included.
float RandomWithin(Engine::Vector2 v);
}  // namespace ExtensionsVector2

namespace ExtensionsVector2Int {
// A random integer from v.x up to v.y, v.y itself excluded.
int RandomWithin(Engine::Vector2Int v);
}  // namespace ExtensionsVector2Int

namespace ExtensionsVector3 {
constexpr Engine::Vector3 MultipliedBy(Engine::Vector3 a, Engine::Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
// Halves to the even neighbour: (2.5, 3.5, -2.5) gives (2, 4, -2).
inline Engine::Vector3Int RoundToInt(Engine::Vector3 v) {
    return Engine::RoundToInt(v);
}
inline Engine::Vector3Int FloorToInt(Engine::Vector3 v) {
    return Engine::FloorToInt(v);
}
inline Engine::Vector3Int CeilToInt(Engine::Vector3 v) {
    return Engine::CeilToInt(v);
}
}  // namespace ExtensionsVector3

}  // namespace Ketterbol::Core
