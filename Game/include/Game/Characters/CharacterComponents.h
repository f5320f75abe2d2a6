#pragma once
// The parts around the character hub: the skin holder with its asynchronous load, the aura, the animation
// front and its controller driver, the death presentation, the ground-height tracker, footsteps and
// sounds, the trigger relay, the pickaxe markers, and two scene props.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Animation/Animator.h>
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Core/CancelToken.h>
#include <Ketterbol/Core/MonoBase.h>

#include <Game/Characters/Weapon.h>
#include <Game/Config/ContentConfigs.h>
#include <Game/World/ICharacterCollidable.h>

namespace Game {

class Character;

class CharacterRenderer : public Engine::Behaviour {
public:
    explicit CharacterRenderer(Engine::Ref<Engine::GameObject> objRoot = {}) : objRoot_(objRoot) {}

    // Started and forgotten: each call supersedes the running one; the pickaxe is attached one frame after
    // the skin arrives.
    void LoadSkin(const CharacterSkinConfig* config);
    Engine::Task<> LoadSkinAsync(const CharacterSkinConfig* config);
    void Flash();

    Engine::GameObject* ObjRoot() const { return objRoot_.Get(); }
    Engine::GameObject* Model() const { return model_.Get(); }
    Engine::GameObject* SkinHolder() const { return objSkin_.Get(); }
    bool IsFlashing() const { return isFlashing_; }

protected:
    void OnDestroy() override;

private:
    Engine::Task<> FlashAsync();

    Engine::Ref<Engine::GameObject> objRoot_;
    Ketterbol::Core::CancelToken cancelToken_;
    Engine::Ref<Engine::GameObject> objSkin_;
    Engine::Ref<Engine::GameObject> model_;
    Engine::Ref<Engine::Renderer> renderer_;
    bool isFlashing_ = false;
};

class CharacterAura : public Engine::Behaviour {
public:
    static constexpr std::string_view kRaisedAura = "Cosmic Nebula";
    static constexpr float kRaisedHeight = 0.7f;

    explicit CharacterAura(Engine::Ref<Engine::Transform> root = {}) : root_(root) {}
    void Equip(const AuraConfig* config);
    Engine::GameObject* AuraObj() const { return auraObj_.Get(); }

protected:
    void Start() override;

private:
    Engine::Ref<Engine::Transform> root_;
    Engine::Ref<Engine::GameObject> auraObj_;
};

class CharacterAnimation : public Ketterbol::Core::MonoBase {
public:
    static int AnimIdMoveSpeed();
    static int AnimIdAir();
    static int AnimIdGround();
    static int AnimIdClimbLadder();
    static int AnimIdClimbLadderY();
    static int AnimIdDig();

    float climbLadderMultiple = 0.5f;

    void SetMoveSpeed(float v);
    void SetClimbLadderY(float v);
    void SetGround(bool b) { SetBool(AnimIdGround(), b); }
    void SetAir(bool b) { SetBool(AnimIdAir(), b); }
    void SetClimbLadder(bool b) { SetBool(AnimIdClimbLadder(), b); }
    void AnimDig(bool b) { SetBool(AnimIdDig(), b); }
    void AnimDig();
    void SetTrigger(int id);
    void SetFloat(int id, float v);
    void SetBool(int id, bool b);
    void Construct(Engine::Animator* animator) { animator_ = animator; }
    void UpdateUpperBodyLayerWeight() {}

    // The controller in use, found on the object or its children (again once the cached one is gone).
    Engine::Animator* FindAnimator();
    float MoveSpeed() const { return moveSpeed_; }
    // The last value the dig bool was given (kept even while no controller is found).
    bool Digging() const { return digging_; }

protected:
    void Start() override;
    void Tick() override { FindAnimator(); }

private:
    Engine::Ref<Engine::Animator> animator_;
    int previousTrigger_ = 0;
    float moveSpeed_ = 0;
    bool digging_ = false;
};

class CharacterAnimationKcc : public Ketterbol::Core::MonoBase {
protected:
    void Start() override;
    void Tick() override;
    void OnDestroy() override;

private:
    Engine::Ref<CharacterAnimation> animation_;
    Engine::Ref<Engine::Component> controller_;
};

class CharacterDie : public Engine::Behaviour {
public:
    CharacterDie() = default;
    explicit CharacterDie(TemplateRef vfx) : vfx_(std::move(vfx)) {}

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void HandleDie();
    void HandleRevive();

    TemplateRef vfx_;
    Engine::Ref<Character> character_;
    Engine::Ref<Engine::GameObject> objVfx_;
    Engine::Ref<Engine::GameObject> objRagdoll_;
};

class CharacterFallDetector : public Ketterbol::Core::MonoBase {
public:
    float threshold = 10.0f;
    bool raycastCheckGround = true;
    float raycastCheckGroundDistance = 15.0f;
    float GroundY() const { return groundY_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Tick() override;

private:
    Engine::Ref<Character> character_;
    float groundY_ = 0;
};

class CharacterSfxFootstep : public Ketterbol::Core::MonoBase, public Engine::AnimationEventReceiver {
public:
    explicit CharacterSfxFootstep(std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDefault = {})
        : sfxDefault_(std::move(sfxDefault)) {
        RegisterAnimationEvent("PlayFootstep", [this](const Engine::AnimationEvent&) { PlayFootstep(); });
    }
    // Called by the walking clips' events; plays only while the character stands stably.
    void PlayFootstep();
    float Scale() const { return scale_; }
    void SetScale(float s) { scale_ = s; }
    int Played() const { return played_; }

protected:
    void Start() override;

private:
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxDefault_;
    Engine::Ref<Character> character_;
    float scale_ = 1.0f;
    int played_ = 0;
};

class CharacterSfx : public Ketterbol::Core::MonoBase {
public:
    float footstepsThreshold = 1.0f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Character> character_;
};

class CharacterTriggerObject : public Engine::Behaviour, public ICharacterCollidable {
public:
    Engine::Event<> onEnter;
    Engine::Event<> onExit;
    void TriggerEntered(Character& character) override;
    void TriggerExited(Character& character) override;
};

// The shop keeper: one of two idle states, drawn once.
class NPCShop : public Engine::Behaviour {
protected:
    void Start() override;
};

// Spins about y at 30 degrees a second of real time.
class Rotate : public Engine::Behaviour {
public:
    Engine::Vector3 angle;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Game
