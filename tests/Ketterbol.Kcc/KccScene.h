#pragma once
// A small test bed: a runtime with a real physics world, static boxes, characters with a scriptable
// controller and platforms with a scriptable driver.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccMover.h>
#include <Ketterbol/Kcc/KccSystem.h>

namespace KccTest {

using Engine::Quaternion;
using Engine::Vector3;
using namespace Ketterbol::Kcc;

// Walks at `Move` on stable ground (following its slope), falls under `Gravity` otherwise. With `Keep` the
// motor's velocity is left as the motor made it.
class TestController final : public Engine::Behaviour, public IKccMotor {
public:
    KccMotor* Motor = nullptr;
    Vector3 Move;
    Vector3 Gravity{0, -30, 0};
    bool Keep = false;
    std::vector<std::string>* Log = nullptr;
    std::string Name = "c";
    std::function<void()> OnBefore;
    std::function<void()> OnRotation;
    const Engine::Collider* Ignored = nullptr;
    int DiscreteHits = 0;
    int GroundHits = 0;

    void Awake() override {
        Motor = GetComponent<KccMotor>();
        Motor->CharacterController = this;
    }

    void UpdateRotation(Quaternion&, float) override {
        Note("phase2");
        if (OnRotation) OnRotation();
    }
    void UpdateVelocity(Vector3& v, float dt) override {
        if (Keep) return;
        if (Motor->GroundingStatus.IsStableOnGround) {
            v = Motor->GetDirectionTangentToSurface(Move, Motor->GroundingStatus.GroundNormal) *
                Move.Magnitude();
        } else {
            v = Vector3(Move.x, v.y, Move.z) + Gravity * dt;
        }
    }
    void BeforeCharacterUpdate(float) override {
        Note("phase1");
        if (OnBefore) OnBefore();
    }
    void PostGroundingUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(Engine::Collider& coll) override { return &coll != Ignored; }
    void OnGroundHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override { ++GroundHits; }
    void OnMovementHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override {}
    void ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                   HitStabilityReport&) override {}
    void OnDiscreteCollisionDetected(Engine::Collider&) override { ++DiscreteHits; }

private:
    void Note(const char* what) {
        if (Log) Log->push_back(Name + " " + what);
    }
};

// Moves its platform by `Velocity` and turns it by `TurnDegrees` about up, each step.
class TestDriver final : public Engine::Behaviour, public IKccMover {
public:
    Vector3 Velocity;
    float TurnDegrees = 0;
    std::vector<std::string>* Log = nullptr;
    KccMover* Mover = nullptr;

    void Awake() override {
        Mover = GetComponent<KccMover>();
        Mover->MoverController = this;
    }
    void UpdateMovement(Vector3& goalPosition, Quaternion& goalRotation, float dt) override {
        if (Log) Log->push_back("mover");
        goalPosition = Mover->TransientPosition() + Velocity * dt;
        goalRotation = Quaternion::Euler(0, TurnDegrees, 0) * Mover->TransientRotation();
    }
};

struct Character {
    Engine::GameObject* object;
    KccMotor* motor;
    TestController* controller;
};

class KccScene : public ::testing::Test {
protected:
    KccScene() : runtime_(std::make_unique<Engine::Runtime>()) {}

    Engine::Runtime& rt() { return *runtime_; }
    // Starts over with an empty world (for one case of a table).
    void Fresh() {
        runtime_.reset();
        runtime_ = std::make_unique<Engine::Runtime>();
    }

    // A static box; `rotation` turns it about its centre.
    Engine::BoxCollider& Box(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity()) {
        Engine::GameObject& go = Engine::GameObject::Create("box");
        go.GetTransform().SetPositionAndRotation(center, rotation);
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }
    // A box whose top face is level at `top`, spanning x0..x1 and z0..z1.
    Engine::BoxCollider& Slab(float x0, float x1, float top, float z0 = -20, float z1 = 20, float depth = 1) {
        return Box({(x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2}, {x1 - x0, depth, z1 - z0});
    }
    Engine::BoxCollider& Floor(float top = 0) { return Slab(-20, 20, top); }

    // A character with the default motor whose origin (capsule bottom) is at `position`.
    Character Spawn(Vector3 position, const std::function<void(KccMotor&)>& configure = {}) {
        Engine::GameObject& go = Engine::GameObject::Create("character");
        go.GetTransform().SetPosition(position);
        go.AddComponent<Engine::CapsuleCollider>();
        auto& motor = go.AddComponent<KccMotor>();
        if (configure) {
            configure(motor);
            motor.ValidateData();
        }
        auto& controller = go.AddComponent<TestController>();
        // Placed as if it had been standing: the first probe reaches as deep as a grounded one.
        motor.LastMovementIterationFoundAnyGround = true;
        return {&go, &motor, &controller};
    }

    // A kinematic box platform with a mover and a driver.
    TestDriver& Platform(Vector3 center, Vector3 size, Vector3 velocity = {}, float turnDegrees = 0) {
        Engine::GameObject& go = Engine::GameObject::Create("platform");
        go.GetTransform().SetPosition(center);
        go.AddComponent<Engine::BoxCollider>().SetSize(size);
        auto& body = go.AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        go.AddComponent<KccMover>();
        auto& driver = go.AddComponent<TestDriver>();
        driver.Velocity = velocity;
        driver.TurnDegrees = turnDegrees;
        return driver;
    }

    // One frame holding exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) runtime_->Frame(runtime_->Time().fixedDeltaTime);
    }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace KccTest
