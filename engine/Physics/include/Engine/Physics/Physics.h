#pragma once
// Queries, layers and settings of the current runtime's physics world.
//
// Units: world units, seconds, radians per second for angular velocity. Every query first brings
// the world up to date with the transforms changed since the last query or step, so a transform
// written just before a query is seen by it without a simulation step.
//
// Query contract (see docs/physics.md):
//   - one hit per collider, the nearest; results sorted by distance, then by the collider's
//     InstanceId; when there are more than the buffer holds, the nearest are kept;
//   - a cast that starts overlapping a collider reports it at distance 0 (point and normal of the
//     deepest contact), never a far-side distance;
//   - a ray that starts inside a solid does not report that solid;
//   - a zero direction, a maxDistance <= 0 or a non-finite input gives no hits;
//   - a hit exactly at maxDistance counts (within float rounding of the cast);
//   - normals are contact normals: at an edge or a corner they point from the contact point toward
//     the query shape, not along a face (a ray reports the face it enters);
//   - `ignore`, when given, is left out as if it were not in the world (a character's own capsule).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Math/Math.h>

namespace Engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders. UseGlobal follows Physics::QueriesHitTriggers().
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

// 32 layers with names. The built-in names are fixed; the others are set with Physics::SetLayerName.
struct LayerMask {
    static constexpr int kLayerCount = 32;

    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}    // NOLINT(google-explicit-constructor): a mask is an int
    constexpr operator int() const { return value; }  // NOLINT(google-explicit-constructor)

    // The layer index of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // The mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
};

// One query result. `collider` is valid until the collider is destroyed: use it within the frame of
// the query (keep a Ref<Collider> to hold on to it longer).
struct RaycastHit {
    Vector3 point;       // world point on the hit collider's surface
    Vector3 normal;      // unit world contact normal, out of the hit collider toward the query
    float distance = 0;  // along the query direction
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

// The colliders near one place, gathered from the broadphase once for a run of queries there (a character's
// step). A query handed the region tests only the colliders whose bounds meet its own, without walking the
// broadphase tree; it walks the tree as usual when its bounds leave the region or the world changed since the
// gathering (a collider added, removed or moved, a step). The results are the same either way. The buffer is
// kept between gatherings, so a warm region allocates nothing.
class QueryRegion {
public:
    // Gathers, in the current runtime's world, every collider whose broadphase bounds meet [min, max].
    void Gather(Vector3 min, Vector3 max);
    void Clear();
    // Whether a query whose bounds are [min, max] can be served from the region as the world stands now.
    bool Serves(Vector3 min, Vector3 max) const;
    int Size() const { return static_cast<int>(entries_.size()); }
    // Queries served from the region and queries that walked the tree although handed it, since creation.
    uint64_t Served() const { return served_; }
    uint64_t Missed() const { return missed_; }
    uint64_t Gathers() const { return gathers_; }

private:
    friend struct QueryRegionAccess;
    struct Entry {
        const void* piece;
        Vector3 min, max;
    };
    std::vector<Entry> entries_;
    Vector3 min_, max_;
    const void* world_ = nullptr;
    uint64_t epoch_ = 0;
    mutable uint64_t served_ = 0, missed_ = 0;
    uint64_t gathers_ = 0;
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 1 << 2;
    static constexpr int kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    static constexpr int kAllLayers = ~0;
    // Solids closer than this count as touching for contact notices (a kinematic character keeps a
    // small skin off everything, and must still touch what it stands on).
    static constexpr float kContactThreshold = 0.02f;

    // ---- settings of the current runtime's world
    static Vector3 Gravity();  // default (0, -9.81, 0)
    static void SetGravity(Vector3 gravity);
    static bool QueriesHitTriggers();  // default true; used by QueryTriggerInteraction::UseGlobal
    static void SetQueriesHitTriggers(bool hit);
    static bool AutoSimulation();  // default true: the world steps in every fixed step
    static void SetAutoSimulation(bool automatic);
    // Whether disabling, deactivating or destroying a collider that is in a trigger or touching
    // reports OnTriggerExit/OnCollisionExit to both sides at once (default true). Off, such pairs
    // end silently. Either way the pair is gone, and a collider that comes back gets a new enter.
    static bool ReportExitsOnRemoval();
    static void SetReportExitsOnRemoval(bool report);

    // Layer names are process-wide; the collision matrix belongs to the current runtime's world.
    // Both throw std::out_of_range for a layer outside 0..31; SetLayerName throws
    // std::invalid_argument for a built-in layer (0, 1, 2, 4, 5).
    static void SetLayerName(int layer, std::string_view name);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);  // symmetric
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Brings the world up to date with the changed transforms now (queries and steps do it anyway).
    static void SyncTransforms();
    // One simulation step of `step` seconds with its notices, as the fixed step does; step <= 0 does
    // nothing.
    static void Simulate(float step);

    // ---- rays
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                        const Collider* ignore = nullptr);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                        const Collider* ignore = nullptr);
    static int RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                               QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                               const Collider* ignore = nullptr);

    // The same ray query served from a region's colliders where it can be (see QueryRegion).
    static int RaycastNonAlloc(const QueryRegion& region, Vector3 origin, Vector3 direction,
                               std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                               int layerMask = kDefaultRaycastLayers,
                               QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                               const Collider* ignore = nullptr);

    // ---- shape casts (point1, point2: the capsule's hemisphere centres)
    static bool CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                            float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                            const Collider* ignore = nullptr);
    static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                   std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                   int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                   const Collider* ignore = nullptr);
    static int CapsuleCastNonAlloc(const QueryRegion& region, Vector3 point1, Vector3 point2, float radius,
                                   Vector3 direction, std::span<RaycastHit> results,
                                   float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                   const Collider* ignore = nullptr);
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                           const Collider* ignore = nullptr);
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                  std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                                  int layerMask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                  const Collider* ignore = nullptr);

    // ---- overlaps: colliders whose geometry intersects the shape (touching does not count)
    static int OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius,
                                      std::span<Collider*> results, int layerMask = kAllLayers,
                                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                      const Collider* ignore = nullptr);
    static int OverlapCapsuleNonAlloc(const QueryRegion& region, Vector3 point0, Vector3 point1, float radius,
                                      std::span<Collider*> results, int layerMask = kAllLayers,
                                      QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                      const Collider* ignore = nullptr);
    static int OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                     int layerMask = kAllLayers,
                                     QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                     const Collider* ignore = nullptr);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  Quaternion orientation = Quaternion::Identity(), int layerMask = kAllLayers,
                                  QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                                  const Collider* ignore = nullptr);
    static bool CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask = kDefaultRaycastLayers,
                             QueryTriggerInteraction query = QueryTriggerInteraction::UseGlobal,
                             const Collider* ignore = nullptr);

    // ---- pairs
    // Whether colliderA at (positionA, rotationA) and colliderB at (positionB, rotationB) overlap; if so
    // `direction` (unit) and `distance` (> 0) give the shortest move of A that separates them. Each
    // collider's own centre and its transform's scale still apply. Touching or separated gives false
    // with a zero direction and distance.
    static bool ComputePenetration(const Collider& colliderA, Vector3 positionA, Quaternion rotationA,
                                   const Collider& colliderB, Vector3 positionB, Quaternion rotationB,
                                   Vector3& direction, float& distance);
    // The point of the collider, placed at (position, rotation), closest to `point`; the point
    // itself when it lies inside.
    static Vector3 ClosestPoint(Vector3 point, const Collider& collider, Vector3 position,
                                Quaternion rotation);
};

}  // namespace Engine
