// Rays, shape casts, overlaps and pair tests over the world.
#include <algorithm>
#include <cmath>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Physics.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "World.h"

namespace Engine {

using PhysicsDetail::FromBt;
using PhysicsDetail::Piece;
using PhysicsDetail::ToBt;
using PhysicsDetail::World;

namespace {

constexpr float kTouchEpsilon = 1e-5f;
// Casts run this far past maxDistance so that a hit exactly at maxDistance is found.
constexpr float kCastOvershoot = 1e-3f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A hit within rounding of maxDistance counts as at maxDistance.
float Tolerance(float maxDistance) { return 1e-5f + 1e-6f * maxDistance; }

bool PieceWanted(const World& w, const btBroadphaseProxy* proxy, int mask, QueryTriggerInteraction q) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* piece = object ? static_cast<const Piece*>(object->getUserPointer()) : nullptr;
    if (!piece) return false;
    for (const Collider* c : piece->children)
        if (w.Wants(*c, mask, q)) return true;
    return false;
}

// One hit per collider, the nearest.
void Keep(std::vector<RaycastHit>& hits, const RaycastHit& h) {
    for (RaycastHit& e : hits)
        if (e.collider == h.collider) {
            if (h.distance < e.distance) e = h;
            return;
        }
    hits.push_back(h);
}

int Emit(std::vector<RaycastHit>& hits, std::span<RaycastHit> out, float maxDistance) {
    const float limit = maxDistance + Tolerance(maxDistance);
    std::erase_if(hits, [&](const RaycastHit& h) { return !(h.distance <= limit); });
    for (RaycastHit& h : hits) h.distance = std::min(h.distance, maxDistance);
    std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance != b.distance ? a.distance < b.distance
                                        : a.collider->InstanceId() < b.collider->InstanceId();
    });
    const std::size_t n = std::min(hits.size(), out.size());
    std::copy_n(hits.begin(), n, out.begin());
    return static_cast<int>(n);
}

// The shape of one collider in the world and its world frame.
bool TargetOf(const World& w, const Collider& c, const btConvexShape*& shape, btTransform& frame) {
    (void)w;
    const Piece* piece = PhysicsDetail::ColliderState::Of(c).piece;
    if (!piece || !piece->object) return false;
    if (piece->body) {
        const int i = PhysicsDetail::ColliderState::Of(c).child;
        if (i < 0 || i >= piece->compound.getNumChildShapes()) return false;
        shape = static_cast<const btConvexShape*>(piece->compound.getChildShape(i));
        frame = piece->object->getWorldTransform() * piece->compound.getChildTransform(i);
    } else {
        shape = static_cast<const btConvexShape*>(piece->object->getCollisionShape());
        frame = piece->object->getWorldTransform();
    }
    return shape != nullptr;
}

// Bullet's casts stop within about 1e-3 of contact. Conservative advancement against the one shape
// closes the rest (each step is a lower bound of the contact distance, so it never overshoots) and
// gives the exact contact point and normal, at edges and corners too.
void RefineAgainst(const btConvexShape& cast, const btTransform& start, const btVector3& dir,
                   const btConvexShape* target, const btTransform& frame, RaycastHit& h) {
    if (!(h.distance > 0)) return;
    float d = h.distance;
    for (int i = 0; i < 8; ++i) {
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&cast, target, &simplex, &epa);
        btDiscreteCollisionDetectorInterface::ClosestPointInput in;
        in.m_transformA = start;
        in.m_transformA.setOrigin(start.getOrigin() + dir * d);
        in.m_transformB = frame;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        if (!out.m_hasResult || out.m_distance < 0) break;
        h.normal = FromBt(out.m_normalOnBInWorld.normalized());
        h.point = FromBt(out.m_pointInWorld);
        if (out.m_distance <= 1e-7f) break;
        const float closing = -out.m_normalOnBInWorld.normalized().dot(dir);
        if (closing <= 1e-6f) break;
        d += out.m_distance / closing;
    }
    h.distance = d;
}

void Refine(const World& w, const btConvexShape& cast, const btTransform& start, const btVector3& dir, RaycastHit& h) {
    const btConvexShape* target = nullptr;
    btTransform frame;
    if (TargetOf(w, *h.collider, target, frame)) RefineAgainst(cast, start, dir, target, frame, h);
}

