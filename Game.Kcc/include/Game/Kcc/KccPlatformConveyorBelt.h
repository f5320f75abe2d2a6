#pragma once
// Ground that carries the characters standing on it: each frame it adds (offset applied to the belt's
// forward) × velocity × the frame's time step to every touching character whose ground collider is the belt,
// as a ground force (dropped by characters in the air or on a ladder).
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>

#include <Ketterbol/Core/MonoBase.h>

#include <Game/Kcc/IKccControllerCollidable.h>

namespace Engine {
class Collider;
}

namespace Game::Kcc {

class KccPlatformConveyorBelt : public Ketterbol::Core::MonoBase, public IKccControllerCollidable {
public:
    // Belt strength; offset in Euler degrees about world axes.
    explicit KccPlatformConveyorBelt(float velocity = 2, Engine::Vector3 rotationOffset = {})
        : velocity_(velocity), rotationOffset_(rotationOffset) {}

    void CollisionEntered(KccController& controller, const Engine::Collision& collision) override;
    void CollisionExited(KccController& controller, const Engine::Collision& collision) override;
    void TriggerEntered(KccController&) override {}
    void TriggerExited(KccController&) override {}

    const std::vector<Engine::Ref<KccController>>& Controllers() const { return controllers_; }

protected:
    void Start() override;
    void Tick() override;

private:
    float velocity_;
    Engine::Vector3 rotationOffset_;
    Engine::Ref<Engine::Collider> collider_;
    std::vector<Engine::Ref<KccController>> controllers_;
};

}  // namespace Game::Kcc
