/*
 * Runs the computer miners: a timed loop of errands on top, a small movement state machine below
 * it, and a manager that spawns the miners and redirects those at the mine. The loop goes from
 * training to mining, home, shopping and back to training, with one delayed call for the next
 * errand and another for the trip home. An errand picks a goal and switches the machine to Chase;
 * MoveTo turns a destination into inputAI_, which Update hands to the controller. InitStateMachine
 * has to run before the first errand, since a state change is skipped while there is no machine.
 */
#include <Game/Characters/AI.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/Random.h>
#include <Engine/Render/WorldText.h>
#include <Engine/Tween/Tweens.h>
#include <Game/Kcc/KccController.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterBuilder.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Progress/GameManager.h>
#include <Game/World/BlockTraining.h>

namespace Game {

namespace {

// U(a, b): both ends included.
float U(float a, float b) {
    return Engine::Random::Range(a, b);
}

// Treats a length of 1e-5 or less as no direction and returns zero, which avoids a division by
// zero when a miner stands on its goal.
Engine::Vector3 NormalizedOrZero(Engine::Vector3 v) {
    return v.Magnitude() <= 1e-5f ? Engine::Vector3::Zero() : v / v.Magnitude();
}

}  // namespace

std::string_view ToString(StateType type) {
    switch (type) {
        case StateType::Training:
            return "Training";
        case StateType::Mining:
            return "Mining";
        case StateType::Shopping:
            return "Shopping";
    }
    // Reached when the value matches no enumerator, for instance after a cast from an out-of-range
    // integer.
    return "Training";
}

// ---- movement states

void AIStateIdle::SetTimeOut(float t) {
    // Without a target the timer is the sole way out of the wait, because OnUpdate tests the
    // distance only while target_ resolves.
    target_ = {};
    timeOut_ = t;
    targetDistance_ = 0;
}

void AIStateIdle::SetTargetDistance(Engine::Transform* target, float distance) {
    target_ = target;
    // Caps the wait at 10 seconds, so the state can still end when the target stays farther away
    // than the distance asked for.
    timeOut_ = 10.0f;
    targetDistance_ = distance;
}

// Holds the event back while the character is not on stable ground. After a timeout OnUpdate calls
// this again on later frames, as time_ stays past timeOut_, so a miner in mid-air completes its
// wait once it has landed.
void AIStateIdle::Complete() {
    Character* c = ai_->character();
    Ketterbol::Kcc::KccMotor* motor = c ? c->Motor() : nullptr;
    if (motor && motor->GroundingStatus.IsStableOnGround) eventComplete.Raise();
}

void AIStateIdle::OnUpdate() {
    ai_->MoveToGoal();
    time_ += Engine::Time::DeltaTime();
    if (time_ >= timeOut_) Complete();
    if (Engine::Transform* target = target_.Get()) {
        Character* c = ai_->character();
        if (c && Engine::Vector3::Distance(c->Position(), target->Position()) < targetDistance_) Complete();
    }
}

void AIStateChase::OnUpdate() {
    if (ai_->MoveToGoal()) eventComplete.Raise();
}

// ---- AI

AI::AI(Engine::Ref<Character> character, Engine::Ref<Engine::WorldText> strengthTxt)
    : character_(character), strengthTxt_(strengthTxt) {}

AI::~AI() = default;

Character* AI::character() const {
    return character_.Get();
}

// Reports Stop while the machine is absent or has no state yet, so callers need no check of their
// own.
AI::State AI::MovementState() const {
    return stateMachine_ && stateMachine_->HasCurrentState() ? stateMachine_->CurrentState() : State::Stop;
}

// A live target transform wins over the stored point, so the goal moves with it. Once the
// reference no longer resolves, the point saved by Chase takes over.
Engine::Vector3 AI::positionGoal() const {
    if (const Engine::Transform* t = targetTransform_.Get()) return t->Position();
    return targetPosition_;
}

void AI::InitStateMachine() {
    // SpawnAI calls this ahead of Start, which calls it again; the flag keeps the second call from
    // replacing the states and their subscriptions.
    if (stateMachineInitialized_) return;
    stateMachineInitialized_ = true;
    stateMachine_ = std::make_unique<Ketterbol::Core::StateMachine<State>>();
    stateIdle_ = std::make_unique<AIStateIdle>(*this);
    stateChase_ = std::make_unique<AIStateChase>(*this);
    stateIdle_->eventComplete.Add(this, [this] { eventIdleComplete.Raise(); });
    stateChase_->eventComplete.Add(this, [this] { eventChaseComplete.Raise(); });
    stateMachine_->AddState(State::Idle, *stateIdle_);
    stateMachine_->AddState(State::Chase, *stateChase_);
    // Stop is registered without a state object, so no OnUpdate of ours steers the miner while it
    // is current.
    stateMachine_->AddState(State::Stop);
    Stop();
}

void AI::Start() {
    avoidance_ = GetComponent<AIAvoidance>();
    inputAI_ = {};
    // Loading the skin also arms the miner: when the model is ready, the renderer draws a random
    // pickaxe and passes it to SetWeapon, which fills the strength label.
    if (Character* c = character())
        if (CharacterRenderer* renderer = c->RendererComponent())
            renderer->LoadSkin(FactoryCharacter::GetRandomSkin());
    InitStateMachine();
}

void AI::Update() {
    // The machine goes first, so that input written by its states reaches the controller in the
    // same frame.
    if (stateMachine_) stateMachine_->Update();
    inputKcc_.MoveVector = inputAI_.moveVector;
    inputKcc_.LookVector = inputAI_.lookVector;
    inputKcc_.Jump = inputAI_.jump;
    if (Character* c = character())
        if (Kcc::KccController* controller = c->Controller()) controller->SetInputs(inputKcc_);
}

void AI::OnDestroy() {
    goHomeDelay_.Kill();
    stateDelay_.Kill();
}

void AI::ChangeState(StateType type) {
    switch (type) {
        case StateType::Training:
            Training();
            break;
        case StateType::Mining:
            EnterMining();
            break;
        case StateType::Shopping:
            Shopping();
            break;
    }
}

void AI::Training() {
    stateType_ = StateType::Training;
    const auto& blocks = GameManager::HasInstance() ? GameManager::Instance()->BlockTrainings()
                                                    : std::vector<Engine::Ref<BlockTraining>>{};
    if (!blocks.empty()) {
        // The upper bound of the integer Range is excluded, so with 4 blocks the index runs from 0
        // to 3.
        const auto index =
            static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(blocks.size())));
        if (const BlockTraining* block = blocks[index].Get()) {
            // The offsets spread miners that drew the same block: one at x = 10 gives goals from 9
            // to 11. Separate statements also fix the order of the random draws, which C++ leaves
            // open for function arguments.
            const float dx = U(-1, 1);
            const float dz = U(-1, 1);
            const Engine::Vector3 p = block->GetTransform().Position();
            Chase(p.x + dx, p.y, p.z + dz);
        }
    }
    // Scheduled even when no block was found, so the loop still moves on to mining after 60 to 120
    // seconds.
    ScheduleNextState(U(60, 120), &AI::EnterMining);
}

