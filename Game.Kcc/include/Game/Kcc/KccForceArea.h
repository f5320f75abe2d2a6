#pragma once
// A trigger area that pushes every character inside it each frame: (offset applied to the area's forward)
// × force × the frame's time step, as an air force. A character entered twice (two triggers) is pushed twice.
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/Core/MonoBase.h>

#include <Game/Kcc/IKccControllerCollidable.h>

namespace Game::Kcc {

class KccForceArea : public Ketterbol::Core::MonoBase, public IKccControllerCollidable {
public:
    // Push strength in units per second squared; offset in Euler degrees about world axes.
    explicit KccForceArea(float force = 10, Engine::Vector3 rotationOffset = {})
        : force_(force), rotationOffset_(rotationOffset) {}

    void CollisionEntered(KccController&, const Engine::Collision&) override {}
    void CollisionExited(KccController&, const Engine::Collision&) override {}
    void TriggerEntered(KccController& controller) override;
    void TriggerExited(KccController& controller) override;

    const std::vector<Engine::Ref<KccController>>& Controllers() const { return controllers_; }

protected:
    void Tick() override;

private:
    float force_;
    Engine::Vector3 rotationOffset_;
    std::vector<Engine::Ref<KccController>> controllers_;
};

}  // namespace Game::Kcc
