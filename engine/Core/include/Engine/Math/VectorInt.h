/*
 * Pairs and triples of 32-bit integers with exact equality, addition and subtraction, plus the
 * ways in and out of float vectors. Going to float is a named call, so it cannot happen by
 * accident; coming back, the caller picks round, floor or ceil, each applied to every component on
 * its own.
 */
#pragma once
// Integer vectors (grid cells, ranges of whole numbers).
#include <cstdint>

#include <Engine/Math/Mathf.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

struct Vector2Int {
    int32_t x = 0;
    int32_t y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    // A float holds whole numbers exactly only up to 2^24, so 16777217 comes out as 16777216.
    constexpr Vector2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    friend constexpr bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
    // Sums and differences must fit in int32_t, since signed overflow is undefined behaviour.
    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
};

struct Vector3Int {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    constexpr Vector3Int() = default;
    constexpr Vector3Int(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 ToVector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
    friend constexpr bool operator==(Vector3Int a, Vector3Int b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
};

// Halves to the even neighbour, as Mathf::RoundToInt.
inline Vector3Int RoundToInt(Vector3 v) {
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}
inline Vector3Int FloorToInt(Vector3 v) {
    // Floor goes down for negatives too, unlike a cast: -0.5 lands in cell -1, not 0.
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
inline Vector3Int CeilToInt(Vector3 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}
inline Vector2Int RoundToInt(Vector2 v) {
    // 2.5 gives 2 and 3.5 gives 4.
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)};
}
inline Vector2Int FloorToInt(Vector2 v) {
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)};
}
inline Vector2Int CeilToInt(Vector2 v) {
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)};
}

}  // namespace Engine
