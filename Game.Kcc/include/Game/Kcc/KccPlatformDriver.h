#pragma once
// What both platform drivers share: asked by their KccMover once per physics step for the platform's pose at
// the end of the step, they advance their animation by exactly the step's time, read the pose it gives the
// object as the goal, and put the object's transform back, so the mover moves the body there and the
// characters on it follow. A step of 0 leaves the platform where it is.
#include <Engine/Core/Object.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Kcc/IKccMotor.h>
#include <Ketterbol/Kcc/KccMover.h>

namespace Game::Kcc {

class KccPlatformDriver : public Ketterbol::Core::MonoBase, public Ketterbol::Kcc::IKccMover {
public:
    void UpdateMovement(Engine::Vector3& goalPosition, Engine::Quaternion& goalRotation,
                        float deltaTime) override;
    // Enables or disables the platform's mover (a disabled mover leaves the simulation).
    void SetMoverEnabled(bool isEnabled);
    Ketterbol::Kcc::KccMover* Mover() const { return mover_.Get(); }

protected:
    // Takes the object's mover (it must carry one).
    void Awake() override;
    // Becomes the mover's driver.
    void Start() override;
    // Advances the animation by dt; it writes the object's transform.
    virtual void Advance(float deltaTime) = 0;

private:
    Engine::Ref<Ketterbol::Kcc::KccMover> mover_;
};

}  // namespace Game::Kcc