struct RayCollector final : btCollisionWorld::RayResultCallback {
    RayCollector(World& w, int mask, QueryTriggerInteraction q, const btVector3& from, const btVector3& to,
                 float length, std::vector<RaycastHit>& hits)
        : w_(w), mask_(mask), q_(q), from_(from), to_(to), length_(length), hits_(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return PieceWanted(w_, proxy, mask_, q_); }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = w_.ColliderOf(r.m_collisionObject, child);
        if (!c || !w_.Wants(*c, mask_, q_)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.point = FromBt(from_.lerp(to_, r.m_hitFraction));
        h.normal = FromBt(n.normalized());
        h.distance = r.m_hitFraction * length_;
        h.collider = c;
        Keep(hits_, h);
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;  // stays 1, so every collider reports
    }

    World& w_;
    int mask_;
    QueryTriggerInteraction q_;
    btVector3 from_, to_;
    float length_;
    std::vector<RaycastHit>& hits_;
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    SweepCollector(World& w, int mask, QueryTriggerInteraction q, float length, std::vector<RaycastHit>& hits)
        : w_(w), mask_(mask), q_(q), length_(length), hits_(hits) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return PieceWanted(w_, proxy, mask_, q_); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
        Collider* c = w_.ColliderOf(r.m_hitCollisionObject, child);
        if (!c || !w_.Wants(*c, mask_, q_)) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit h;
        h.point = FromBt(r.m_hitPointLocal);
        h.normal = FromBt(n.normalized());
        h.distance = r.m_hitFraction * length_;
        h.collider = c;
        Keep(hits_, h);
        return m_closestHitFraction;
    }

    World& w_;
    int mask_;
    QueryTriggerInteraction q_;
    float length_;
    std::vector<RaycastHit>& hits_;
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(World& w, int mask, QueryTriggerInteraction q, const btCollisionObject* self,
                     std::vector<std::pair<Collider*, float>>& found)
        : w_(w), mask_(mask), q_(q), self_(self), found_(found) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return PieceWanted(w_, proxy, mask_, q_); }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        const float d = cp.getDistance();
        if (!(d < -kTouchEpsilon)) return 0;  // near and touching points do not overlap
        const bool selfFirst = w0->getCollisionObject() == self_;
        Collider* c = w_.ColliderOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                                    selfFirst ? index1 : index0);
        if (!c || !w_.Wants(*c, mask_, q_)) return 0;
        for (auto& e : found_)
            if (e.first == c) {
                e.second = std::min(e.second, d);
                return 0;
            }
        found_.emplace_back(c, d);
        return 0;
    }

    World& w_;
    int mask_;
    QueryTriggerInteraction q_;
    const btCollisionObject* self_;
    std::vector<std::pair<Collider*, float>>& found_;
};

// The deepest point between two objects, with the direction that moves `a` out.
struct PairCollector final : btCollisionWorld::ContactResultCallback {
    explicit PairCollector(const btCollisionObject* a) : a_(a) {}

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d < deepest) {
            deepest = d;
            // The normal points toward the first wrapper's object.
            direction = w0->getCollisionObject() == a_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }

    const btCollisionObject* a_;
    float deepest = 0;
    btVector3 direction{0, 0, 0};
};

// A capsule between two centres as a Bullet shape and frame; a sphere when they coincide.
struct CapsuleQuery {
    CapsuleQuery(Vector3 p1, Vector3 p2, float radius)
        : capsule(radius, (p2 - p1).Magnitude()), sphere(radius) {
        const Vector3 axis = p2 - p1;
        const float length = axis.Magnitude();
        btQuaternion rotation = btQuaternion::getIdentity();
        if (length > 1e-6f) rotation = shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length));
        frame = btTransform(rotation, ToBt((p1 + p2) * 0.5f));
        shape = length > 1e-6f ? static_cast<btConvexShape*>(&capsule) : &sphere;
    }
    btCapsuleShape capsule;
    btSphereShape sphere;
    btConvexShape* shape;
    btTransform frame;
};

int Sweep(const btConvexShape& shape, const btTransform& start, Vector3 direction, std::span<RaycastHit> results,
          float maxDistance, int layerMask, QueryTriggerInteraction q) {
    World& w = World::Current();
    w.Sync();
    if (results.empty() || !Finite(direction) || !(maxDistance > 0) || std::isnan(maxDistance)) return 0;
    const float dirLength = direction.Magnitude();
    if (!(dirLength > 1e-6f)) return 0;
    const btVector3 dir = ToBt(direction / dirLength);
    const float length = w.ClampLength(start.getOrigin(), maxDistance) + kCastOvershoot;
    if (!std::isfinite(length) || length <= kCastOvershoot) return 0;
    btTransform end = start;
    end.setOrigin(start.getOrigin() + dir * length);
    w.hitScratch.clear();
    SweepCollector cb(w, layerMask, q, length, w.hitScratch);
    w.Dynamics().convexSweepTest(&shape, start, end, cb, 0);
    for (RaycastHit& h : w.hitScratch) Refine(w, shape, start, dir, h);
    return Emit(w.hitScratch, results, std::isfinite(maxDistance) ? maxDistance : length);
}

