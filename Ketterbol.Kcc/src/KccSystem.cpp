// The tick of every motor and platform, and the late-frame interpolation of their shown poses.
#include <Ketterbol/Kcc/KccSystem.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccMover.h>

namespace Ketterbol::Kcc {

using Engine::Quaternion;
using Engine::Ref;
using Engine::Vector3;

namespace {

// A motor without a controller is not simulated, and its transform is left alone.
KccMotor* Simulated(const Ref<KccMotor>& ref) {
    KccMotor* motor = ref.Get();
    return motor && motor->CharacterController ? motor : nullptr;
}

// Writes the pose to the transform and, when the mover has one, to its body too, so both agree for
// whatever reads either next.
void PlaceBody(KccMover& mover, Vector3 position, Quaternion rotation) {
    mover.GetTransform().SetPositionAndRotation(position, rotation);
    if (Engine::Rigidbody* body = mover.Rigidbody.Get()) {
        body->SetPosition(position);
        body->SetRotation(rotation);
    }
}

// Takes out one entry per call, so an item listed twice stays listed once, and an unknown item is
// ignored. During a tick the slot is only emptied, because erasing would shift later entries under
// the index loops of Simulate: with A, B, C listed and B removing A at index 1, C would slide to
// index 1 and the loop would go on to 2 without it.
template <class T>
void RemoveFirst(std::vector<Ref<T>>& list, T& item, bool ticking) {
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<T>& r) { return r == &item; });
    if (it == list.end()) return;
    if (ticking)
        it->Reset();  // compacted when the tick ends
    else
        list.erase(it);
}

// Live entries keep their relative order, so a sweep does not change the order in which they are
// ticked.
template <class T>
void EraseDead(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

}  // namespace

// Does nothing while an instance exists. Otherwise the settings start again from their defaults,
// and the start values of -1 make CustomInterpolationUpdate show the simulated pose until a tick
// has stamped a real time.
void KccSystem::EnsureCreation() {
    if (instance_) return;
    Engine::GameObject& go = Engine::GameObject::Create("KccSystem");
    settings_ = std::make_unique<KccSettings>();
    lastCustomInterpolationStartTime_ = -1;
    lastCustomInterpolationDeltaTime_ = -1;
    instance_ = &go.AddComponent<KccSystem>();
    Engine::DontDestroyOnLoad(go);
}

KccSystem* KccSystem::GetInstance() {
    return instance_.Get();
}

void KccSystem::Start() {
    instance_ = this;
}

// Disabling is final: the whole object is destroyed, and the next EnsureCreation builds a new one
// with new settings. The reference is cleared only if it still points here, so an instance that
// has since taken over is kept.
void KccSystem::OnDisable() {
    if (instance_ == this) instance_.Reset();
    Engine::Destroy(GetGameObject());
}

// Duplicates are not filtered, so a motor registered twice is ticked twice. Dead entries are swept
// only between ticks, since compacting would move the slots a running Simulate is indexing.
void KccSystem::RegisterCharacterMotor(KccMotor& motor) {
    if (tickDepth_ == 0) EraseDead(motors_);
    motors_.emplace_back(&motor);
}

void KccSystem::UnregisterCharacterMotor(KccMotor& motor) {
    RemoveFirst(motors_, motor, tickDepth_ > 0);
    purgeNeeded_ = purgeNeeded_ || tickDepth_ > 0;
}

void KccSystem::RegisterPhysicsMover(KccMover& mover) {
    if (tickDepth_ == 0) EraseDead(movers_);
    movers_.emplace_back(&mover);
    // CustomInterpolationUpdate writes the shown pose of a mover itself, and the engine's own
    // interpolation would drive the same transform.
    if (Engine::Rigidbody* body = mover.Rigidbody.Get())
        body->SetInterpolation(Engine::RigidbodyInterpolation::None);
}

