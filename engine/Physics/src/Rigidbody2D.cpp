/*
 * Moves 2D bodies without Bullet: each fixed step turns accumulated force and shared gravity into
 * velocity, then velocity into a new Transform position. Enabled bodies register themselves in a
 * per-runtime service that holds the gravity and drives Step.
 */
#include <Engine/Physics/Rigidbody2D.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>

namespace Engine {

namespace {

// The runtime's 2D bodies, stepped in enable order after the 3D world.
class World2D final : public RuntimeService {
public:
    // Non-owning pointers, added by OnEnable and removed by OnDisable.
    std::vector<Rigidbody2D*> bodies;
    Vector2 gravity{0, -9.81f};

    void OnPhase(RuntimePhase phase) override {
        if (phase != RuntimePhase::FixedStep) return;
        const float dt = Time::FixedDeltaTime();
        for (Rigidbody2D* b : bodies) b->Step(dt);
    }
    int Priority() const override { return -90; }
};

World2D& TheWorld() {
    return Runtime::Current().Service<World2D>();
}

}  // namespace

Vector2 Rigidbody2D::Gravity() {
    return TheWorld().gravity;
}

void Rigidbody2D::SetGravity(Vector2 gravity) {
    TheWorld().gravity = gravity;
}

void Rigidbody2D::SetMass(float mass) {
    // NaN is tested separately because std::max(NaN, 1e-4f) would return NaN.
    mass_ = std::isnan(mass) ? 1.0f : std::max(mass, 1e-4f);
}

Vector2 Rigidbody2D::Position() const {
    const Vector3 p = GetTransform().Position();
    return {p.x, p.y};
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    // An impulse changes velocity at once, while a force waits in force_ for the next step.
    if (mode == ForceMode2D::Impulse)
        velocity_ += force / mass_;
    else
        force_ += force;
}

void Rigidbody2D::Step(float deltaTime) {
    // Velocity is updated before position. From rest with dt 0.02, gravity -9.81 and scale 1,
    // velocity becomes -0.1962 and y drops by 0.003924.
    velocity_ += (force_ / mass_ + TheWorld().gravity * gravityScale_) * deltaTime;
    force_ = Vector2::Zero();
    Transform& t = GetTransform();
    const Vector3 p = t.Position();
    t.SetPosition({p.x + velocity_.x * deltaTime, p.y + velocity_.y * deltaTime, p.z});
}

void Rigidbody2D::OnEnable() {
    TheWorld().bodies.push_back(this);
}

void Rigidbody2D::OnDisable() {
    auto& bodies = TheWorld().bodies;
    // Erasing preserves the order of the remaining bodies, and so their stepping order.
    bodies.erase(std::find(bodies.begin(), bodies.end(), this));
}

}  // namespace Engine
