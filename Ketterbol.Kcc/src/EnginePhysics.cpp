// The motor's queries served by the engine's physics facade.
#include <Ketterbol/Kcc/KccPhysics.h>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

namespace Ketterbol::Kcc {

namespace {

using Engine::Vector3;

// Holds no state of its own. Each scan goes to the engine's region overload when a region is
// passed and to its plain overload when the pointer is null, so both paths must keep handing over
// the same arguments.
class EnginePhysicsQueries final : public IKccPhysics {
public:
    // Readies the region for the box min..max and gathers only when the region cannot serve it.
    // The gathered box is grown by slack on each side: an x range of 0 to 2 with slack 0.5 is
    // gathered as -0.5 to 2.5.
    void PrepareCandidates(Engine::QueryRegion& region, Vector3 min, Vector3 max, float slack) override {
        // Transforms written since the last query count as changes: take them first, so a region that
        // looks current is not made stale by the next query's own sync.
        Engine::Physics::SyncTransforms();
        // The test uses the box without slack. Testing the grown box instead would use up the
        // margin and gather again after small moves.
        if (!region.Serves(min, max))
            region.Gather(min - Vector3::One() * slack, max + Vector3::One() * slack);
    }

    int CapsuleCast(const KccCapsule& capsule, Vector3 direction, float distance, uint32_t layers,
                    Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out,
                    const Engine::QueryRegion* region) override {
        // Written as a negated comparison so that a NaN distance is turned away along with zero
        // and negative ones; out is left untouched.
        if (!(distance > 0)) return 0;
        if (region)
            return Engine::Physics::CapsuleCastNonAlloc(*region, capsule.bottom, capsule.top, capsule.radius,
                                                        direction, out, distance, static_cast<int>(layers),
                                                        triggers, capsule.owner);
        return Engine::Physics::CapsuleCastNonAlloc(capsule.bottom, capsule.top, capsule.radius, direction,
                                                    out, distance, static_cast<int>(layers), triggers,
                                                    capsule.owner);
    }

    int CapsuleOverlap(const KccCapsule& capsule, uint32_t layers, Engine::QueryTriggerInteraction triggers,
                       std::span<Engine::Collider*> out, const Engine::QueryRegion* region) override {
        if (region)
            return Engine::Physics::OverlapCapsuleNonAlloc(*region, capsule.bottom, capsule.top,
                                                           capsule.radius, out, static_cast<int>(layers),
                                                           triggers, capsule.owner);
        return Engine::Physics::OverlapCapsuleNonAlloc(capsule.bottom, capsule.top, capsule.radius, out,
                                                       static_cast<int>(layers), triggers, capsule.owner);
    }

    // Unlike the capsule queries, a ray has no owner to hand to the engine, so the caller must
    // expect whatever the layers and trigger setting let through.
    int Raycast(Vector3 origin, Vector3 direction, float distance, uint32_t layers,
                Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out,
                const Engine::QueryRegion* region) override {
        if (!(distance > 0)) return 0;
        if (region)
            return Engine::Physics::RaycastNonAlloc(*region, origin, direction, out, distance,
                                                    static_cast<int>(layers), triggers);
        return Engine::Physics::RaycastNonAlloc(origin, direction, out, distance, static_cast<int>(layers),
                                                triggers);
    }

    // The pose of a comes from the arguments, so the motor can test its transient pose before that
    // is written to the transform; b is taken where its transform stands now.
    bool ComputePenetration(Engine::Collider& a, Vector3 positionA, Engine::Quaternion rotationA,
                            Engine::Collider& b, Vector3& direction, float& distance) override {
        const Engine::Transform& tb = b.GetTransform();
        return Engine::Physics::ComputePenetration(a, positionA, rotationA, b, tb.Position(), tb.Rotation(),
                                                   direction, distance);
    }

    // The engine answers whether a pair of layers is ignored, hence the negation.
    bool LayersCollide(int a, int b) override { return !Engine::Physics::GetIgnoreLayerCollision(a, b); }
};

}  // namespace

// The instance is built on the first call and shared by all callers. KccMotor keeps its address,
// which stays valid because a function-local static lives until the program ends.
IKccPhysics& EnginePhysics() {
    static EnginePhysicsQueries instance;
    return instance;
}

}  // namespace Ketterbol::Kcc