// The loop's way into the mine. Mining has no next errand of its own; the go-home timer set here
// is what ends the stay, after 100 to 200 seconds.
void AI::EnterMining() {
    Mining();
    ScheduleGoHome(U(100, 200));
}

void AI::Mining() {
    stateType_ = StateType::Mining;
    const Engine::Vector3 p =
        GameManager::HasInstance() ? GameManager::Instance()->GetPosMine() : Engine::Vector3{};
    const float dx = U(-2, 2);
    const float dz = U(-2, 2);
    Chase(p.x + dx, p.y, p.z + dz);
}

// Ends the stay at the mine by teleporting the miner to a random home point, then restarts the
// loop with Shopping. Killing the timer first means a direct call is not followed by a second trip
// from an earlier schedule.
void AI::GoHome() {
    goHomeDelay_.Kill();
    goHomeDelay_ = {};
    Character* c = character();
    if (c)
        if (CharacterAutoDig* autoDig = c->AutoDig()) autoDig->CancelAndGoIdle();
    if (c && AIManager::HasInstance())
        if (Ketterbol::Kcc::KccMotor* motor = c->Motor())
            motor->SetPositionAndRotation(AIManager::Instance()->GetRandomHomePosition(),
                                          motor->TransientRotation(), true);
    Shopping();
}

void AI::Shopping() {
    stateType_ = StateType::Shopping;
    const Engine::Vector3 p =
        GameManager::HasInstance() ? GameManager::Instance()->GetRandomShop() : Engine::Vector3::Zero();
    const float dx = U(-1, 1);
    const float dz = U(-1, 1);
    Chase(p.x + dx, p.y, p.z + dz);
    ScheduleNextState(U(10, 30), &AI::Training);
}

