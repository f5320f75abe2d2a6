/*
 * Runs mining for a character in two parts: one carries the pickaxe and makes single swings, the
 * other decides what to dig and repeats those swings. A trigger contact chooses the target and
 * starts a routine, each round asks for one swing, and the hit lands a little later as its own
 * task. Leaving the target, its death or a disable all go through the same stop path, which
 * unhooks the death event and cancels the routine. Computer miners also get a timer that drops
 * them a level, and the block's death brings that drop forward.
 */
#include <Game/Characters/CharacterDig.h>

#include <Engine/Camera/CameraImpulse.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tasks/Awaitables.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Progress/Tutorial.h>
#include <Game/World/BlockMine.h>
#include <Game/World/BlockTraining.h>
#include <Game/World/LevelMine.h>
#include <Game/World/PoolManager.h>

namespace Game {

namespace {

void PlayAt(const std::shared_ptr<Ketterbol::Audio::AudioConfig>& sfx, Engine::Vector3 at) {
    if (!sfx) return;
    if (auto player = Ketterbol::Audio::AudioManager::Play(sfx)) player->SetPosition(at);
}

// A missing character or motor counts as not grounded, so callers need no null check of their own.
bool StableOnGround(Character* character) {
    Ketterbol::Kcc::KccMotor* motor = character ? character->Motor() : nullptr;
    return motor && motor->GroundingStatus.IsStableOnGround;
}

}  // namespace

// ---- one swing

CharacterDig::CharacterDig(Engine::Ref<Engine::CameraImpulseSource> impulseSource,
                           std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigSwing,
                           std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDigRock)
    : impulseSource_(impulseSource),
      sfxDigSwing_(std::move(sfxDigSwing)),
      sfxDigRock_(std::move(sfxDigRock)) {}

void CharacterDig::Start() {
    character_ = GetComponent<Character>();
}

// Looks the character up again when the reference is empty, so a swing requested before Start
// still finds its owner.
Character* CharacterDig::Owner() {
    if (!character_.Get()) character_ = GetComponent<Character>();
    return character_.Get();
}

Engine::GameObject* CharacterDig::WeaponModel() const {
    Weapon* weapon = weapon_.Get();
    return weapon ? &weapon->GetGameObject() : nullptr;
}

// Swings in the air are dropped entirely: no count, no sound, no hit. The target is wrapped in a
// reference because it may be destroyed while HitAsync waits.
void CharacterDig::Dig(IDamageable* target) {
    Character* character = Owner();
    if (!StableOnGround(character)) return;
    ++swings_;
    if (character->IsPlayer()) PlayAt(sfxDigSwing_, GetTransform().Position());
    Engine::Forget(HitAsync(Engine::Ref<IDamageable>(target)));
}

Engine::Task<> CharacterDig::HitAsync(Engine::Ref<IDamageable> target) {
    // Stopping the dig does not take back a swing already made; destroying the character does.
    co_await Engine::Delay(kHitDelay, Engine::TimeKind::Scaled, Engine::DestroyToken(*this));
    // Without a weapon the swing has already been counted and heard, but it has no effect.
    if (!weaponCurrent_) co_return;
    Character* character = Owner();
    const bool isPlayer = character && character->IsPlayer();
    if (isPlayer) PlayAt(sfxDigRock_, GetTransform().Position());
    if (PoolManager* pool = PoolManager::Instance())
        pool->Spawn("Dig", GetTransform().Position() + GetTransform().Forward(),
                    Engine::Quaternion::Euler(-90, 0, 0));
    if (isPlayer) {
        if (Engine::CameraImpulseSource* impulse = impulseSource_.Get())
            impulse->GenerateImpulse(kImpulseForce);
        Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactLight);
        // If the target vanished during the delay, the sound, shake and vibration still happen and
        // only the damage is skipped.
        if (IDamageable* t = target.Get())
            t->TakeDamage(
                DataGame::Strength().Value() * static_cast<double>(DataGame::StrengthMulti().Value()),
                &*weaponCurrent_);
    }
    // A computer miner's hit raises only its shown strength.
    if (!isPlayer)
        if (AI* ai = GetComponent<AI>()) ai->IncreaseStrength();
}

