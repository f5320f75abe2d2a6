#pragma once
// The smallest 2D rigid body: a point mass in the object's x-y plane with gravity, forces and
// impulses, integrated in the fixed step after the components' FixedUpdate. It has no 2D colliders
// and meets nothing; the 3D world never sees it.
#include <cstdint>

#include <Engine/Core/Component.h>
#include <Engine/Math/Vector2.h>

namespace Engine {

enum class ForceMode2D : uint8_t {
    Force = 0,    // mass-scaled, spread over the next fixed step
    Impulse = 1,  // mass-scaled, at once
};

class Rigidbody2D final : public Component {
public:
    // Gravity of every 2D body, world units per second squared (default (0, -9.81)).
    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);

    float Mass() const { return mass_; }
    void SetMass(float mass);  // kept above 1e-4 (NaN: 1)
    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale) { gravityScale_ = scale; }
    Vector2 Velocity() const { return velocity_; }
    void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
    // The object's world x and y.
    Vector2 Position() const;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    // One integration step (the runtime's 2D service calls it; tests may too).
    void Step(float deltaTime);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    Vector2 velocity_;
    Vector2 force_;  // accumulated until the next step
};

}  // namespace Engine
