/*
 * Connects the player's character to the game and turns input into movement relative to the
 * camera. Input callbacks only store the latest stick and jump state; each tick rotates the stick
 * into the camera's heading and hands one combined input to the controller. The singleton part
 * loads the player's skin and reposts the character's death on the event bus.
 */
#include <Game/Characters/Player.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Game/Kcc/KccController.h>
#include <Game/Kcc/KccControllerInput.h>
#include <Ketterbol/Core/EventBus.h>

#include <Game/Characters/CharacterComponents.h>
#include <Game/Config/FactoryCharacter.h>

namespace Game {

namespace {

constexpr float kTiny = 1e-5f;

// Gives a unit direction within the ground plane, or zero when the vector runs along up and has no
// heading.
Engine::Vector3 Flatten(Engine::Vector3 v, Engine::Vector3 up) {
    // With no up there is no plane: nothing is removed.
    if (up.SqrMagnitude() > 0) v = Engine::Vector3::ProjectOnPlane(v, up.Normalized());
    return v.Magnitude() > kTiny ? v.Normalized() : Engine::Vector3::Zero();
}

}  // namespace

// ---- the player's singleton

void Player::Awake() {
    MonoSingleton::Awake();
    if (Game::Character* c = character_.Get()) {
        Engine::Ref<Game::Character> ref = character_;
        // Handlers are keyed by this, which lets OnDestroy remove them. The lambda captures a
        // reference, not a raw pointer, for the event to carry.
        c->EventDie.Add(this, [ref] {
            Ketterbol::Core::EventBus<Event_Player_Die>::Post(Event_Player_Die{{}, ref});
        });
        c->EventRevive.Add(this, [] {});
    }
}

void Player::Start() {
    MonoSingleton::Start();
    if (Game::Character* c = character_.Get())
        if (CharacterRenderer* renderer = c->RendererComponent())
            renderer->LoadSkin(FactoryCharacter::GetPlayerSkin());
}

void Player::OnDestroy() {
    MonoSingleton::OnDestroy();
    if (Game::Character* c = character_.Get()) {
        c->EventDie.Remove(this);
        c->EventRevive.Remove(this);
    }
}

// ---- camera-relative controls

CameraRelativeInput CameraRelative(Engine::Vector3 cameraForward, Engine::Vector3 cameraUp,
                                   Engine::Vector3 characterUp, Engine::Vector3 inputMove) {
    CameraRelativeInput out;
    Engine::Vector3 d = Flatten(cameraForward, characterUp);
    // A camera looking straight down has no forward heading on the ground; its up vector then
    // points towards the top of the screen and serves instead.
    if (d == Engine::Vector3::Zero()) d = Flatten(cameraUp, characterUp);
    out.forward = d;
    if (d == Engine::Vector3::Zero()) return out;
    const Engine::Vector3 up =
        characterUp.SqrMagnitude() > 0 ? characterUp.Normalized() : Engine::Vector3::Up();
    // Turns the forward axis onto the heading: with the camera facing +X, a stick pushed forward
    // (0, 0, 1) becomes (1, 0, 0).
    out.move = Engine::Quaternion::LookRotation(d, up) * inputMove;
    return out;
}

PlayerControl::PlayerControl(Engine::Ref<Engine::Component> kccController,
                             std::shared_ptr<Engine::InputActionAsset> asset, Engine::InputAction* move,
                             Engine::InputAction* jump, Engine::Ref<Engine::Camera> camera)
    : kccController_(kccController), asset_(std::move(asset)), move_(move), jump_(jump), camera_(camera) {}

void PlayerControl::OnEnable() {
    MonoBase::OnEnable();
    if (jump_) {
        jump_->started.Add(this, [this](const Engine::InputActionContext& c) { OnJump(c); });
        jump_->performed.Add(this, [this](const Engine::InputActionContext& c) { OnJump(c); });
        jump_->canceled.Add(this, [this](const Engine::InputActionContext& c) { OnJump(c); });
    }
    if (move_) {
        // All three phases lead to the same handler; the cancelled one matters because it brings
        // the stick back to zero on release.
        move_->started.Add(this, [this](const Engine::InputActionContext& c) { OnMove(c); });
        move_->performed.Add(this, [this](const Engine::InputActionContext& c) { OnMove(c); });
        move_->canceled.Add(this, [this](const Engine::InputActionContext& c) { OnMove(c); });
    }
    if (asset_) asset_->Enable();
}

void PlayerControl::OnDisable() {
    MonoBase::OnDisable();
    for (Engine::InputAction* action : {jump_, move_}) {
        if (!action) continue;
        action->started.Remove(this);
        action->performed.Remove(this);
        action->canceled.Remove(this);
    }
    if (asset_) asset_->Disable();
    // With the handlers removed no release will arrive, so a held direction would otherwise
    // persist after the next enable.
    inputMove_ = Engine::Vector3::Zero();
}

void PlayerControl::OnMove(const Engine::InputActionContext& ctx) {
    const Engine::Vector2 v = ctx.ReadValue<Engine::Vector2>();
    inputMove_ = {v.x, 0, v.y};
    // Limits only lengths above 1: a diagonal (1, 1) becomes about (0.71, 0.71), while a
    // half-pushed stick keeps its smaller value for slower movement.
    if (v.x * v.x + v.y * v.y > 1.0f) inputMove_ = inputMove_ / inputMove_.Magnitude();
}

void PlayerControl::OnJump(const Engine::InputActionContext& ctx) {
    inputKccJump_ = ctx.ReadValueAsButton();
}

void PlayerControl::Tick() {
    // Picks up the main camera again whenever the stored one is gone.
    if (!camera_.Get()) camera_ = Engine::Camera::Main();
    Engine::Camera* camera = camera_.Get();
    auto* controller = kccController_.As<Kcc::KccController>().Get();
    // Returning here leaves a stored jump pending until both camera and controller exist.
    if (!camera || !controller) return;
    const Engine::Vector3 characterUp = controller->GetTransform().Up();
    const Engine::Transform& cam = camera->GetTransform();
    const CameraRelativeInput rel = CameraRelative(cam.Forward(), cam.Up(), characterUp, inputMove_);
    Kcc::KccControllerInput input;
    input.MoveVector = rel.move;
    switch (orientationMethod) {
        case OrientationMethod::TowardsMovement:
            // Without movement the look vector is zero, so no new facing is requested.
            input.LookVector = rel.move.Magnitude() > kTiny ? rel.move.Normalized() : Engine::Vector3::Zero();
            break;
        case OrientationMethod::TowardsCamera:
            input.LookVector = rel.forward;
            break;
    }
    input.Jump = inputKccJump_;
    controller->SetInputs(input);
    // One press reaches the controller once.
    inputKccJump_ = false;
}

}  // namespace Game