// An unknown name falls back to the first configured weapon; with no weapons configured, the
// current one stays. The configuration is stored before the hand is searched for, so hits work
// even on a skin that cannot show the model.
void CharacterDig::EquipWeapon(std::string_view weaponName) {
    const auto& weapons = FactoryWeapon::weaponConfigs();
    const WeaponConfig* chosen = FactoryWeapon::GetWeapon(weaponName);
    if (!chosen) {
        Engine::Log::Warning(
            "CharacterDig: weapon '{}' not found in FactoryWeapon.weaponConfigs, falling back to default.",
            weaponName);
        if (weapons.empty()) return;
        chosen = &weapons.front();
    }
    weaponCurrent_ = *chosen;
    if (!hand_.Get()) hand_ = GetGameObject().GetComponentInChildren<WeaponHand>();
    WeaponHand* hand = hand_.Get();
    if (!hand) {
        Engine::Log::Warning(
            "CharacterDig: no WeaponHand found on '{}' (skin is missing the WeaponHand marker), cannot equip "
            "'{}'.",
            GetGameObject().Name(), weaponCurrent_->weaponName);
        return;
    }
    weapon_.Reset();
    const auto& children = hand->GetTransform().Children();
    // Clears everything under the hand, not just the tracked weapon, so a model that came with the
    // skin does not remain beside the new one.
    for (auto it = children.rbegin(); it != children.rend(); ++it) Engine::Destroy((*it)->GetGameObject());
    if (const Engine::Template* tpl = Engine::TemplateRegistry::Find(weaponCurrent_->prefab)) {
        Engine::GameObject& model = Engine::Instantiate(*tpl, &hand->GetTransform());
        model.GetTransform().SetLocalPosition(Engine::Vector3::Zero());
        weapon_ = model.GetComponent<Weapon>();
    }
}

void CharacterDig::ChangeWeapon() {
    // Only owned pickaxes: strength per hit follows the pickaxe in hand.
    const auto& weapons = FactoryWeapon::weaponConfigs();
    const auto count = static_cast<int32_t>(weapons.size());
    // Searches forward from the current index and wraps around. With 4 weapons and index_ 2 the
    // order is 3, 0, 1, 2, so the current one comes last and is equipped again if no other is
    // unlocked. An empty list skips the loop and with it the modulo by zero.
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t index = (index_ + step) % count;
        if (DataWeapon::GetWeapon(weapons[static_cast<std::size_t>(index)].weaponName).isUnlocked()) {
            index_ = index;
            EquipWeapon(weapons[static_cast<std::size_t>(index)].weaponName);
            return;
        }
    }
}

// ---- automatic digging

void CharacterAutoDig::Awake() {
    character_ = GetComponent<Character>();
}

IDamageable* CharacterAutoDig::Target() const {
    return damageable_.Get();
}

void CharacterAutoDig::OnTriggerEnter(Engine::Collider& other) {
    IDamageable* target = other.GetGameObject().GetComponent<IDamageable>();
    if (!target) return;
    // Has to come before the new target is stored: StopDig removes the death handler from the old
    // target and then clears damageable_.
    StopDig();
    damageable_ = target;
    Character* character = character_.Get();
    const bool isPlayer = character && character->IsPlayer();
    if (auto* training = dynamic_cast<BlockTraining*>(target)) {
        // Equal levels are enough: a block asking for 2 refuses a player at 1 and accepts one at
        // 2. Computer miners are not checked.
        if (isPlayer && DataGame::RebirthLevel().Value() < training->levelRebirth) {
            damageable_.Reset();
            return;
        }
    }
    if (auto* block = dynamic_cast<BlockMine*>(target)) {
        if (isPlayer && !DataTutorial::IsTutMainCompleted().Value()) {
            Tutorial* tutorial = Tutorial::Instance();
            LevelMine* level = block->Level();
            // Until the main tutorial is completed, the player may dig mine blocks only on level
            // index 0, and not while isShowSurface is set.
            if ((tutorial && tutorial->isShowSurface) || (level && level->levelIndex() != 0)) {
                damageable_.Reset();
                return;
            }
            if (tutorial) {
                tutorial->ShowTutMine(false);
                tutorial->ShowContent(true, "Start Mining!");
            }
        }
        // Reads the level from damageable_, so it must follow the assignment above.
        if (!isPlayer) ScheduleAutoFall();
    }
    target->EventDie().Add(this, [this] { HandleTargetDie(); });
    // Linked to the destroy token, so the routine ends with this component even if nobody calls
    // StopDig.
    digRoutine_.emplace(Engine::CancellationSource::CreateLinked({Engine::DestroyToken(*this)}));
    digging_ = true;
    Engine::Forget(DigRoutine(digRoutine_->Token()));
}

// The loop has no exit of its own; cancelling the token during a wait ends it. The first wait is
// longer by kFirstExtra, and later swings are spaced by time alone.
Engine::Task<> CharacterAutoDig::DigRoutine(Engine::CancellationToken token) {
    Character* character = character_.Get();
    if (character)
        if (CharacterAnimation* animation = character->Animation()) animation->AnimDig(true);
    co_await Engine::Delay(time + kFirstExtra, Engine::TimeKind::Scaled, token);
    for (;;) {
        if (Character* c = character_.Get())
            if (CharacterDig* dig = c->Dig()) dig->Dig(damageable_.Get());
        co_await Engine::Delay(time, Engine::TimeKind::Scaled, token);
    }
}

