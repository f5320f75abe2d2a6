#include <Game/Kcc/KccForceCollider.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Ray.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Collision.h>

#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Kcc/KccController.h>

namespace Game::Kcc {

using Engine::Vector3;

void KccForceCollider::Start() {
    collider_ = GetComponent<Engine::Collider>();
}

Engine::Collider* KccForceCollider::OwnCollider() {
    // A touch can come before the first frame.
    if (!collider_) collider_ = GetComponent<Engine::Collider>();
    return collider_.Get();
}

void KccForceCollider::CollisionEntered(KccController& controller, const Engine::Collision& collision) {
    Push(controller, &collision);
}

void KccForceCollider::TriggerEntered(KccController& controller) {
    Push(controller, nullptr);
}

Vector3 KccForceCollider::PushDirection(KccController& controller, const Engine::Collision* collision) {
    const auto* motor = controller.Motor();
    const Engine::Collider* capsule = motor ? motor->Capsule.Get() : nullptr;
    const Vector3 characterCenter = capsule ? capsule->Bounds().center : controller.GetTransform().Position();
    Vector3 direction;
    switch (behaviour_) {
        case ForceBehaviour::Directional:
            direction = GetTransform().Forward();
            break;
        case ForceBehaviour::FromCenter:
            direction = characterCenter - GetTransform().Position();
            break;
        case ForceBehaviour::ContactNormal: {
            if (collision && collision->ContactCount() > 0) {
                direction = collision->GetContact(0).normal;
                break;
            }
            const Engine::Collider* own = OwnCollider();
            if (!own) break;
            // Out of the surface nearest the character: a ray from the character's centre to the collider.
            const Engine::Bounds bounds = own->Bounds();
            const Vector3 toward =
                (own->ClosestPointOnBounds(characterCenter) - characterCenter).Normalized();
            Engine::RaycastHit hit;
            if (toward != Vector3::Zero() &&
                own->Raycast(Engine::Ray(characterCenter, toward), hit, 2 * bounds.extents.Magnitude()))
                direction = hit.normal;
            // A centre already inside the bounds has no such ray: push away from the collider's middle.
            else
                direction = characterCenter - bounds.center;
            break;
        }
    }
    return direction.Normalized();
}

void KccForceCollider::Push(KccController& controller, const Engine::Collision* collision) {
    const Vector3 direction =
        Engine::Quaternion::Euler(directionOffset_) * PushDirection(controller, collision);
    // No direction, no push: a zero push would still unground a standing character.
    if (direction == Vector3::Zero()) return;
    controller.AddVelocity(direction * forceMagnitude_, true);
}

}  // namespace Game::Kcc
