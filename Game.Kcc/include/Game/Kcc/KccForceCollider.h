#pragma once
// An object that gives a character one push (a speed change, as an air force) on each contact or trigger
// entry.
#include <cstdint>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>

#include <Game/Kcc/IKccControllerCollidable.h>

namespace Engine {
class Collider;
}

namespace Game::Kcc {

class KccForceCollider : public Engine::Behaviour, public IKccControllerCollidable {
public:
    enum class ForceBehaviour : int32_t {
        Directional = 0,    // along the collider's forward
        FromCenter = 1,     // from the collider's origin toward the character
        ContactNormal = 2,  // out of the collider's surface toward the character
    };

    // Push speed; offset in Euler degrees about world axes, applied to the direction.
    explicit KccForceCollider(float forceMagnitude = 10, Engine::Vector3 directionOffset = {},
                              ForceBehaviour behaviour = ForceBehaviour::Directional)
        : forceMagnitude_(forceMagnitude), directionOffset_(directionOffset), behaviour_(behaviour) {}

    void CollisionEntered(KccController& controller, const Engine::Collision& collision) override;
    void CollisionExited(KccController&, const Engine::Collision&) override {}
    void TriggerEntered(KccController& controller) override;
    void TriggerExited(KccController&) override {}

    // The unit direction of the push on this character (zero when none can be found), before the offset.
    Engine::Vector3 PushDirection(KccController& controller, const Engine::Collision* collision);

protected:
    void Start() override;

private:
    Engine::Collider* OwnCollider();
    void Push(KccController& controller, const Engine::Collision* collision);

    float forceMagnitude_;
    Engine::Vector3 directionOffset_;
    ForceBehaviour behaviour_;
    Engine::Ref<Engine::Collider> collider_;
};

}  // namespace Game::Kcc