// Replaces the pending errand, so at most one is waiting. The callback goes through a Ref and does
// nothing if the miner is gone by then.
void AI::ScheduleNextState(float delay, void (AI::*callback)()) {
    stateDelay_.Kill();
    Engine::Ref<AI> self(this);
    stateDelay_ = Engine::Tweens::DelayedCall(delay, [self, callback] {
        if (AI* ai = self.Get()) (ai->*callback)();
    });
    stateDelay_.SetLink(GetGameObject());
}

// Replaces an earlier trip home, which lets the manager cut a wait of up to 200 seconds down to a
// few.
void AI::ScheduleGoHome(float delay) {
    goHomeDelay_.Kill();
    Engine::Ref<AI> self(this);
    goHomeDelay_ = Engine::Tweens::DelayedCall(delay, [self] {
        if (AI* ai = self.Get()) ai->GoHome();
    });
    goHomeDelay_.SetLink(GetGameObject());
}

bool AI::HasGoHomePending() const {
    return goHomeDelay_.IsActive();
}

bool AI::HasNextStatePending() const {
    return stateDelay_.IsActive();
}

// Moves a miner to the present mine position without touching its go-home timer: it calls Mining,
// not EnterMining, so the stay still ends when first planned.
void AI::RelocateToCurrentMine() {
    Character* c = character();
    if (!c) return;
    if (CharacterAutoDig* autoDig = c->AutoDig()) autoDig->CancelAndGoIdle();
    const Engine::Vector3 mine =
        GameManager::HasInstance() ? GameManager::Instance()->GetPosMine() : Engine::Vector3::Zero();
    // Lands the miner 0.2 above the mine's height and 10 to 25 units away along negative z. With
    // the mine at z = 0, it appears between -25 and -10 and walks in from there.
    const float dx = U(-5, 5);
    const float dz = U(-25, -10);
    if (Ketterbol::Kcc::KccMotor* motor = c->Motor())
        motor->SetPositionAndRotation(mine + Engine::Vector3{dx, 0.2f, dz}, motor->TransientRotation(), true);
    Mining();
}

void AI::StartRoutine() {
    // Draws 0, 1 or 2, as the upper bound is excluded. The cast relies on the StateType values
    // being numbered that way, so a new errand needs a wider range here and in SpawnAI.
    ChangeState(static_cast<StateType>(Engine::Random::Range(0, 3)));
}

void AI::SetWeapon(const WeaponConfig& config) {
    weaponConfig_ = config;
    hasWeapon_ = true;
    // Starts the miner as if it had already dug 30 to 99 times with this pickaxe: at 2 per dig,
    // the label shows a strength between 60 and 198.
    strength_ = FactoryWeapon::GetStrengthPerDig(config.weaponName) *
                static_cast<double>(Engine::Random::Range(30, 100));
    RefreshLabel();
}

void AI::IncreaseStrength() {
    // Without a pickaxe there is no strength per dig to look up; the weapon arrives only after the
    // skin has loaded.
    if (!hasWeapon_) return;
    strength_ += FactoryWeapon::GetStrengthPerDig(weaponConfig_.weaponName);
    RefreshLabel();
}

void AI::RefreshLabel() {
    if (Engine::WorldText* label = strengthTxt_.Get()) label->SetText(UtilsNumber::Format(strength_));
}

void AI::Chase(float x, float y, float z) {
    // An old target transform has to go, or positionGoal would keep preferring it to the new
    // point.
    targetTransform_ = {};
    targetPosition_ = {x, y, z};
    if (stateMachine_) stateMachine_->SetCurrentState(State::Chase);
}

void AI::Chase(Engine::Transform& target) {
    targetTransform_ = &target;
    targetPosition_ = target.Position();
    if (stateMachine_) stateMachine_->SetCurrentState(State::Chase);
}

void AI::Idle() {
    targetTransform_ = {};
    if (stateIdle_) stateIdle_->SetTimeOut(U(idleDurationRange_.x, idleDurationRange_.y));
    if (stateMachine_) stateMachine_->SetCurrentState(State::Idle);
}

void AI::IdleWaitForDistance(Engine::Transform& target, float distance) {
    if (stateIdle_) stateIdle_->SetTargetDistance(&target, distance);
    if (stateMachine_) stateMachine_->SetCurrentState(State::Idle);
}

void AI::Stop() {
    if (stateMachine_) stateMachine_->SetCurrentState(State::Stop);
}

void AI::Win() {
    Stop();
    if (Character* c = character()) c->SetEnabled(false);
}

