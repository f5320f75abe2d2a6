#pragma once
// Surface materials: friction and restitution of a collider, and how two of them combine.
//
// A collider holds a shared material (several colliders may use one; an edit reaches every contact
// from the next step on). A collider without one uses PhysicsMaterial::Default(). Each contact
// combines the two sides' values with the higher-ranked combine mode of the pair, in the order
// Average < Minimum < Multiply < Maximum. Friction is Coulomb friction, one coefficient for
// sticking and sliding; restitution 0 keeps nothing of the closing speed, 1 keeps all of it.
#include <memory>

namespace Engine {

enum class PhysicsMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicsMaterial {
public:
    PhysicsMaterial() = default;
    PhysicsMaterial(float friction, float restitution,
                    PhysicsMaterialCombine frictionCombine = PhysicsMaterialCombine::Average,
                    PhysicsMaterialCombine restitutionCombine = PhysicsMaterialCombine::Average);

    float Friction() const { return friction_; }
    void SetFriction(float friction);  // negatives and NaN count as 0
    float Restitution() const { return restitution_; }
    void SetRestitution(float restitution);  // clamped to 0..1, NaN counts as 0
    PhysicsMaterialCombine FrictionCombine() const { return frictionCombine_; }
    void SetFrictionCombine(PhysicsMaterialCombine mode) { frictionCombine_ = mode; }
    PhysicsMaterialCombine RestitutionCombine() const { return restitutionCombine_; }
    void SetRestitutionCombine(PhysicsMaterialCombine mode) { restitutionCombine_ = mode; }

    // Friction 0.6, restitution 0, both averaged.
    static const PhysicsMaterial& Default();

    // The value a contact between a (mode ma) and b (mode mb) uses.
    static float Combine(float a, PhysicsMaterialCombine ma, float b, PhysicsMaterialCombine mb);

private:
    float friction_ = 0.6f;
    float restitution_ = 0.0f;
    PhysicsMaterialCombine frictionCombine_ = PhysicsMaterialCombine::Average;
    PhysicsMaterialCombine restitutionCombine_ = PhysicsMaterialCombine::Average;
};

}  // namespace Engine
