/*
 * Holds the presentation side of a character: skin, aura, animation, death effects, fall height
 * and sounds, plus a few small props. Components find each other on the same object and keep
 * references that they check before use, as skins load asynchronously and can be replaced at run
 * time. Movement drives the animation through the controller's state machine, while death and
 * revival arrive as events from Character. Those who subscribe in Awake or Start unsubscribe in
 * OnDestroy, so the sender is not left with a handler of a dead object.
 */
#include <Game/Characters/CharacterComponents.h>

#include <Engine/Assets/Addressables.h>
#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tasks/Awaitables.h>
#include <Game/Characters/AI.h>
#include <Game/Kcc/KccController.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Core/LifetimeBindingAddressable.h>
#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Data/DataWeapon.h>

namespace Game {

// ---- skin holder

void CharacterRenderer::LoadSkin(const CharacterSkinConfig* config) {
    Engine::Forget(LoadSkinAsync(config));
}

// Replaces the skin in steps: cancel the load in progress, destroy the old holder, instantiate the
// new model, then equip a weapon. A null config stops after the second step and leaves the
// character without a skin.
Engine::Task<> CharacterRenderer::LoadSkinAsync(const CharacterSkinConfig* config) {
    cancelToken_.Cancel();
    if (Engine::GameObject* old = objSkin_.Get()) Engine::Destroy(*old);
    objSkin_.Reset();
    Engine::GameObject* root = objRoot_.Get();
    if (!config || !root) co_return;
    // Copied because the error messages below use it after the coroutine has been suspended.
    const std::string assetName = config->name;
    Engine::GameObject& holder = Engine::GameObject::Create("Skin", &root->GetTransform());
    holder.GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    holder.GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    objSkin_ = holder;
    auto handle = Engine::Addressables::InstantiateAsync(Engine::AssetReference(config->Prefab()),
                                                         &root->GetTransform());
    // The model is parented to the root, not to the holder. This binding ties its handle to the
    // holder, so destroying the holder at the next load is what lets the model go.
    Ketterbol::Core::LifetimeBindingAddressable::BindTo(handle, &holder);
    // Two things end the wait: a newer LoadSkin or OnDestroy through cancelToken_, and the
    // destruction of this component.
    Engine::CancellationSource linked =
        Engine::CancellationSource::CreateLinked({cancelToken_.Token(), Engine::DestroyToken(*this)});
    const Engine::CancellationToken token = linked.Token();
    try {
        co_await Engine::Await(handle, {}, token);
    } catch (const Engine::OperationCanceled&) {
        // Cancellation is a normal end here, so it is not logged.
        co_return;
    } catch (const std::exception& e) {
        Engine::Log::Error("CharacterRenderer: failed to load skin '{}': {}", assetName, e.what());
        co_return;
    }
    Engine::GameObject* instance = handle.Result().Get();
    // The wait can end without an exception and still bring no model, so both the status and the
    // instance are checked.
    if (handle.Status() != Engine::AsyncOperationStatus::Succeeded || !instance) {
        Engine::Log::Error("CharacterRenderer: skin '{}' failed to instantiate (status: {}).", assetName,
                           handle.Status() == Engine::AsyncOperationStatus::Failed ? "Failed" : "None");
        co_return;
    }
    instance->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    instance->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    model_ = instance;
    renderer_ = instance->GetComponentInChildren<Engine::Renderer>(true);
    Character* character = GetComponent<Character>();
    std::string weapon;
    // The player, or an object without a Character, gets the saved weapon; a miner gets a random
    // one.
    if (!character || character->IsPlayer()) {
        weapon = DataWeapon::WeaponEquipped();
    } else if (const WeaponConfig* random = FactoryWeapon::GetWeaponRandom()) {
        // The computer miner's shown strength follows this pickaxe.
        weapon = random->weaponName;
        if (AI* ai = GetComponent<AI>()) ai->SetWeapon(*random);
    }
    try {
        // Waits a frame before equipping. A load started in that time cancels the token, so the
        // weapon goes on with the newer skin instead.
        co_await Engine::NextFrame(token);
    } catch (const Engine::OperationCanceled&) {
        co_return;
    }
    if (character)
        if (CharacterDig* dig = character->Dig()) dig->EquipWeapon(weapon);
}

void CharacterRenderer::Flash() {
    // A hit during a running flash is dropped; two fades at once would write different colours to
    // the same renderer.
    if (isFlashing_) return;
    Engine::Forget(FlashAsync());
}

// Sets the red emission to full and fades it out over 0.3 seconds: after 0.15 seconds t is 0.5 and
// red is 0.5. The renderer is resolved at each step, so a skin swapped in mid-flash simply takes
// over.
Engine::Task<> CharacterRenderer::FlashAsync() {
    isFlashing_ = true;
    const Engine::CancellationToken token = Engine::DestroyToken(*this);
    float elapsed = 0;
    auto apply = [this](Engine::Color c) {
        if (Engine::Renderer* r = renderer_.Get()) {
            Engine::MaterialOverrides overrides;
            // Reads the present overrides first, so that writing the colour back keeps the other
            // values.
            r->GetOverrides(overrides);
            overrides.SetColor("_EmissionColor", c);
            r->SetOverrides(overrides);
        }
    };
    while (elapsed < 0.3f) {
        const float t = std::clamp(elapsed / 0.3f, 0.0f, 1.0f);
        apply({1 - t, 0, 0, 1});
        co_await Engine::NextFrame(token);
        elapsed += Engine::Time::DeltaTime();
    }
    // The last step in the loop falls short of 0.3 seconds, say at 0.29 with red still near 0.03,
    // so black is set explicitly.
    apply({0, 0, 0, 1});
    isFlashing_ = false;
}

void CharacterRenderer::OnDestroy() {
    cancelToken_.Cancel();
}

// ---- aura

void CharacterAura::Start() {
    Character* character = GetComponent<Character>();
    if (character && character->IsPlayer())
        Equip(FactoryWeapon::GetAura(DataWeapon::AuraEquipped()));
    else
        Equip(FactoryWeapon::GetRandomAura());
}

// A null config keeps the present aura. An unknown template does not: the old aura is already
// destroyed by then, and the character is left without one.
void CharacterAura::Equip(const AuraConfig* config) {
    if (!config) return;
    if (Engine::GameObject* old = auraObj_.Get()) Engine::Destroy(*old);
    auraObj_.Reset();
    Engine::Transform* root = root_.Get();
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(config->prefab);
    if (!root || !tpl) return;
    Engine::GameObject& aura = Engine::Instantiate(*tpl, root);
    // One aura sits higher than the others, which stay at the root's height.
    aura.GetTransform().SetLocalPosition({0, config->auraName == kRaisedAura ? kRaisedHeight : 0.0f, 0});
    auraObj_ = aura;
}

// ---- animation front

int CharacterAnimation::AnimIdMoveSpeed() {
    // Hashed on the first call and kept for the life of the program, as are the ids below.
    static const int id = Engine::Animator::StringToHash("MoveSpeed");
    return id;
}
int CharacterAnimation::AnimIdAir() {
    static const int id = Engine::Animator::StringToHash("Air");
    return id;
}
int CharacterAnimation::AnimIdGround() {
    static const int id = Engine::Animator::StringToHash("Ground");
    return id;
}
int CharacterAnimation::AnimIdClimbLadder() {
    static const int id = Engine::Animator::StringToHash("ClimbLadder");
    return id;
}
int CharacterAnimation::AnimIdClimbLadderY() {
    static const int id = Engine::Animator::StringToHash("ClimbLadderY");
    return id;
}
int CharacterAnimation::AnimIdDig() {
    static const int id = Engine::Animator::StringToHash("Dig");
    return id;
}

void CharacterAnimation::Start() {
    MonoBase::Start();
    // The skin may still be loading, in which case this finds nothing; later setter calls search
    // again.
    FindAnimator();
}

// Returns the cached animator and searches the children again when it is gone, as after a skin
// change. Speed and digging flag are then copied to the new one, which would otherwise idle until
// the next change.
Engine::Animator* CharacterAnimation::FindAnimator() {
    if (Engine::Animator* a = animator_.Get()) return a;
    animator_ = GetGameObject().GetComponentInChildren<Engine::Animator>();
    if (Engine::Animator* a = animator_.Get()) {
        // A new skin starts from what the character is doing now.
        a->SetFloat(AnimIdMoveSpeed(), moveSpeed_);
        a->SetBool(AnimIdDig(), digging_);
    }
    return animator_.Get();
}

void CharacterAnimation::SetMoveSpeed(float v) {
    // Remembered even when there is no animator yet, so FindAnimator can pass it on later.
    moveSpeed_ = v;
    SetFloat(AnimIdMoveSpeed(), v);
}

void CharacterAnimation::SetClimbLadderY(float v) {
    SetFloat(AnimIdClimbLadderY(), climbLadderMultiple * v);
}

void CharacterAnimation::AnimDig() {
    if (Engine::Animator* a = FindAnimator()) a->Play("Dig");
}

void CharacterAnimation::SetTrigger(int id) {
    previousTrigger_ = id;
    if (Engine::Animator* a = FindAnimator()) a->SetTrigger(id);
}

void CharacterAnimation::SetFloat(int id, float v) {
    if (Engine::Animator* a = FindAnimator()) a->SetFloat(id, v);
}

void CharacterAnimation::SetBool(int id, bool b) {
    // Digging is the one flag kept for the next skin; the others go straight to the present
    // animator.
    if (id == AnimIdDig()) digging_ = b;
    if (Engine::Animator* a = FindAnimator()) a->SetBool(id, b);
}

// ---- animation driver

void CharacterAnimationKcc::Start() {
    MonoBase::Start();
    animation_ = GetComponent<CharacterAnimation>();
    auto* controller = GetComponent<Kcc::KccController>();
    controller_ = controller;
    if (!controller) return;
    // Mirrors the controller's state in the animator flags. The flag of the previous state is
    // cleared before the current one is set, so re-entering the same state ends with its flag on.
    controller->StateMachine().EventStateChanged.Add(this,
                                                     [this](Kcc::KccController::StateMachineType& machine) {
                                                         CharacterAnimation* animation = animation_.Get();
                                                         if (!animation) return;
                                                         using State = Kcc::KccController::State;
                                                         auto set = [animation](State state, bool on) {
                                                             switch (state) {
                                                                 case State::ClimbLadder:
                                                                     animation->SetClimbLadder(on);
                                                                     break;
                                                                 case State::Air:
                                                                     animation->SetAir(on);
                                                                     break;
                                                                 case State::Ground:
                                                                     animation->SetGround(on);
                                                                     break;
                                                             }
                                                         };
                                                         set(machine.PreviousState(), false);
                                                         set(machine.CurrentState(), true);
                                                     });
}

// Feeds the values that change within a state: ladder height while climbing, normalised speed on
// the ground. Air has none.
void CharacterAnimationKcc::Tick() {
    auto* controller = controller_.As<Kcc::KccController>().Get();
    CharacterAnimation* animation = animation_.Get();
    if (!controller || !animation || !controller->StateMachine().HasCurrentState()) return;
    switch (controller->StateMachine().CurrentState()) {
        case Kcc::KccController::State::ClimbLadder:
            animation->SetClimbLadderY(controller->GetClimbLadderPositionY());
            break;
        case Kcc::KccController::State::Ground:
            animation->SetMoveSpeed(controller->GetVelocityBaseNormalized());
            break;
        case Kcc::KccController::State::Air:
            break;
    }
}

void CharacterAnimationKcc::OnDestroy() {
    MonoBase::OnDestroy();
    if (auto* controller = controller_.As<Kcc::KccController>().Get())
        controller->StateMachine().EventStateChanged.Remove(this);
}

// ---- death presentation

void CharacterDie::Awake() {
    character_ = GetComponent<Character>();
    if (Character* c = character_.Get()) {
        c->EventDie.Add(this, [this] { HandleDie(); });
        c->EventRevive.Add(this, [this] { HandleRevive(); });
    }
}

void CharacterDie::OnDestroy() {
    if (Character* c = character_.Get()) {
        c->EventDie.Remove(this);
        c->EventRevive.Remove(this);
    }
}

// Hides the model root and switches off the capsule instead of destroying them, because
// HandleRevive turns the same objects on again.
void CharacterDie::HandleDie() {
    Character* c = character_.Get();
    if (!c) return;
    if (CharacterRenderer* r = c->RendererComponent())
        if (Engine::GameObject* root = r->ObjRoot()) root->SetActive(false);
    if (Ketterbol::Kcc::KccMotor* motor = c->Motor())
        if (Engine::CapsuleCollider* capsule = motor->Capsule.Get()) capsule->SetEnabled(false);
    // The effect is optional. It comes from the shared pool and is kept in objVfx_ so that
    // HandleRevive can give it back; it appears 1 unit above the character's position.
    if (!vfx_.empty())
        if (const Engine::Template* tpl = Engine::TemplateRegistry::Find(vfx_)) {
            Engine::GameObject& vfx = Ketterbol::Pool::PoolPrefabShared::Get(tpl);
            vfx.GetTransform().SetPosition(c->Position() + Engine::Vector3(0, 1, 0));
            vfx.GetTransform().SetRotation(GetTransform().Rotation());
            objVfx_ = vfx;
        }
}

void CharacterDie::HandleRevive() {
    Character* c = character_.Get();
    if (!c) return;
    if (CharacterRenderer* r = c->RendererComponent())
        if (Engine::GameObject* root = r->ObjRoot()) root->SetActive(true);
    if (Ketterbol::Kcc::KccMotor* motor = c->Motor())
        if (Engine::CapsuleCollider* capsule = motor->Capsule.Get()) capsule->SetEnabled(true);
    if (Engine::GameObject* ragdoll = objRagdoll_.Get()) Engine::Destroy(*ragdoll);
    objRagdoll_.Reset();
    // Pooled objects are released, not destroyed. Resetting the reference afterwards prevents a
    // second release at the next revival.
    if (Engine::GameObject* vfx = objVfx_.Get()) Ketterbol::Pool::PoolPrefabShared::Release(vfx);
    objVfx_.Reset();
}

// ---- ground height

void CharacterFallDetector::Awake() {
    MonoBase::Awake();
    character_ = GetComponent<Character>();
    if (Character* c = character_.Get()) {
        groundY_ = c->Position().y;
        // A revival teleports the character, so the old ground height would make the jump look
        // like a fall.
        c->EventRevive.Add(this, [this] {
            if (Character* ch = character_.Get()) groundY_ = ch->Position().y;
        });
    }
}

void CharacterFallDetector::OnDestroy() {
    MonoBase::OnDestroy();
    if (Character* c = character_.Get()) c->EventRevive.Remove(this);
}

// Keeps groundY_ at the last height with stable footing, so that groundY_ - at.y is the depth of
// the present fall.
void CharacterFallDetector::Tick() {
    Character* c = character_.Get();
    Ketterbol::Kcc::KccMotor* motor = c ? c->Motor() : nullptr;
    if (!motor) return;
    const Engine::Vector3 at = c->Position();
    if (motor->GroundingStatus.IsStableOnGround) {
        groundY_ = at.y;
    } else if (groundY_ - at.y > threshold && raycastCheckGround) {
        Engine::RaycastHit hit;
        if (Engine::Physics::Raycast(at, Engine::Vector3::Down(), hit, raycastCheckGroundDistance,
                                     FactoryConfig::LayerMaskDefault(),
                                     Engine::QueryTriggerInteraction::Ignore))
            groundY_ = at.y;
    }
}

// ---- sounds

void CharacterSfxFootstep::Start() {
    MonoBase::Start();
    // Searches the parents too, so this component can sit on the model below the character.
    character_ = GetGameObject().GetComponentInParent<Character>();
}

void CharacterSfxFootstep::PlayFootstep() {
    Character* c = character_.Get();
    Ketterbol::Kcc::KccMotor* motor = c ? c->Motor() : nullptr;
    if (!motor || !motor->GroundingStatus.IsStableOnGround) return;
    // Counted before the sound is looked at, so the count also rises when no footstep sound is
    // set.
    ++played_;
    if (!sfxDefault_) return;
    if (auto player = Ketterbol::Audio::AudioManager::Play(sfxDefault_))
        player->SetPosition(GetTransform().Position());
}

void CharacterSfx::Awake() {
    MonoBase::Awake();
    character_ = GetComponent<Character>();
    // Death and jump sounds are wired but silent by design.
    if (Character* c = character_.Get()) c->EventDie.Add(this, [] {});
}

void CharacterSfx::OnDestroy() {
    MonoBase::OnDestroy();
    if (Character* c = character_.Get()) c->EventDie.Remove(this);
}

// ---- trigger relay and props

void CharacterTriggerObject::TriggerEntered(Character&) {
    onEnter.Raise();
}

void CharacterTriggerObject::TriggerExited(Character& character) {
    if (character.IsPlayer()) onExit.Raise();
}

void NPCShop::Start() {
    Engine::Animator* animator = GetComponent<Engine::Animator>();
    // The upper bound is excluded, so the pick is 1 or 2, one for each idle clip.
    const int pick = Engine::Random::Range(1, 3);
    if (animator) animator->Play(pick == 1 ? "Idle1" : "Idle2");
}

void Rotate::Start() {
    // Starts from the placed rotation, so the tilt about x and z is kept while y turns.
    angle = GetTransform().EulerAngles();
}

void Rotate::Update() {
    // Unscaled time keeps the prop turning while the game is paused or slowed; at 30 degrees a
    // second a full turn takes 12 seconds.
    angle.y += 30.0f * Engine::Time::UnscaledDeltaTime();
    GetTransform().SetRotation(Engine::Quaternion::Euler(angle));
}

}  // namespace Game
