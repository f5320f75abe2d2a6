#pragma once
// What OnCollisionEnter/OnCollisionExit receive. Pointers are valid during the notice only.
#include <vector>

#include <Engine/Math/Vector3.h>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point;         // world point between the two surfaces
    Vector3 normal;        // unit, from the other collider toward this one
    float separation = 0;  // negative when penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Told to each side of a touching pair; "other" below means the collider touched.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its attached body, or null
    GameObject* gameObject = nullptr;
    // The touch's points (empty in the end notice when the pair left because a collider was removed).
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;  // velocity of this side's body minus the other's, at the first contact
    Vector3 impulse;           // total impulse the solver applied to this pair in the step

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<std::size_t>(index)); }
};

}  // namespace Engine
