/*
 * Assembles a character on a game object in code, and adds the input side for the player.
 * BuildCharacter stacks collider, motor, controller, model and aura roots and the behaviours,
 * collecting references on the way for the Character it adds at the end. AddPlayerControls works
 * on its result, since it needs the finished Character and its controller.
 */
#include <Game/Characters/CharacterBuilder.h>

#include <nlohmann/json.hpp>

#include <Engine/Camera/CameraImpulse.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Game/Kcc/KccController.h>
#include <Game/Kcc/KccControllerConfig.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>

namespace Game {

Character& BuildCharacter(Engine::GameObject& go, bool isPlayer, Engine::CameraImpulseSource* impulse,
                          const CharacterSounds& sounds) {
    go.SetLayer(kCharacterLayer);
    go.AddComponent<Engine::CapsuleCollider>();
    auto& motor = go.AddComponent<Ketterbol::Kcc::KccMotor>();
    // Built on the first call and shared by the characters after that, which is why it is const: a
    // change would reach them all.
    static const std::shared_ptr<const Kcc::KccControllerConfig> config = [] {
        auto c = std::make_shared<Kcc::KccControllerConfig>();
        from_json(nlohmann::json{{"_climbLadderDetectLayerMask", 1 << kLadderLayer}}, *c);
        return c;
    }();
    auto& controller =
        go.AddComponent<Kcc::KccController>(Engine::Ref<Ketterbol::Kcc::KccMotor>(motor), config);

    // The skin hangs under its own child, so death can hide the model while the character object
    // stays active.
    Engine::GameObject& modelRoot = Engine::GameObject::Create("ModelRoot", &go.GetTransform());
    modelRoot.SetLayer(kCharacterLayer);
    Engine::GameObject& auraRoot = Engine::GameObject::Create("AuraRoot", &go.GetTransform());

    CharacterParts parts;
    parts.motor = motor;
    parts.controller = controller;
    parts.renderer = go.AddComponent<CharacterRenderer>(Engine::Ref<Engine::GameObject>(modelRoot));
    parts.animation = go.AddComponent<CharacterAnimation>();
    go.AddComponent<CharacterAnimationKcc>();
    parts.fallDetector = go.AddComponent<CharacterFallDetector>();
    go.AddComponent<CharacterSfx>();
    parts.dig = go.AddComponent<CharacterDig>(Engine::Ref<Engine::CameraImpulseSource>(impulse),
                                              sounds.digSwing, sounds.digRock);
    parts.aura = go.AddComponent<CharacterAura>(Engine::Ref<Engine::Transform>(auraRoot.GetTransform()));
    go.AddComponent<CharacterDie>();
    go.AddComponent<CharacterAutoDig>();
    // Comes last because it takes the filled parts. CharacterDie, CharacterFallDetector and
    // CharacterSfx look for Character in their Awake, so they find it only if Awake runs after
    // this line.
    return go.AddComponent<Character>(parts, isPlayer);
}

PlayerControl& AddPlayerControls(Character& character, std::shared_ptr<Engine::InputActionAsset> controls) {
    Engine::GameObject& go = character.GetGameObject();
    // Both actions must be looked up before controls is moved into PlayerControl below. Without an
    // asset they stay null.
    Engine::InputAction* move = controls ? controls->FindAction("Player/Move") : nullptr;
    Engine::InputAction* jump = controls ? controls->FindAction("Player/Jump") : nullptr;
    auto& control = go.AddComponent<PlayerControl>(Engine::Ref<Engine::Component>(character.Controller()),
                                                   std::move(controls), move, jump);
    go.AddComponent<Player>(Engine::Ref<Character>(character), Engine::Ref<PlayerControl>(control));
    return control;
}

}  // namespace Game