void KccSystem::UnregisterPhysicsMover(KccMover& mover) {
    RemoveFirst(movers_, mover, tickDepth_ > 0);
    purgeNeeded_ = purgeNeeded_ || tickDepth_ > 0;
}

// The request is raised to at least the current size, which also keeps a negative value out of the
// unsigned cast: -5 with three motors listed reserves 3.
void KccSystem::SetCharacterMotorsCapacity(int capacity) {
    motors_.reserve(static_cast<size_t>(std::max(capacity, static_cast<int>(motors_.size()))));
}

void KccSystem::SetPhysicsMoversCapacity(int capacity) {
    movers_.reserve(static_cast<size_t>(std::max(capacity, static_cast<int>(movers_.size()))));
}

void KccSystem::Purge() {
    purgeNeeded_ = false;
    EraseDead(motors_);
    EraseDead(movers_);
}

// Records where the tick starts, then puts transforms and bodies back on the simulated pose. The
// last late frame may have left them part of the way between two ticks, and the simulation must
// not start from there.
void KccSystem::PreSimulationInterpolationUpdate(float deltaTime) {
    (void)deltaTime;
    for (const Ref<KccMotor>& ref : motors_)
        if (KccMotor* motor = Simulated(ref)) {
            motor->InitialTickPosition = motor->TransientPosition();
            motor->InitialTickRotation = motor->TransientRotation();
            motor->GetTransform().SetPositionAndRotation(motor->TransientPosition(),
                                                         motor->TransientRotation());
        }
    for (const Ref<KccMover>& ref : movers_)
        if (KccMover* mover = ref.Get()) {
            mover->initialTickPosition_ = mover->TransientPosition();
            mover->initialTickRotation_ = mover->TransientRotation();
            PlaceBody(*mover, mover->TransientPosition(), mover->TransientRotation());
        }
}

// The order of the four passes matters. Every motor runs its first phase while the platforms still
// stand at their old poses; only then are the platforms placed, and the second phase meets them at
// their new ones. References are resolved again in each pass, so something removed by a callback
// in one pass is skipped in the next.
void KccSystem::Simulate(float deltaTime, std::vector<Ref<KccMotor>>& motors,
                         std::vector<Ref<KccMover>>& movers) {
    // Objects registered during the tick wait for the next one; removals are deferred to its end.
    struct TickScope {
        // Counts nested ticks, so only the outermost one compacts the lists: leaving an inner tick
        // takes the depth from 2 to 1 and purges nothing.
        TickScope() { ++tickDepth_; }
        ~TickScope() {
            if (--tickDepth_ == 0 && purgeNeeded_) Purge();
        }
    } scope;
    // The counts are fixed here so that a motor added during the first phase does not get a second
    // phase alone. Access is by index because a registration may reallocate the vector, and the
    // extra size check covers a list that got shorter.
    const size_t motorCount = motors.size();
    const size_t moverCount = movers.size();

    for (size_t i = 0; i < moverCount && i < movers.size(); ++i)
        if (KccMover* mover = movers[i].Get()) mover->VelocityUpdate(deltaTime);
    for (size_t i = 0; i < motorCount && i < motors.size(); ++i)
        if (KccMotor* motor = Simulated(motors[i])) motor->UpdatePhase1(deltaTime);
    for (size_t i = 0; i < moverCount && i < movers.size(); ++i)
        if (KccMover* mover = movers[i].Get())
            PlaceBody(*mover, mover->TransientPosition(), mover->TransientRotation());
    for (size_t i = 0; i < motorCount && i < motors.size(); ++i)
        if (KccMotor* motor = Simulated(motors[i])) {
            motor->UpdatePhase2(deltaTime);
            motor->GetTransform().SetPositionAndRotation(motor->TransientPosition(),
                                                         motor->TransientRotation());
        }
}