// Steers one frame towards the destination and returns true on arrival. Without a character it
// returns false, so a chase does not complete by mistake.
bool AI::MoveTo(Engine::Vector3 destination) {
    Character* c = character();
    if (!c) return false;
    const Engine::Vector3 p = c->Position();
    // Compares x and z separately and ignores height, so the arrival area is a square and a miner
    // above or below the point counts as there. On arrival lookVector keeps its last value, which
    // leaves the facing alone.
    if (std::abs(p.x - destination.x) < s_distanceThreshold &&
        std::abs(p.z - destination.z) < s_distanceThreshold) {
        inputAI_.moveVector = Engine::Vector3::Zero();
        return true;
    }
    const Engine::Vector3 d = NormalizedOrZero(destination - p);
    Engine::Vector3 forward = Engine::Vector3::Forward();
    if (const Ketterbol::Kcc::KccMotor* motor = c->Motor()) forward = motor->CharacterForward();
    // Starts from the present facing and turns by at most turnSpeed_ times the frame time, so the
    // miner walks in a curve instead of snapping to the new direction.
    Engine::Vector3 m =
        Engine::Vector3::RotateTowards(forward, d, turnSpeed_ * Engine::Time::DeltaTime(), 0.0f);
    m = NormalizedOrZero(m);
    m.y = 0;
    inputAI_.moveVector = m;
    inputAI_.lookVector = m;
    return false;
}

// ---- AIAvoidance

void AIAvoidance::Awake() {
    ai_ = GetComponent<AI>();
}

// Gives the wall probes their own direction if one is set, and otherwise uses this object's
// transform.
const Engine::Transform& AIAvoidance::Forward() const {
    const Engine::Transform* t = characterFoward_.Get();
    return t ? *t : GetTransform();
}

// Takes start and end in the local space of relative and casts between them in world space. The
// ray is as long as the gap between the points; equal points return false before the division by
// length.
bool AIAvoidance::GetRaycastHit(Engine::Vector3 start, Engine::Vector3 end, const Engine::Transform& relative,
                                Engine::LayerMask mask, Engine::RaycastHit& hit) const {
    const Engine::Vector3 a = relative.TransformPoint(start);
    const Engine::Vector3 b = relative.TransformPoint(end);
    const float length = Engine::Vector3::Distance(a, b);
    if (length <= 0.0f) return false;
    return Engine::Physics::Raycast(a, (b - a) / length, hit, length, mask);
}

bool AIAvoidance::WallAhead(Engine::Vector3 end) const {
    Engine::RaycastHit hit;
    const Engine::Transform& forward = Forward();
    if (!GetRaycastHit(checkBlockStart, end, forward, layerMaskObstacle, hit)) return false;
    // Tells walls from walkable ground by the tilt of the surface: a floor has an angle of 0 and a
    // 30 degree ramp 30, both passable, while an upright wall has 90 and blocks.
    return Engine::Vector3::Angle(hit.normal, forward.Up()) >= 45.0f;
}

bool AIAvoidance::IsObstacleAhead() const {
    return WallAhead(checkBlockEnd);
}

bool AIAvoidance::IsObstacleKill() const {
    return WallAhead({0, 0.1f, 1});
}

// Here a miss is the finding: no ground between the two points means a drop. A probe of zero
// length also reads as a drop.
bool AIAvoidance::IsFallAhead() const {
    Engine::RaycastHit hit;
    return !GetRaycastHit(checkFallStart, checkFallEnd, GetTransform(), layerMaskObstacle, hit);
}

bool AIAvoidance::IsCharacterAhead() const {
    return GetCharacterAhead() != nullptr;
}

Engine::Collider* AIAvoidance::GetCharacterAhead() const {
    Engine::RaycastHit hit;
    if (!GetRaycastHit(checkCharacterStart, checkCharacterEnd, GetTransform(), layerMaskCharacter, hit))
        return nullptr;
    return hit.collider;
}

// ---- AIManager

AIManager::AIManager(std::string aiPrefab, std::vector<Engine::Ref<Engine::Transform>> positions)
    : aiPrefab_(std::move(aiPrefab)), positions_(std::move(positions)) {}

void AIManager::Start() {
    MonoSingleton<AIManager>::Start();
    Init();
}

void AIManager::Init() {
    for (const Engine::Ref<Engine::Transform>& point : positions_)
        if (const Engine::Transform* t = point.Get()) SpawnAI(t->Position());
}

