#pragma once
// What reacts to a character controller touching it. The controller relays its collider's contact and trigger
// notices to the first component of the other object that implements this.
namespace Engine {
struct Collision;
}

namespace Game::Kcc {

class KccController;

class IKccControllerCollidable {
public:
    virtual ~IKccControllerCollidable() = default;

    // The collision carries the contact points of the touch, as the character's side received it (normals
    // point from this object toward the character). Valid during the call only.
    virtual void CollisionEntered(KccController& controller, const Engine::Collision& collision) = 0;
    virtual void CollisionExited(KccController& controller, const Engine::Collision& collision) = 0;
    virtual void TriggerEntered(KccController& controller) = 0;
    virtual void TriggerExited(KccController& controller) = 0;
};

}  // namespace Game::Kcc