// Puts the motors back at the start of the tick, from where the late frames move them to its end.
// It must follow Simulate, which leaves them at the end pose.
void KccSystem::PostSimulationInterpolationUpdate(float deltaTime) {
    lastCustomInterpolationStartTime_ = Engine::Time::Elapsed();
    lastCustomInterpolationDeltaTime_ = deltaTime;
    for (const Ref<KccMotor>& ref : motors_)
        if (KccMotor* motor = Simulated(ref))
            motor->GetTransform().SetPositionAndRotation(motor->InitialTickPosition,
                                                         motor->InitialTickRotation);
    for (const Ref<KccMover>& ref : movers_) {
        KccMover* mover = ref.Get();
        if (!mover) continue;
        // Only the body: the transform stays at the end-of-step pose the tick gave it.
        Engine::Rigidbody* body = mover->Rigidbody.Get();
        if (!body) continue;
        // With MoveWithPhysics the body returns to its starting pose and is asked to move to the
        // final one, so the physics step carries it across the distance. Otherwise it is put
        // straight at the end pose.
        if (mover->MoveWithPhysics) {
            body->PlaceInWorld(mover->InitialTickPosition(), mover->InitialTickRotation());
            body->MovePosition(mover->TransientPosition());
            body->MoveRotation(mover->TransientRotation());
        } else {
            body->PlaceInWorld(mover->TransientPosition(), mover->TransientRotation());
        }
    }
}

void KccSystem::CustomInterpolationUpdate() {
    // Before the first tick, or after a tick of no length, the shown pose is the simulated one.
    float t = 1;
    // The share of the tick that has passed: 0.005 s after a tick of 0.02 s gives 0.25. Clamping
    // holds the pose at the end of the tick when the next one is late, instead of running past it.
    if (lastCustomInterpolationDeltaTime_ > 0)
        t = Engine::Mathf::Clamp01(
            static_cast<float>((Engine::Time::Elapsed() - lastCustomInterpolationStartTime_) /
                               lastCustomInterpolationDeltaTime_));
    for (const Ref<KccMotor>& ref : motors_)
        if (KccMotor* motor = Simulated(ref))
            motor->GetTransform().SetPositionAndRotation(
                Vector3::Lerp(motor->InitialTickPosition, motor->TransientPosition(), t),
                Quaternion::Slerp(motor->InitialTickRotation, motor->TransientRotation(), t));
    for (const Ref<KccMover>& ref : movers_)
        if (KccMover* mover = ref.Get()) {
            const Vector3 p = Vector3::Lerp(mover->InitialTickPosition(), mover->TransientPosition(), t);
            const Quaternion q =
                Quaternion::Slerp(mover->InitialTickRotation(), mover->TransientRotation(), t);
            mover->GetTransform().SetPositionAndRotation(p, q);
            // How far the shown pose moved since the last late frame, so it has to be taken before
            // the Latest values are overwritten. The rotation delta is relative to the previous
            // rotation: previous * delta gives the new one.
            mover->PositionDeltaFromInterpolation = p - mover->LatestInterpolationPosition;
            mover->RotationDeltaFromInterpolation =
                Quaternion::Inverse(mover->LatestInterpolationRotation) * q;
            mover->LatestInterpolationPosition = p;
            mover->LatestInterpolationRotation = q;
        }
}

// With Interpolate off, transforms simply stay at the poses Simulate wrote.
void KccSystem::FixedUpdate() {
    if (!settings_ || !settings_->AutoSimulation) return;
    const float dt = Engine::Time::DeltaTime();
    if (settings_->Interpolate) PreSimulationInterpolationUpdate(dt);
    Simulate(dt, motors_, movers_);
    if (settings_->Interpolate) PostSimulationInterpolationUpdate(dt);
}

// Does not depend on AutoSimulation, so transforms are still written here when the tick is driven
// by hand.
void KccSystem::LateUpdate() {
    if (settings_ && settings_->Interpolate) CustomInterpolationUpdate();
}

}  // namespace Ketterbol::Kcc
