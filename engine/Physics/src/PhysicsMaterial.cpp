/*
 * Holds friction and restitution within valid ranges and merges the values of two touching
 * materials into one.
 */
#include <Engine/Physics/PhysicsMaterial.h>

#include <algorithm>
#include <cmath>

namespace Engine {

PhysicsMaterial::PhysicsMaterial(float friction, float restitution, PhysicsMaterialCombine frictionCombine,
                                 PhysicsMaterialCombine restitutionCombine)
    : frictionCombine_(frictionCombine), restitutionCombine_(restitutionCombine) {
    // Going through the setters gives constructor arguments the same limits.
    SetFriction(friction);
    SetRestitution(restitution);
}

void PhysicsMaterial::SetFriction(float friction) {
    // NaN needs its own test because std::max would return it unchanged. Friction has no upper
    // limit.
    friction_ = std::isnan(friction) ? 0.0f : std::max(friction, 0.0f);
}

void PhysicsMaterial::SetRestitution(float restitution) {
    restitution_ = std::isnan(restitution) ? 0.0f : std::clamp(restitution, 0.0f, 1.0f);
}

const PhysicsMaterial& PhysicsMaterial::Default() {
    static const PhysicsMaterial material;
    return material;
}

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb) {
    // The mode with the larger enumerator value wins, so the enum's order sets priority and
    // swapping the materials changes nothing. Two Average materials with 0.2 and 0.6 give 0.4.
    switch (std::max(ma, mb)) {
        case PhysicsMaterialCombine::Minimum:
            return std::min(a, b);
        case PhysicsMaterialCombine::Multiply:
            return a * b;
        case PhysicsMaterialCombine::Maximum:
            return std::max(a, b);
        case PhysicsMaterialCombine::Average:
            break;
    }
    return 0.5f * (a + b);
}

}  // namespace Engine
