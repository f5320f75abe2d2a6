#pragma once
// The hub of every walking figure (the player's and each computer miner's): its motor, controller and
// parts, the saved speed level copied into the controller, and the contact relay to ICharacterCollidable.
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Kcc {
class KccMotor;
}
namespace Game::Kcc {
class KccController;
}

namespace Game {

class CharacterRenderer;
class CharacterAnimation;
class CharacterFallDetector;
class CharacterSfxFootstep;
class CharacterDig;
class CharacterAura;
class CharacterAutoDig;
class ICharacterCollidable;

struct CharacterParts {
    Engine::Ref<Ketterbol::Kcc::KccMotor> motor;
    Engine::Ref<Kcc::KccController> controller;
    Engine::Ref<CharacterRenderer> renderer;
    Engine::Ref<CharacterAnimation> animation;
    Engine::Ref<CharacterFallDetector> fallDetector;
    Engine::Ref<CharacterSfxFootstep> sfxFootstep;
    Engine::Ref<CharacterDig> dig;
    Engine::Ref<CharacterAura> aura;
};

class Character : public Ketterbol::Core::MonoBase {
public:
    Character(CharacterParts parts, bool isPlayer);
    ~Character() override;

    bool IsPlayer() const { return isPlayer_; }
    bool IsDead() const { return isDead_; }
    Kcc::KccController* Controller() const;
    Ketterbol::Kcc::KccMotor* Motor() const;
    CharacterRenderer* RendererComponent() const;
    CharacterAnimation* Animation() const;
    void SetAnimation(CharacterAnimation* animation);
    CharacterFallDetector* FallDetector() const;
    CharacterSfxFootstep* SFXFootstep() const;
    CharacterDig* Dig() const;
    CharacterAura* Aura() const;
    CharacterAutoDig* AutoDig() const;

    // Motor and controller on or off; the capsule stays, so triggers keep reporting.
    void SetEnabled(bool enabled);
    void SetEnableCollider(bool enabled) { SetEnabled(enabled); }
    void SetMovementEnabled(bool) {}
    void DisableDieByFalling();
    void Die();
    void Revive(Engine::Vector3 position, Engine::Quaternion rotation);
    void Win() { SetEnabled(false); }
    // The motor's simulated position (the object's position without a motor).
    Engine::Vector3 Position() const;

    Engine::Event<> EventDie;
    Engine::Event<> EventRevive;
    Engine::Event<> EventTakeDamage;

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    enum class Contact { Collision, TriggerEnter, TriggerExit };
    void Relay(Engine::GameObject& other, Contact contact);

    // Shared by every character: a contact allocates nothing once it has grown.
    static std::vector<ICharacterCollidable*> s_componentsBuffer;

    CharacterParts parts_;
    Engine::Ref<CharacterAutoDig> autoDig_;
    bool isPlayer_;
    bool isDead_ = false;
};

}  // namespace Game
