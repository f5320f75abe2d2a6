#pragma once

#include <Engine/Math/Vector3.h>

namespace Engine {

// A half-line. The direction is kept unit length (a zero direction stays zero).
class Ray {
public:
    constexpr Ray() = default;
    Ray(Vector3 origin, Vector3 direction) : origin_(origin), direction_(direction.Normalized()) {}

    constexpr Vector3 Origin() const { return origin_; }
    constexpr void SetOrigin(Vector3 origin) { origin_ = origin; }
    constexpr Vector3 Direction() const { return direction_; }
    void SetDirection(Vector3 direction) { direction_ = direction.Normalized(); }

    constexpr Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

private:
    Vector3 origin_;
    Vector3 direction_{0.0f, 0.0f, 1.0f};
};

}  // namespace Engine
