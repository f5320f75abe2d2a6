#pragma once
// Small scenes for the controller: a runtime with a real physics world, static boxes and characters that a
// KccController drives, stepped one physics step per frame.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Kcc/KccController.h>
#include <Game/Kcc/KccControllerConfig.h>

namespace KccControllerTest {

using Engine::Quaternion;
using Engine::Vector3;
using Game::Kcc::KccController;
using Game::Kcc::KccControllerConfig;
using Game::Kcc::KccControllerInput;
using State = KccController::State;
using Ketterbol::Kcc::KccMotor;

constexpr float kDt = 0.02f;

inline std::shared_ptr<KccControllerConfig> Config(const nlohmann::json& values = nlohmann::json::object()) {
    auto config = std::make_shared<KccControllerConfig>();
    values.get_to(*config);
    return config;
}

struct Character {
    Engine::GameObject* object = nullptr;
    KccMotor* motor = nullptr;
    KccController* controller = nullptr;
    KccControllerInput input;

    Vector3 Position() const { return motor->TransientPosition(); }
    Vector3 Velocity() const { return motor->BaseVelocity; }
    State Current() const { return controller->StateMachine().CurrentState(); }
    // Hands the input to the controller, then clears the jump flag as the player's controls do.
    void Send() {
        controller->SetInputs(input);
        input.Jump = false;
    }
    void Move(Vector3 move) {
        input.MoveVector = move;
        Send();
    }
    void Jump() {
        input.Jump = true;
        Send();
    }
};

class ControllerScene : public ::testing::Test {
protected:
    ControllerScene() : runtime_(std::make_unique<Engine::Runtime>()) {}

    void Fresh() {
        runtime_.reset();
        runtime_ = std::make_unique<Engine::Runtime>();
    }

    Engine::BoxCollider& Box(Vector3 center, Vector3 size, const std::string& name = "box") {
        Engine::GameObject& go = Engine::GameObject::Create(name);
        go.GetTransform().SetPosition(center);
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetSize(size);
        return box;
    }
    Engine::BoxCollider& Floor(float top = 0) { return Box({0, top - 0.5f, 0}, {40, 1, 40}, "floor"); }

    // A character whose origin (capsule bottom) is at `position`, facing +z.
    Character Spawn(Vector3 position, std::shared_ptr<const KccControllerConfig> config = Config()) {
        Character c;
        c.object = &Engine::GameObject::Create("character");
        c.object->GetTransform().SetPosition(position);
        c.object->AddComponent<Engine::CapsuleCollider>();
        c.motor = &c.object->AddComponent<KccMotor>();
        c.controller = &c.object->AddComponent<KccController>(c.motor, std::move(config));
        return c;
    }
    // A character standing on the floor after its first steps.
    Character Stand(Vector3 position = {0, 0, 0},
                    std::shared_ptr<const KccControllerConfig> config = Config()) {
        Character c = Spawn(position + Vector3(0, 0.01f, 0), std::move(config));
        Step(3);
        EXPECT_EQ(c.Current(), State::Ground);
        return c;
    }

    // Frames of one physics step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) runtime_->Frame(kDt);
    }

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

// How many steps of kDt, counted as the controller's timers count them, stay within `limit`.
inline int StepsWithin(float limit) {
    float t = 0;
    int n = 0;
    while (t + kDt <= limit) {
        t += kDt;
        ++n;
    }
    return n;
}

}  // namespace KccControllerTest

namespace KccControllerTest {

// The fewest steps of kDt, counted as the controller's timers count them, that reach `limit`.
inline int StepsToReach(float limit) {
    float t = 0;
    int n = 0;
    while (t < limit) {
        t += kDt;
        ++n;
    }
    return n;
}

}  // namespace KccControllerTest
