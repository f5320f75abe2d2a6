/*
 * Splits a miner's behaviour into a timed routine, which decides what to do next, and a movement
 * state machine, which waits or walks until a completion event. The two meet in the AI object,
 * which holds the goal, the pending delays and the controller input. The manager keeps references
 * to the miners it spawns, so it can move or send home those that are mining.
 */
#pragma once
// Computer miners: AIManager spawns one per home point and moves the mining ones with the player's
// progress; each AI runs an endless timed routine (training, mining, shopping) and steers its controller
// towards the current goal. A miner's digs only raise the strength shown over its head.
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Events/Event.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Tween/Tween.h>
#include <Game/Kcc/KccControllerInput.h>
#include <Ketterbol/Core/MonoSingleton.h>
#include <Ketterbol/Core/StateMachine.h>

#include <Game/Config/ContentConfigs.h>

namespace Engine {
class WorldText;
}

namespace Game {

class Character;
class AI;
class AIAvoidance;

enum class StateType { Training = 0, Mining = 1, Shopping = 2 };
std::string_view ToString(StateType type);

struct CharacterKCInputAI {
    Engine::Vector3 moveVector;
    Engine::Vector3 lookVector;
    bool jump = false;  // never set
};

class AIStateIdle : public Ketterbol::Core::IStateMachine {
public:
    // The AI is held by bare pointer, so a state must not outlive it; the AI owns its states
    // through unique_ptr.
    explicit AIStateIdle(AI& ai) : ai_(&ai) {}
    void SetTimeOut(float t);
    void SetTargetDistance(Engine::Transform* target, float distance);
    void Complete();

    void Init() override {}
    // Restarts the timer alone; the time-out, target and distance stay as they were last set.
    void OnStart() override { time_ = 0; }
    void OnUpdate() override;
    void OnStop() override {}

    Engine::Event<> eventComplete;

private:
    AI* ai_;
    float time_ = 0;
    float timeOut_ = 0;
    // A Ref, so a target destroyed during the wait reads as null instead of dangling.
    Engine::Ref<Engine::Transform> target_;
    float targetDistance_ = 0;
};

// Has no goal of its own, only the AI to ask, so a new goal set there needs no new state object.
class AIStateChase : public Ketterbol::Core::IStateMachine {
public:
    explicit AIStateChase(AI& ai) : ai_(&ai) {}
    void Init() override {}
    void OnStart() override {}
    void OnUpdate() override;
    void OnStop() override {}

    Engine::Event<> eventComplete;

private:
    AI* ai_;
};

class AI : public Engine::Behaviour {
public:
    // What the body does, kept apart from StateType: a miner whose routine is Shopping can be in
    // Chase on the way and in Idle once there.
    enum class State { Stop = 0, Idle = 1, Chase = 2 };
    static constexpr float s_distanceThreshold = 0.2f;

    AI(Engine::Ref<Character> character, Engine::Ref<Engine::WorldText> strengthTxt);
    ~AI() override;

    Character* character() const;
    AIAvoidance* avoidance() const { return avoidance_.Get(); }
    float turnSpeed() const { return turnSpeed_; }
    void SetTurnSpeed(float v) { turnSpeed_ = v; }
    StateType GetStateType() const { return stateType_; }
    bool IsMining() const { return stateType_ == StateType::Mining; }
    State MovementState() const;
    // Null while no weapon is set. The pointer leads to the AI's own member, so it must not be
    // kept beyond the AI's life, and its contents change in place with that member.
    const WeaponConfig* weaponConfig() const { return hasWeapon_ ? &weaponConfig_ : nullptr; }
    double Strength() const { return strength_; }
    Engine::Vector3 positionGoal() const;
    const CharacterKCInputAI& Input() const { return inputAI_; }

    void InitStateMachine();

    // The routine.
    void ChangeState(StateType type);
    void Training();
    void EnterMining();
    void Mining();
    void Shopping();
    void GoHome();
    void ScheduleGoHome(float delay);
    // The step is a pointer to a method without arguments, as in ScheduleNextState(2.0f,
    // &AI::Mining).
    void ScheduleNextState(float delay, void (AI::*callback)());
    void RelocateToCurrentMine();
    void StartRoutine();
    bool HasGoHomePending() const;
    bool HasNextStatePending() const;

    // The strength label.
    void SetWeapon(const WeaponConfig& config);
    void IncreaseStrength();

    // Movement.
    void Chase(float x, float y, float z);
    void Chase(Engine::Transform& target);
    void Idle();
    void IdleWaitForDistance(Engine::Transform& target, float distance);
    void Stop();
    void Win();
    // Stores min in x and max in y as given, without sorting, so the order of the arguments
    // matters.
    void SetIdleDurationRange(float min, float max) { idleDurationRange_ = {min, max}; }
    // Asks for the goal again on each call, so a goal that moves is followed only while this keeps
    // being called.
    bool MoveToGoal() { return MoveTo(positionGoal()); }
    void JumpIfNecessery() {}
    // Steers towards the destination; true on arrival (height ignored).
    bool MoveTo(Engine::Vector3 destination);

