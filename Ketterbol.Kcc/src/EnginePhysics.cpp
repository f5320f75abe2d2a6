// The motor's queries served by the engine's physics facade.
#include <Ketterbol/Kcc/KccPhysics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccSystem.h>

namespace Ketterbol::Kcc {

namespace {

using Engine::Vector3;

float SegmentDistanceSquared(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float length2 = Vector3::Dot(ab, ab);
    const float t = length2 > 0 ? std::clamp(Vector3::Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    const Vector3 d = p - (a + ab * t);
    return Vector3::Dot(d, d);
}

class EnginePhysicsQueries final : public IKccPhysics {
public:
    int CapsuleCast(const KccCapsule& capsule, Vector3 direction, float distance, uint32_t layers,
                    Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out) override {
        if (!(distance > 0)) return 0;
        return Engine::Physics::CapsuleCastNonAlloc(capsule.bottom, capsule.top, capsule.radius, direction, out,
                                                    distance, static_cast<int>(layers), triggers,
                                                    OwnCapsule(capsule, false));
    }

    int CapsuleOverlap(const KccCapsule& capsule, uint32_t layers, Engine::QueryTriggerInteraction triggers,
                       std::span<Engine::Collider*> out) override {
        return Engine::Physics::OverlapCapsuleNonAlloc(capsule.bottom, capsule.top, capsule.radius, out,
                                                       static_cast<int>(layers), triggers, OwnCapsule(capsule, true));
    }

    int Raycast(Vector3 origin, Vector3 direction, float distance, uint32_t layers,
                Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out) override {
        if (!(distance > 0)) return 0;
        return Engine::Physics::RaycastNonAlloc(origin, direction, out, distance, static_cast<int>(layers), triggers);
    }

    bool ComputePenetration(Engine::Collider& a, Vector3 positionA, Engine::Quaternion rotationA,
                            Engine::Collider& b, Vector3& direction, float& distance) override {
        const Engine::Transform& tb = b.GetTransform();
        return Engine::Physics::ComputePenetration(a, positionA, rotationA, b, tb.Position(), tb.Rotation(),
                                                   direction, distance);
    }

    bool LayersCollide(int a, int b) override { return !Engine::Physics::GetIgnoreLayerCollision(a, b); }

private:
    // The interface does not say which motor asks, so the asking motor's own solid capsule is found from the
    // query: the capsule of a registered motor that holds the query's centre, trying the motor that asked last
    // and the next one first, as the system ticks them in order. A cast that starts inside a capsule can only
    // give it at distance 0, which the motor drops, so leaving it out changes nothing but the cost (the
    // facade's deepest contact between two coincident capsules is the dearest query of a step). An overlap
    // leaves it out only when the query is that very capsule, so another character is never dropped from one.
    const Engine::Collider* OwnCapsule(const KccCapsule& q, bool coincidentOnly) {
        const auto& motors = KccSystem::Motors();
        if (motors.empty()) return nullptr;
        const Vector3 centre = (q.bottom + q.top) * 0.5f;
        const std::size_t n = motors.size();
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (cursor_ + k) % n;
            if (const Engine::Collider* c = Holds(motors[i], q, centre, coincidentOnly)) {
                cursor_ = i;
                return c;
            }
        }
        return nullptr;
    }

    static const Engine::Collider* Holds(const Engine::Ref<KccMotor>& ref, const KccCapsule& q, Vector3 centre,
                                         bool coincidentOnly) {
        const KccMotor* motor = ref.Get();
        const Engine::CapsuleCollider* capsule = motor ? motor->Capsule.Get() : nullptr;
        if (!capsule || capsule->IsTrigger() || !capsule->IsActiveAndEnabled()) return nullptr;
        const Engine::Transform& t = motor->GetTransform();
        const Vector3 bottom = t.Position() + t.Rotation() * motor->CharacterTransformToCapsuleBottomHemi();
        const Vector3 top = t.Position() + t.Rotation() * motor->CharacterTransformToCapsuleTopHemi();
        const float radius = capsule->Radius();
        if (coincidentOnly) {
            constexpr float kSame = 1e-4f;
            const bool same = (q.bottom - bottom).SqrMagnitude() < kSame * kSame &&
                              (q.top - top).SqrMagnitude() < kSame * kSame && std::fabs(q.radius - radius) < kSame;
            return same ? capsule : nullptr;
        }
        return SegmentDistanceSquared(centre, bottom, top) < radius * radius ? capsule : nullptr;
    }

    std::size_t cursor_ = 0;
};

}  // namespace

IKccPhysics& EnginePhysics() {
    static EnginePhysicsQueries instance;
    return instance;
}

}  // namespace Ketterbol::Kcc