void CharacterAutoDig::OnTriggerExit(Engine::Collider& other) {
    IDamageable* target = damageable_.Get();
    // Leaving some other damageable object does not interrupt the current dig.
    if (target && other.GetGameObject().GetComponent<IDamageable>() == target) StopDig();
}

// May be called repeatedly or with nothing being dug: the timer and target are always cleared, and
// the rest runs only while digging_ is set.
void CharacterAutoDig::StopDig() {
    autoFallDelay_.Kill();
    bool wasMineBlock = false;
    if (IDamageable* target = damageable_.Get()) {
        target->EventDie().Remove(this);
        wasMineBlock = dynamic_cast<BlockMine*>(target) != nullptr;
    }
    damageable_.Reset();
    if (!digging_) return;
    digging_ = false;
    if (digRoutine_) {
        // The member is emptied before the cancel, so anything that calls back into StopDig during
        // it finds no routine left to cancel.
        Engine::CancellationSource routine = *digRoutine_;
        digRoutine_.reset();
        routine.Cancel();
    }
    Character* character = character_.Get();
    if (character)
        if (CharacterAnimation* animation = character->Animation()) animation->AnimDig(false);
    // Undoes the tutorial display set on entering a mine block, which is why the block type was
    // noted before the target was cleared.
    if (character && character->IsPlayer() && wasMineBlock && !DataTutorial::IsTutMainCompleted().Value())
        if (Tutorial* tutorial = Tutorial::Instance()) {
            tutorial->ShowTutMine(true);
            tutorial->ShowContent(false, "");
        }
}

void CharacterAutoDig::CancelAndGoIdle() {
    autoFallDelay_.Kill();
    fallTween_.Kill();
    StopDig();
    // A fall switches the character off and normally switches it on when it lands; with the fall
    // killed, that has to happen here.
    if (Character* character = character_.Get()) character->SetEnabled(true);
}

void CharacterAutoDig::HandleTargetDie() {
    // An active timer marks a computer miner on a mine block, which falls at once instead of
    // waiting. The test must precede StopDig, which kills the timer.
    if (autoFallDelay_.IsActive())
        FallAndContinueMining();
    else
        StopDig();
}

void CharacterAutoDig::ScheduleAutoFall() {
    autoFallDelay_.Kill();
    float delay = 3.0f;
    // Deeper levels hold the miner longer: index 2 gives 6 + 3 seconds plus 0 to 5 random ones, so
    // 9 to 14. Without a level the delay stays at 3.
    if (auto* block = dynamic_cast<BlockMine*>(damageable_.Get()))
        if (LevelMine* level = block->Level())
            delay = Engine::Random::Range(0.0f, 5.0f) + 3.0f * static_cast<float>(level->levelIndex()) + 3.0f;
    autoFallDelay_ = Engine::Tweens::DelayedCall(delay, [this] { FallAndContinueMining(); });
    autoFallDelay_.SetLink(GetGameObject());
}

void CharacterAutoDig::FallAndContinueMining() {
    autoFallDelay_.Kill();
    StopDig();
    Character* character = character_.Get();
    if (!character) return;
    // The character stays off during the fall so that its own movement does not compete with the
    // tween.
    character->SetEnabled(false);
    const Engine::Vector3 target = character->Position() - Engine::Vector3::Up() * kFallDistance;
    fallTween_.Kill();
    fallTween_ =
        Engine::Tweens::Move(character->GetTransform(), target, kFallDuration).SetEase(Engine::Ease::InSine);
    fallTween_.SetUpdate(false);
    fallTween_.OnComplete([this, target] {
        fallTween_ = {};
        Character* c = character_.Get();
        if (!c) return;
        // The tween moved only the transform, so the motor is given the same landing point before
        // the character is switched on again.
        if (Ketterbol::Kcc::KccMotor* motor = c->Motor()) motor->SetPosition(target, true);
        c->SetEnabled(true);
        // The miner walks back to the current level's first block.
        if (AI* ai = c->GetComponent<AI>()) ai->Mining();
    });
}

void CharacterAutoDig::OnDisable() {
    // A fall already under way is left running here; OnDestroy kills it, because its completion
    // callback uses this component.
    StopDig();
}

void CharacterAutoDig::OnDestroy() {
    StopDig();
    autoFallDelay_.Kill();
    fallTween_.Kill();
}

}  // namespace Game
