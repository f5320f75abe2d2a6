/*
 * Ties the parts of one character together and owns its life cycle: awake, enabled, dead, revived.
 * Other components reach the motor, controller and the rest through its accessors, which can
 * return null, and follow deaths and revivals through EventDie and EventRevive. Physics contacts
 * arrive here and are passed to the components of the touched object that implement
 * ICharacterCollidable.
 */
#include <Game/Characters/Character.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Collision.h>
#include <Engine/Tween/Tweens.h>
#include <Game/Kcc/KccController.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/CharacterBuilder.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Data/DataGame.h>
#include <Game/World/ICharacterCollidable.h>

namespace Game {

// Shared by the characters to save an allocation per contact. Its contents mean something only
// during a Relay call.
std::vector<ICharacterCollidable*> Character::s_componentsBuffer;

Character::Character(CharacterParts parts, bool isPlayer) : parts_(std::move(parts)), isPlayer_(isPlayer) {}

Character::~Character() = default;

Kcc::KccController* Character::Controller() const {
    return parts_.controller.Get();
}
Ketterbol::Kcc::KccMotor* Character::Motor() const {
    return parts_.motor.Get();
}
CharacterRenderer* Character::RendererComponent() const {
    return parts_.renderer.Get();
}
CharacterAnimation* Character::Animation() const {
    return parts_.animation.Get();
}
void Character::SetAnimation(CharacterAnimation* animation) {
    parts_.animation = animation;
}
CharacterFallDetector* Character::FallDetector() const {
    return parts_.fallDetector.Get();
}
CharacterSfxFootstep* Character::SFXFootstep() const {
    return parts_.sfxFootstep.Get();
}
CharacterDig* Character::Dig() const {
    return parts_.dig.Get();
}
CharacterAura* Character::Aura() const {
    return parts_.aura.Get();
}
// Unlike the other parts, this one is looked up in Awake and does not come with CharacterParts, so
// it is null until then.
CharacterAutoDig* Character::AutoDig() const {
    return autoDig_.Get();
}

void Character::Awake() {
    MonoBase::Awake();
    autoDig_ = GetComponent<CharacterAutoDig>();
    // After the motor took its layers from the collision matrix: the player and the miners part on the
    // mine blocks (see kBlockSolidLayer).
    if (Ketterbol::Kcc::KccMotor* motor = Motor())
        motor->CollidableLayers &= ~(1u << (isPlayer_ ? kMinerLedgeLayer : kBlockSolidLayer));
    // The level is applied once here and followed through the event below; the event alone would
    // leave the starting level unset until the next change.
    if (Kcc::KccController* controller = Controller())
        controller->SetSpeedLevel(DataGame::SpeedLevel().Value());
    DataGame::SpeedLevel().EventValueChanged.Add(this, [this](int32_t, int32_t level) {
        if (Kcc::KccController* controller = Controller()) controller->SetSpeedLevel(level);
    });
}

void Character::OnDestroy() {
    MonoBase::OnDestroy();
    // On shutdown the data can be gone before the character, and then SpeedLevel must not be
    // touched.
    if (DataGame::IsLoaded()) DataGame::SpeedLevel().EventValueChanged.Remove(this);
}

// Switches motor and controller together. Die tests the motor's flag, so a character disabled here
// cannot die until it is enabled again.
void Character::SetEnabled(bool enabled) {
    if (Ketterbol::Kcc::KccMotor* motor = Motor()) motor->SetEnabled(enabled);
    if (Kcc::KccController* controller = Controller()) controller->SetEnabled(enabled);
}

void Character::DisableDieByFalling() {
    if (CharacterFallDetector* detector = FallDetector()) detector->SetEnabled(false);
}

void Character::Die() {
    Ketterbol::Kcc::KccMotor* motor = Motor();
    if (isDead_ || !motor || !motor->Enabled()) return;
    // Set before the event, so a handler that calls Die again returns at the check above and
    // EventDie is raised once per life.
    isDead_ = true;
    SetEnabled(false);
    EventDie.Raise();
}

// The order matters: the motor is moved and its velocity cleared before it is enabled, or the old
// fall would carry on. EventRevive comes last, so that handlers such as the fall detector read the
// new position.
void Character::Revive(Engine::Vector3 position, Engine::Quaternion rotation) {
    isDead_ = false;
    if (Ketterbol::Kcc::KccMotor* motor = Motor()) {
        motor->SetPositionAndRotation(position, rotation, true);
        motor->BaseVelocity = Engine::Vector3::Zero();
    }
    SetEnabled(true);
    Engine::Ref<Character> self(this);
    // Equips the weapon again 0.2 seconds later. The name is read when the call fires, so a weapon
    // changed in the meantime is the one equipped.
    Engine::Tweens::DelayedCall(0.2f, [self] {
        Character* c = self.Get();
        CharacterDig* dig = c ? c->Dig() : nullptr;
        if (dig && dig->WeaponCurrent()) dig->EquipWeapon(dig->WeaponCurrent()->weaponName);
    }).SetLink(GetGameObject());
    EventRevive.Raise();
}

// Prefers the motor's own position to that of the transform, which serves only when there is no
// motor.
Engine::Vector3 Character::Position() const {
    if (Ketterbol::Kcc::KccMotor* motor = Motor()) return motor->TransientPosition();
    return GetTransform().Position();
}

void Character::Relay(Engine::GameObject& other, Contact contact) {
    s_componentsBuffer.clear();
    other.GetComponents(s_componentsBuffer);
    // Indexed with the size read each time: a nested contact refilling the shared buffer ends this walk.
    for (std::size_t i = 0; i < s_componentsBuffer.size(); ++i) {
        ICharacterCollidable* c = s_componentsBuffer[i];
        switch (contact) {
            case Contact::Collision:
                c->CollisionEntered(*this);
                break;
            case Contact::TriggerEnter:
                c->TriggerEntered(*this);
                break;
            case Contact::TriggerExit:
                c->TriggerExited(*this);
                break;
        }
    }
}

void Character::OnCollisionEnter(const Engine::Collision& collision) {
    if (Engine::Collider* other = collision.collider) Relay(other->GetGameObject(), Contact::Collision);
}

void Character::OnTriggerEnter(Engine::Collider& other) {
    Relay(other.GetGameObject(), Contact::TriggerEnter);
}

void Character::OnTriggerExit(Engine::Collider& other) {
    Relay(other.GetGameObject(), Contact::TriggerExit);
}

}  // namespace Game
