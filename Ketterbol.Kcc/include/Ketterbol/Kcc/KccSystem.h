#pragma once
// The single driver of every character motor and moving platform. In each physics step it runs one tick:
// platforms compute their goal and velocity, motors run phase 1, platforms are placed, motors run phase 2 and
// the results go to the transforms. In the late frame it interpolates the shown poses between ticks.
//
// It lives on a hidden persistent object it creates itself when the first motor or platform is enabled, and
// runs at execution order -100, before every other behaviour.
#include <memory>
#include <vector>

#include <Engine/Core/Component.h>

#include <Ketterbol/Kcc/KccSettings.h>

namespace Ketterbol::Kcc {

class KccMotor;
class KccMover;

class KccSystem final : public Engine::Behaviour {
public:
    static void EnsureCreation();
    static KccSystem* GetInstance();
    // Null until the system exists.
    static KccSettings* Settings() { return settings_.get(); }

    // Registration appends without a duplicate check; unregistration removes the first occurrence. Removals
    // made during a tick take effect when it ends, so a callback that disables a motor does not upset the
    // loop.
    static void RegisterCharacterMotor(KccMotor& motor);
    static void UnregisterCharacterMotor(KccMotor& motor);
    static void RegisterPhysicsMover(KccMover& mover);
    static void UnregisterPhysicsMover(KccMover& mover);
    static void SetCharacterMotorsCapacity(int capacity);
    static void SetPhysicsMoversCapacity(int capacity);
    static const std::vector<Engine::Ref<KccMotor>>& Motors() { return motors_; }
    static const std::vector<Engine::Ref<KccMover>>& Movers() { return movers_; }

    // The three stages of a tick, for callers that run ticks themselves with AutoSimulation off.
    static void PreSimulationInterpolationUpdate(float deltaTime);
    static void Simulate(float deltaTime, std::vector<Engine::Ref<KccMotor>>& motors,
                         std::vector<Engine::Ref<KccMover>>& movers);
    static void Simulate(float deltaTime) { Simulate(deltaTime, motors_, movers_); }
    static void PostSimulationInterpolationUpdate(float deltaTime);
    // The late-frame interpolation of the shown poses.
    static void CustomInterpolationUpdate();

    int ExecutionOrder() const override { return -100; }

protected:
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    static void Purge();

    static inline Engine::Ref<KccSystem> instance_;
    static inline std::vector<Engine::Ref<KccMotor>> motors_;
    static inline std::vector<Engine::Ref<KccMover>> movers_;
    static inline double lastCustomInterpolationStartTime_ = -1;
    static inline float lastCustomInterpolationDeltaTime_ = -1;
    static inline std::unique_ptr<KccSettings> settings_;
    static inline int tickDepth_ = 0;
    static inline bool purgeNeeded_ = false;
};

}  // namespace Ketterbol::Kcc