// Returns null if the template is missing or has no AI. A spawned miner rests in Stop until its
// first errand.
AI* AIManager::SpawnAI(Engine::Vector3 position) {
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(aiPrefab_);
    if (!tpl) {
        Engine::Log::Error("AIManager: no template '{}' for the computer miners", aiPrefab_);
        return nullptr;
    }
    Engine::GameObject& go = Engine::Instantiate(*tpl, &GetTransform());
    go.GetTransform().SetPosition(position);
    AI* ai = go.GetComponent<AI>();
    if (!ai) {
        Engine::Log::Error("AIManager: template '{}' has no AI", aiPrefab_);
        return nullptr;
    }
    // The motor keeps its own position, which Character::Position reads, so moving the transform
    // alone is not enough.
    if (Character* c = ai->character())
        if (Ketterbol::Kcc::KccMotor* motor = c->Motor()) motor->SetPosition(position, true);
    ai->InitStateMachine();
    allAI_.emplace_back(ai);
    Engine::Ref<AI> ref(ai);
    // A random wait of 1 to 3 seconds per miner keeps a group spawned together from setting off in
    // the same frame.
    Engine::Tweens::DelayedCall(U(1, 3), [ref] {
        if (AI* a = ref.Get()) a->ChangeState(static_cast<StateType>(Engine::Random::Range(0, 3)));
    }).SetLink(go);
    return ai;
}

// Falls back to the world origin when there are no home points or the drawn one is gone.
Engine::Vector3 AIManager::GetRandomHomePosition() const {
    if (positions_.empty()) return Engine::Vector3::Zero();
    const auto index =
        static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(positions_.size())));
    const Engine::Transform* t = positions_[index].Get();
    return t ? t->Position() : Engine::Vector3::Zero();
}

// Takes a random few of the miners at work to the new mine position and sends the rest home. The
// buffer holds plain pointers, so it is refilled on each call and must not be read between calls.
void AIManager::RelocateMiningAIToCurrentLevel() {
    miningAIBuffer_.clear();
    for (const Engine::Ref<AI>& ref : allAI_)
        if (AI* ai = ref.Get(); ai && ai->GetStateType() == StateType::Mining) miningAIBuffer_.push_back(ai);
    // Needed before the shuffle: with an empty buffer, size() - 1 would wrap round to a huge
    // unsigned index.
    if (miningAIBuffer_.empty()) return;
    // Fisher-Yates shuffle, so that taking the first n below is a fair draw. A single miner skips
    // the loop.
    for (std::size_t i = miningAIBuffer_.size() - 1; i >= 1; --i) {
        const auto j = static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int32_t>(i) + 1));
        std::swap(miningAIBuffer_[i], miningAIBuffer_[j]);
    }
    // At least one miner moves, even if the limit is 0 or less. With a limit of 3, n is 1 to 3; if
    // 5 are mining and n is 2, two relocate and three leave within 1 to 4 seconds.
    const int32_t n = Engine::Random::Range(1, std::max(1, maxAIRelocatePerLevel) + 1);
    for (std::size_t i = 0; i < miningAIBuffer_.size(); ++i) {
        if (static_cast<int32_t>(i) < n)
            miningAIBuffer_[i]->RelocateToCurrentMine();
        else
            miningAIBuffer_[i]->ScheduleGoHome(U(1, 4));
    }
}

void AIManager::SendMiningAIHome() {
    for (const Engine::Ref<AI>& ref : allAI_)
        if (AI* ai = ref.Get(); ai && ai->GetStateType() == StateType::Mining) ai->ScheduleGoHome(U(1, 4));
}

// Builds the character first because AI keeps references to it and to the label, which it rewrites
// when the strength changes.
void BuildMiner(Engine::GameObject& root) {
    Character& character = BuildCharacter(root, false);
    Engine::GameObject& labelObj = Engine::GameObject::Create("StrengthTxt", &root.GetTransform());
    labelObj.GetTransform().SetLocalPosition({0, 2.6f, 0});
    auto& label = labelObj.AddComponent<Engine::WorldText>();
    label.SetSize(0.45f);
    label.SetBold(true);
    label.SetColor({1, 0.85f, 0.3f, 1});
    root.AddComponent<AI>(Engine::Ref<Character>(character), Engine::Ref<Engine::WorldText>(label));
    auto& avoidance = root.AddComponent<AIAvoidance>();
    avoidance.layerMaskCharacter = 1 << kCharacterLayer;
    // The ground a miner walks on: the default layer and the ledges on the block column.
    avoidance.layerMaskObstacle = 1 | (1 << kMinerLedgeLayer);
}

}  // namespace Game
