/*
 * Splits digging between two behaviours that hold no reference to each other; each keeps its own
 * link to the character. The automatic side is driven by trigger enter and exit, remembers one
 * target and runs its beat as a cancellable task. The swinging side takes a target per call,
 * finishes the hit in a second task, and keeps the equipped configuration apart from the model in
 * the hand.
 */
#pragma once
// Digging: CharacterAutoDig turns touching a damageable into a beat of swings, CharacterDig swings and
// lands the hit and owns the pickaxe in the hand.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Tasks/Task.h>
#include <Engine/Tween/Tween.h>
#include <Ketterbol/Audio/AudioConfig.h>

#include <Game/Config/ContentConfigs.h>
#include <Game/World/IDamageable.h>

namespace Engine {
class CameraImpulseSource;
}

namespace Game {

class Character;

class WeaponHand;
class Weapon;

class CharacterDig : public Engine::Behaviour {
public:
    static constexpr float kHitDelay = 0.06f;
    static constexpr float kImpulseForce = 0.3f;

    CharacterDig() = default;
    CharacterDig(Engine::Ref<Engine::CameraImpulseSource> impulseSource,
                 std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigSwing,
                 std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigRock);

    void Dig(IDamageable* target);
    void EquipWeapon(std::string_view weaponName);
    // Cycles through the owned pickaxes only; the saved choice stays.
    void ChangeWeapon();

    // Null while no weapon is set, which is the initial state. The pointer leads into
    // `weaponCurrent_` itself, so fetch it again after a change instead of keeping it.
    const WeaponConfig* WeaponCurrent() const { return weaponCurrent_ ? &*weaponCurrent_ : nullptr; }
    // Replaces the stored configuration only: `damage_`, `fireRate_` and the held model stay as
    // they were. Passing an empty optional makes `WeaponCurrent()` return null.
    void SetWeaponCurrent(std::optional<WeaponConfig> weapon) { weaponCurrent_ = std::move(weapon); }
    Engine::GameObject* WeaponModel() const;
    Character* character() const { return character_.Get(); }
    float Damage() const { return damage_; }
    float FireRate() const { return fireRate_; }
    int Swings() const { return swings_; }

protected:
    void Start() override;

private:
    // The target comes in as a `Ref` held by the task, not as the raw pointer `Dig` receives,
    // because the task can resume after `Dig` has returned.
    Engine::Task<> HitAsync(Engine::Ref<IDamageable> target);
    Character* Owner();

    Engine::Ref<Engine::CameraImpulseSource> impulseSource_;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigSwing_;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigRock_;
    float damage_ = 0;
    float fireRate_ = 0;
    std::optional<WeaponConfig> weaponCurrent_;
    Engine::Ref<Character> character_;
    Engine::Ref<WeaponHand> hand_;
    Engine::Ref<Weapon> weapon_;
    int32_t index_ = 0;
    int swings_ = 0;
};

class CharacterAutoDig : public Engine::Behaviour {
public:
    static constexpr float kFirstExtra = 0.06f;
    static constexpr float kFallDistance = 4.0f;
    static constexpr float kFallDuration = 0.5f;

    float time = 0.433f;  // the beat

    void StopDig();
    void CancelAndGoIdle();
    bool IsDigging() const { return digging_; }
    IDamageable* Target() const;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

private:
    Engine::Task<> DigRoutine(Engine::CancellationToken token);
    void HandleTargetDie();
    void ScheduleAutoFall();
    void FallAndContinueMining();

    Engine::Ref<IDamageable> damageable_;
    Engine::Ref<Character> character_;
    // Empty until a routine is given a source. There is one slot, so a source must be cancelled
    // before another replaces it, or its routine can no longer be stopped from here.
    std::optional<Engine::CancellationSource> digRoutine_;
    bool digging_ = false;
    Engine::Tween autoFallDelay_;
    Engine::Tween fallTween_;
};

}  // namespace Game
