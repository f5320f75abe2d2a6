#pragma once
// The motor's shared world with characters that a KccController drives, stepped one physics step per frame.
#include <memory>

#include <nlohmann/json.hpp>

#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Kcc/KccController.h>
#include <Game/Kcc/KccControllerConfig.h>

#include "KccWorldTest.h"

namespace KccControllerTest {

using Engine::Quaternion;
using Engine::Vector3;
using Game::Kcc::KccController;
using Game::Kcc::KccControllerConfig;
using Game::Kcc::KccControllerInput;
using State = KccController::State;
using Ketterbol::Kcc::KccMotor;

// The runtime's default physics step, which Step() advances by.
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

class ControllerScene : public TestSupport::KccWorldTest {
protected:
    // A character whose origin (capsule bottom) is at `position`, facing +z.
    Character Spawn(Vector3 position, std::shared_ptr<const KccControllerConfig> config = Config()) {
        Character c;
        c.motor = &AddMotor(position);
        c.object = &c.motor->GetGameObject();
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