int Overlap(const btConvexShape& shape, const btTransform& frame, std::span<Collider*> results, int layerMask,
            QueryTriggerInteraction q) {
    World& w = World::Current();
    w.Sync();
    if (results.empty()) return 0;
    btCollisionObject query;
    query.setCollisionShape(const_cast<btConvexShape*>(&shape));
    query.setWorldTransform(frame);
    w.overlapScratch.clear();
    OverlapCollector cb(w, layerMask, q, &query, w.overlapScratch);
    w.Dynamics().contactTest(&query, cb);
    auto& found = w.overlapScratch;
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first->InstanceId() < b.first->InstanceId(); });
    const std::size_t n = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < n; ++i) results[i] = found[i].first;
    return static_cast<int>(n);
}

bool ValidShapeArgs(Vector3 a, Vector3 b, float radius) { return Finite(a) && Finite(b) && std::isfinite(radius) && radius > 0; }

}  // namespace

// ---------------------------------------------------------------- rays

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                             int layerMask, QueryTriggerInteraction query) {
    World& w = World::Current();
    w.Sync();
    if (results.empty() || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return 0;
    const float dirLength = direction.Magnitude();
    if (!(dirLength > 1e-6f)) return 0;
    const btVector3 from = ToBt(origin);
    const float length = w.ClampLength(from, maxDistance) + kCastOvershoot;
    if (!std::isfinite(length) || length <= kCastOvershoot) return 0;
    const btVector3 to = from + ToBt(direction / dirLength) * length;
    w.hitScratch.clear();
    RayCollector cb(w, layerMask, query, from, to, length, w.hitScratch);
    w.Dynamics().rayTest(from, to, cb);
    btSphereShape point(0);
    point.setMargin(0);
    const btTransform start(btQuaternion::getIdentity(), from);
    const btVector3 dir = ToBt(direction / dirLength);
    for (RaycastHit& h : w.hitScratch) Refine(w, point, start, dir, h);
    return Emit(w.hitScratch, results, std::isfinite(maxDistance) ? maxDistance : length);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    RaycastHit one[1];
    const bool found = RaycastNonAlloc(origin, direction, one, maxDistance, layerMask, query) > 0;
    hit = found ? one[0] : RaycastHit{};
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, query);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    hit = RaycastHit{};
    World& w = World::Current();
    const btConvexShape* shape = w.ShapeOf(*this);
    const Vector3 origin = ray.Origin(), direction = ray.Direction();
    if (!shape || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    const float dirLength = direction.Magnitude();
    if (!(dirLength > 1e-6f)) return false;
    const btVector3 from = ToBt(origin);
    const Transform& t = GetTransform();
    const btTransform frame = World::ShapeFrame(*this, t.Position(), t.Rotation());
    float length = maxDistance;
    if (!std::isfinite(length)) {
        btVector3 lo, hi;
        shape->getAabb(frame, lo, hi);
        length = (from - (lo + hi) * 0.5f).length() + (hi - lo).length() + 1.0f;
    }
    length += kCastOvershoot;
    const btVector3 to = from + ToBt(direction / dirLength) * length;
    btCollisionObject object;
    object.setCollisionShape(const_cast<btConvexShape*>(shape));
    object.setWorldTransform(frame);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &object, shape, frame, cb);
    if (!cb.hasHit()) return false;
    RaycastHit h;
    h.point = FromBt(cb.m_hitPointWorld);
    h.normal = FromBt(cb.m_hitNormalWorld.normalized());
    h.distance = cb.m_closestHitFraction * length;
    h.collider = const_cast<Collider*>(this);
    btSphereShape point(0);
    point.setMargin(0);
    RefineAgainst(point, btTransform(btQuaternion::getIdentity(), from), ToBt(direction / dirLength), shape, frame, h);
    const float limit = std::isfinite(maxDistance) ? maxDistance : length;
    if (!(h.distance <= limit + Tolerance(limit))) return false;
    h.distance = std::min(h.distance, limit);
    hit = h;
    return true;
}