    Engine::Event<> eventIdleComplete;
    Engine::Event<> eventChaseComplete;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void RefreshLabel();

    Engine::Ref<Character> character_;
    Engine::Ref<Engine::WorldText> strengthTxt_;
    float turnSpeed_ = 120.0f;
    Engine::Vector2 idleDurationRange_{0.5f, 1.0f};
    StateType stateType_ = StateType::Training;
    CharacterKCInputAI inputAI_;
    Kcc::KccControllerInput inputKcc_;
    Engine::Ref<AIAvoidance> avoidance_;
    std::unique_ptr<Ketterbol::Core::StateMachine<State>> stateMachine_;
    std::unique_ptr<AIStateIdle> stateIdle_;
    std::unique_ptr<AIStateChase> stateChase_;
    // Chase takes a transform or a fixed point, hence two goal fields: a transform can move during
    // the chase, a stored point cannot.
    Engine::Ref<Engine::Transform> targetTransform_;
    Engine::Vector3 targetPosition_;
    // Going home and the next routine step have separate delays, so both can be pending at once
    // and each has to be cancelled by itself.
    Engine::Tween goHomeDelay_;
    Engine::Tween stateDelay_;
    WeaponConfig weaponConfig_;
    bool hasWeapon_ = false;
    double strength_ = 0;
    bool stateMachineInitialized_ = false;
};

// Ray probes for obstacles, drops and other characters; the routine does not use them.
class AIAvoidance : public Engine::Behaviour {
public:
    Engine::LayerMask layerMaskCharacter;
    Engine::LayerMask layerMaskObstacle;
    // Local points: a level probe one unit forward, raised 0.1 above the origin so that it does
    // not run along the floor.
    Engine::Vector3 checkBlockStart{0, 0.1f, 0}, checkBlockEnd{0, 0.1f, 1};
    Engine::Vector3 checkCharacterStart{0, 0.1f, 0}, checkCharacterEnd{0, 0.1f, 1};
    // A vertical probe 0.4 ahead, from 0.5 above the origin to 0.5 below, so it reaches ground up
    // to half a unit lower.
    Engine::Vector3 checkFallStart{0, 0.5f, 0.4f}, checkFallEnd{0, -0.5f, 0.4f};

    // The probe between two points of `relative`'s local space; false when nothing is hit.
    bool GetRaycastHit(Engine::Vector3 start, Engine::Vector3 end, const Engine::Transform& relative,
                       Engine::LayerMask mask, Engine::RaycastHit& hit) const;
    bool IsObstacleAhead() const;
    bool IsObstacleKill() const;
    bool IsFallAhead() const;
    bool IsCharacterAhead() const;
    Engine::Collider* GetCharacterAhead() const;
    void SetCharacterFoward(Engine::Transform* t) { characterFoward_ = t; }

protected:
    void Awake() override;

private:
    bool WallAhead(Engine::Vector3 end) const;
    // Returns a reference, so it has to yield a transform even while characterFoward_ is empty.
    const Engine::Transform& Forward() const;
    Engine::Ref<AI> ai_;
    Engine::Ref<Engine::Transform> characterFoward_;
};

class AIManager : public Ketterbol::Core::MonoSingleton<AIManager> {
public:
    static constexpr std::string_view kShortName = "AIManager";
    static constexpr std::string_view kQualifiedName = "Game.AIManager";

    AIManager(std::string aiPrefab, std::vector<Engine::Ref<Engine::Transform>> positions);

    bool PersistAcrossScenes() const override { return false; }

    void Init();
    AI* SpawnAI(Engine::Vector3 position);
    Engine::Vector3 GetRandomHomePosition() const;
    void RelocateMiningAIToCurrentLevel();
    void SendMiningAIHome();

    int32_t maxAIRelocatePerLevel = 3;
    // The entries are Refs, so one whose miner was destroyed reads as null; check each before use.
    const std::vector<Engine::Ref<AI>>& AllAI() const { return allAI_; }

protected:
    void Start() override;

private:
    std::string aiPrefab_;
    std::vector<Engine::Ref<Engine::Transform>> positions_;
    std::vector<Engine::Ref<AI>> allAI_;
    // Bare pointers, unlike allAI_: they do not turn null when a miner is destroyed, so the
    // contents must not be relied on from one call to the next. As a member, the vector keeps its
    // capacity between uses.
    std::vector<AI*> miningAIBuffer_;
};

// The computer miner's template body: a character with the routine, the probes and the head label.
void BuildMiner(Engine::GameObject& root);

}  // namespace Game
