#pragma once
// The motor's narrow view of the physics world: capsule casts, capsule overlaps, rays and penetration.
// The motor asks nothing else of the world through here, so it can run on more than one back end.
#include <cstdint>
#include <span>

#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Physics/Physics.h>

namespace Ketterbol::Kcc {

// A capsule given by its two hemisphere centres in world space.
struct KccCapsule {
    Engine::Vector3 bottom;
    Engine::Vector3 top;
    float radius = 0;
    // The asking motor's own capsule: queries leave it out (the motor never collides with itself).
    const Engine::Collider* owner = nullptr;
};

class IKccPhysics {
public:
    virtual ~IKccPhysics() = default;

    // Makes `region` serve the queries that follow within [min, max] (one character's step): unless it
    // already serves them as the world stands, gathers the colliders there again, `slack` further on every
    // side. The queries below take the region and give the same results with it or without; a back end may
    // ignore it.
    virtual void PrepareCandidates(Engine::QueryRegion& region, Engine::Vector3 min, Engine::Vector3 max,
                                   float slack) {
        (void)region;
        (void)min;
        (void)max;
        (void)slack;
    }

    // Every collider on the layers hit by the capsule moved along unit `direction` for `distance`: one hit
    // per collider, nearest first; a collider already overlapped comes back at distance 0 or not at all.
    // Returns the count written (at most out.size()). A distance of 0 or less finds nothing.
    virtual int CapsuleCast(const KccCapsule& capsule, Engine::Vector3 direction, float distance,
                            uint32_t layers, Engine::QueryTriggerInteraction triggers,
                            std::span<Engine::RaycastHit> out,
                            const Engine::QueryRegion* region = nullptr) = 0;
    // Colliders whose geometry intersects the capsule (touching does not count), in a stable order.
    virtual int CapsuleOverlap(const KccCapsule& capsule, uint32_t layers,
                               Engine::QueryTriggerInteraction triggers, std::span<Engine::Collider*> out,
                               const Engine::QueryRegion* region = nullptr) = 0;
    // Ray hits, one per collider, nearest first; a ray starting inside a solid does not report it.
    virtual int Raycast(Engine::Vector3 origin, Engine::Vector3 direction, float distance, uint32_t layers,
                        Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out,
                        const Engine::QueryRegion* region = nullptr) = 0;
    // The minimum translation (unit direction, depth) that separates `a` at the given pose from `b` at its
    // own pose. False when they do not overlap or the pair cannot be computed.
    virtual bool ComputePenetration(Engine::Collider& a, Engine::Vector3 positionA,
                                    Engine::Quaternion rotationA, Engine::Collider& b,
                                    Engine::Vector3& direction, float& distance) = 0;
    // Whether the layer matrix lets layers a and b collide.
    virtual bool LayersCollide(int a, int b) = 0;
};

// The back end over the engine's physics facade; what every motor uses unless told otherwise.
IKccPhysics& EnginePhysics();

}  // namespace Ketterbol::Kcc