// ---------------------------------------------------------------- casts

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance, int layerMask,
                                 QueryTriggerInteraction query) {
    if (!ValidShapeArgs(point1, point2, radius)) return 0;
    CapsuleQuery cq(point1, point2, radius);
    return Sweep(*cq.shape, cq.frame, direction, results, maxDistance, layerMask, query);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction query) {
    RaycastHit one[1];
    const bool found = CapsuleCastNonAlloc(point1, point2, radius, direction, one, maxDistance, layerMask, query) > 0;
    hit = found ? one[0] : RaycastHit{};
    return found;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                                float maxDistance, int layerMask, QueryTriggerInteraction query) {
    return CapsuleCastNonAlloc(origin, origin, radius, direction, results, maxDistance, layerMask, query);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction query) {
    return CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, query);
}

// ---------------------------------------------------------------- overlaps

int Physics::OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius, std::span<Collider*> results,
                                    int layerMask, QueryTriggerInteraction query) {
    if (!ValidShapeArgs(point0, point1, radius)) return 0;
    CapsuleQuery cq(point0, point1, radius);
    return Overlap(*cq.shape, cq.frame, results, layerMask, query);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction query) {
    return OverlapCapsuleNonAlloc(position, position, radius, results, layerMask, query);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction query) {
    if (!Finite(center) || !Finite(halfExtents)) return 0;
    const btVector3 half(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    if (!(half.x() > 0 && half.y() > 0 && half.z() > 0)) return 0;
    btBoxShape box(half);
    box.setMargin(0);
    return Overlap(box, ToBt(center, Quaternion::Normalize(orientation)), results, layerMask, query);
}

bool Physics::CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask, QueryTriggerInteraction query) {
    Collider* one[1];
    return OverlapCapsuleNonAlloc(start, end, radius, one, layerMask, query) > 0;
}

// ---------------------------------------------------------------- pairs

bool Physics::ComputePenetration(const Collider& colliderA, Vector3 positionA, Quaternion rotationA,
                                 const Collider& colliderB, Vector3 positionB, Quaternion rotationB,
                                 Vector3& direction, float& distance) {
    direction = Vector3::Zero();
    distance = 0;
    World& w = World::Current();
    const btConvexShape* shapeA = w.ShapeOf(colliderA);
    const btConvexShape* shapeB = w.ShapeOf(colliderB);
    if (!shapeA || !shapeB || !Finite(positionA) || !Finite(positionB)) return false;
    btCollisionObject a, b;
    a.setCollisionShape(const_cast<btConvexShape*>(shapeA));
    b.setCollisionShape(const_cast<btConvexShape*>(shapeB));
    a.setWorldTransform(World::ShapeFrame(colliderA, positionA, Quaternion::Normalize(rotationA)));
    b.setWorldTransform(World::ShapeFrame(colliderB, positionB, Quaternion::Normalize(rotationB)));
    PairCollector cb(&a);
    w.Dynamics().contactPairTest(&a, &b, cb);
    if (!(cb.deepest < -kTouchEpsilon) || !(cb.direction.length2() > 0)) return false;
    direction = FromBt(cb.direction.normalized());
    distance = -cb.deepest;
    return true;
}

Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider, Vector3 position, Quaternion rotation) {
    World& w = World::Current();
    const btConvexShape* shape = w.ShapeOf(collider);
    const btTransform frame = World::ShapeFrame(collider, position, Quaternion::Normalize(rotation));
    if (!shape) return FromBt(frame.getOrigin());
    const btVector3 local = frame.invXform(ToBt(point));
    btVector3 closest = local;
    if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
        const btVector3 h = box->getHalfExtentsWithoutMargin();
        for (int i = 0; i < 3; ++i) closest[i] = std::clamp(local[i], -h[i], h[i]);
    } else if (auto* sphere = dynamic_cast<const btSphereShape*>(shape)) {
        const float r = sphere->getRadius();
        if (local.length2() > r * r) closest = local.normalized() * r;
    } else if (auto* cap = dynamic_cast<const btCapsuleShape*>(shape)) {
        const int axis = cap->getUpAxis();
        const float half = cap->getHalfHeight(), r = cap->getRadius();
        btVector3 core(0, 0, 0);
        core[axis] = std::clamp(local[axis], -half, half);
        const btVector3 d = local - core;
        if (d.length2() > r * r) closest = core + d.normalized() * r;
    }
    return FromBt(frame * closest);
}

}  // namespace Engine
