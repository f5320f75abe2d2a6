#pragma once
// The player's figure: the scene's singleton owning the player's character and its controls, and the
// controls that turn the move and jump actions into camera-relative input for the controller.
#include <memory>

#include <Engine/Core/Object.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Camera.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Core/MonoSingleton.h>

#include <Game/Characters/Character.h>

namespace Game {

class PlayerControl;

struct Event_Player_Die : Ketterbol::Core::IEvent {
    Engine::Ref<Character> character;
};

class Player : public Ketterbol::Core::MonoSingleton<Player> {
public:
    static constexpr std::string_view kShortName = "Player";
    static constexpr std::string_view kQualifiedName = "Game.Player";

    Player(Engine::Ref<Game::Character> character, Engine::Ref<PlayerControl> control)
        : character_(character), control_(control) {}

    bool PersistAcrossScenes() const override { return false; }
    Game::Character* Character() const { return character_.Get(); }
    PlayerControl* Control() const { return control_.Get(); }
    void SetEnabled(bool) {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Ref<Game::Character> character_;
    Engine::Ref<PlayerControl> control_;
};

// The move vector in the controller's frame: the camera's forward (or, looking straight along the
// character's up, its up) projected on the plane of `characterUp`, turning (stick x, 0, stick y).
struct CameraRelativeInput {
    Engine::Vector3 move;
    Engine::Vector3 forward;  // the projected camera direction (zero when none)
};
CameraRelativeInput CameraRelative(Engine::Vector3 cameraForward, Engine::Vector3 cameraUp,
                                   Engine::Vector3 characterUp, Engine::Vector3 inputMove);

class PlayerControl : public Ketterbol::Core::MonoBase {
public:
    enum class OrientationMethod { TowardsCamera = 0, TowardsMovement = 1 };

    PlayerControl(Engine::Ref<Engine::Component> kccController,
                  std::shared_ptr<Engine::InputActionAsset> asset, Engine::InputAction* move,
                  Engine::InputAction* jump, Engine::Ref<Engine::Camera> camera = {});

    OrientationMethod orientationMethod = OrientationMethod::TowardsMovement;
    Engine::Vector3 InputMove() const { return inputMove_; }
    Engine::InputActionAsset* Asset() const { return asset_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Tick() override;

private:
    void OnMove(const Engine::InputActionContext& ctx);
    void OnJump(const Engine::InputActionContext& ctx);

    Engine::Ref<Engine::Component> kccController_;
    std::shared_ptr<Engine::InputActionAsset> asset_;
    Engine::InputAction* move_;
    Engine::InputAction* jump_;
    Engine::Ref<Engine::Camera> camera_;
    Engine::Vector3 inputMove_;
    Engine::Vector3 inputKccMove_;
    Engine::Vector3 inputKccLook_;
    bool inputKccJump_ = false;
};

}  // namespace Game
