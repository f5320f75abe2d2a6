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

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A hit within rounding of maxDistance counts as at maxDistance.
float Tolerance(float maxDistance) {
    return 1e-5f + 1e-6f * maxDistance;
}

const Piece* PieceOfProxy(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const Piece*>(object->getUserPointer()) : nullptr;
}

bool PieceHasWanted(const World& w, const Piece* piece, int mask, QueryTriggerInteraction q,
                    const Collider* ignore) {
    if (!piece) return false;
    for (const Collider* c : piece->children)
        if (c != ignore && w.Wants(*c, mask, q)) return true;
    return false;
}

bool PieceWanted(const World& w, const btBroadphaseProxy* proxy, int mask, QueryTriggerInteraction q,
                 const Collider* ignore) {
    return PieceHasWanted(w, PieceOfProxy(proxy), mask, q, ignore);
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

// ---------------------------------------------------------------- the exact narrow phase

constexpr float kExactDistance = 1e-6f;
constexpr int kMaxAdvances = 32;

// Spheres and capsules as a core segment and a radius (a ray's point is a sphere of radius 0).
struct Round {
    btVector3 a, b;
    float r;
};

bool RoundOf(const btConvexShape& s, const btTransform& f, Round& out) {
    const int type = s.getShapeType();
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        out = {f.getOrigin(), f.getOrigin(), static_cast<const btSphereShape&>(s).getRadius()};
        return true;
    }
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& c = static_cast<const btCapsuleShape&>(s);
        btVector3 half(0, 0, 0);
        half[c.getUpAxis()] = c.getHalfHeight();
        const btVector3 w = f.getBasis() * half;
        out = {f.getOrigin() - w, f.getOrigin() + w, c.getRadius()};
        return true;
    }
    return false;
}

// Closest points of segments p1q1 and p2q2 (both may be points).
void SegmentSegment(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                    btVector3& c1, btVector3& c2) {
    const btVector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = d1.length2(), e = d2.length2(), f = d2.dot(r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) {
    } else if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = d1.dot(r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = d1.dot(d2), denom = a * e - b * b;
            if (denom > 1e-9f * a * e) {
                s = std::clamp((b * f - c * e) / denom, 0.0f, 1.0f);
            } else {
                // Parallel: the middle of the stretch where they lie side by side.
                const float u0 = (p2 - p1).dot(d1) / a, u1 = (q2 - p1).dot(d1) / a;
                const float lo = std::max(0.0f, std::min(u0, u1)), hi = std::min(1.0f, std::max(u0, u1));
                s = lo <= hi ? 0.5f * (lo + hi) : (u0 + u1 < 0 ? 0.0f : 1.0f);
            }
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Signed distance between two placed shapes (negative when they overlap), the unit normal out of
// `target` toward `query` (zero when it cannot be told: coincident cores) and the point on `target`.
struct Closest {
    float distance = 0;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
};

// Closest points of a segment (box-local endpoints p0, p1) and a box of half extents h centred at the
// origin. The squared distance from the segment's point at t to the box is convex and piecewise
// quadratic in t, with breaks where the point crosses a face plane, so its minimum is found exactly on
// the piece where its slope changes sign. Returns false when the segment meets the box.
bool SegmentBoxApart(const btVector3& p0, const btVector3& p1, const btVector3& h, btVector3& onSegment,
                     btVector3& onBox) {
    const btVector3 d = p1 - p0;
    auto pointAt = [&](float t) { return p0 + d * t; };
    // Slope of the squared distance at t, and its curvature on the piece right after t.
    auto slope = [&](float t, float& curvature) {
        const btVector3 p = pointAt(t);
        float g = 0;
        curvature = 0;
        for (int i = 0; i < 3; ++i) {
            float excess = 0;
            if (p[i] > h[i] || (p[i] == h[i] && d[i] > 0))
                excess = p[i] - h[i];
            else if (p[i] < -h[i] || (p[i] == -h[i] && d[i] < 0))
                excess = p[i] + h[i];
            else
                continue;
            g += excess * d[i];
            curvature += d[i] * d[i];
        }
        return g;
    };
    float breaks[8];
    int n = 0;
    breaks[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - p0[i]) / d[i];
            if (t > 0 && t < 1) breaks[n++] = t;
        }
    }
    breaks[n++] = 1;
    for (int i = 1; i < n; ++i)  // a handful: insertion order
        for (int j = i; j > 0 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    float t = 1;
    for (int k = 0; k + 1 < n; ++k) {
        float curvature = 0;
        const float g = slope(breaks[k], curvature);
        if (g >= 0) {
            t = breaks[k];
            // A side parallel to a face: the middle of the stretch that lies at the least distance.
            const float flat = 1e-8f * d.length2(), level = 1e-6f * d.length();
            float end = t;
            for (int j = k; j + 1 < n; ++j) {
                float c = 0;
                if (!(slope(breaks[j], c) <= level && c <= flat)) break;
                end = breaks[j + 1];
            }
            t = 0.5f * (t + end);
            break;
        }
        // Falling at the start of this piece: the minimum is inside it unless it still falls at its end.
        if (curvature > 0) {
            const float inside = breaks[k] - g / curvature;
            if (inside <= breaks[k + 1]) {
                t = inside;
                break;
            }
        }
    }
    onSegment = pointAt(t);
    for (int i = 0; i < 3; ++i) onBox[i] = std::clamp(onSegment[i], -h[i], h[i]);
    return (onSegment - onBox).length2() > 0;
}

// The least translation that takes a segment (box-local) out of a box it meets: the separating axes of
// a segment and a box are the box's three axes and the three crosses of the segment with them.
float SegmentBoxDepth(const btVector3& p0, const btVector3& p1, const btVector3& h, btVector3& axisOut) {
    const btVector3 d = p1 - p0;
    float best = BT_LARGE_FLOAT;
    auto test = [&](btVector3 axis) {
        const float length = axis.length();
        if (length < 1e-6f) return;
        axis /= length;
        const float reach = h[0] * std::fabs(axis[0]) + h[1] * std::fabs(axis[1]) + h[2] * std::fabs(axis[2]);
        const float a = p0.dot(axis), b = p1.dot(axis);
        const float lo = std::min(a, b), hi = std::max(a, b);
        if (reach - lo < best) {
            best = reach - lo;
            axisOut = axis;
        }
        if (hi + reach < best) {
            best = hi + reach;
            axisOut = -axis;
        }
    };
    for (int i = 0; i < 3; ++i) {
        btVector3 e(0, 0, 0);
        e[i] = 1;
        test(e);
        test(d.cross(e));
    }
    return best;
}

// A round shape (core segment a-b, radius r) against a box shape in the box's frame: the distance,
// the unit normal out of the box toward the round shape, and the point on the box.
void RoundBox(const Round& round, const btBoxShape& box, const btTransform& frame, Closest& out) {
    const btVector3 h = box.getHalfExtentsWithoutMargin();
    const btVector3 p0 = frame.invXform(round.a), p1 = frame.invXform(round.b);
    btVector3 onSegment, onBox;
    if (SegmentBoxApart(p0, p1, h, onSegment, onBox)) {
        const btVector3 gap = onSegment - onBox;
        const float length = gap.length();
        out.distance = length - round.r;
        out.normal = frame.getBasis() * (gap / length);
        out.point = frame * onBox;
        return;
    }
    btVector3 axis(0, 1, 0);
    const float depth = SegmentBoxDepth(p0, p1, h, axis);
    out.distance = -depth - round.r;
    out.normal = frame.getBasis() * axis;
    // The segment's deepest end, carried out to the box's surface along the axis.
    const btVector3 deep = p0.dot(axis) <= p1.dot(axis) ? p0 : p1;
    out.point = frame * (deep + axis * depth);
}

bool ClosestPoints(const btConvexShape& query, const btTransform& at, const btConvexShape& target,
                   const btTransform& frame, Closest& out) {
    Round a, b;
    const bool roundQuery = RoundOf(query, at, a), roundTarget = RoundOf(target, frame, b);
    if (roundQuery && roundTarget) {
        // Round pairs in closed form: no iterations, and coincident capsules (a character's own)
        // cost no more than any other pair.
        btVector3 ca, cb;
        SegmentSegment(a.a, a.b, b.a, b.b, ca, cb);
        const btVector3 d = ca - cb;
        const float length = d.length();
        out.normal = length > 1e-7f ? d / length : btVector3(0, 0, 0);
        out.distance = length - a.r - b.r;
        out.point = cb + out.normal * b.r;
        return true;
    }
    if (roundQuery && target.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        RoundBox(a, static_cast<const btBoxShape&>(target), frame, out);
        return true;
    }
    if (roundTarget && query.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        Closest flipped;
        RoundBox(b, static_cast<const btBoxShape&>(query), at, flipped);
        out.distance = flipped.distance;
        out.normal = -flipped.normal;
        out.point = flipped.point + flipped.normal * flipped.distance;  // on the round shape's surface
        return true;
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&query, &target, &simplex, &epa);
    btDiscreteCollisionDetectorInterface::ClosestPointInput in;
    in.m_transformA = at;
    in.m_transformB = frame;
    btPointCollector pc;
    gjk.getClosestPoints(in, pc, nullptr);
    if (!pc.m_hasResult) return false;
    out.distance = pc.m_distance;
    out.normal =
        pc.m_normalOnBInWorld.length2() > 0 ? pc.m_normalOnBInWorld.normalized() : btVector3(0, 0, 0);
    out.point = pc.m_pointInWorld;
    return true;
}

// Sweeps `query` from `start` along unit `dir` for up to `length` against one shape. The distance
// along a straight path between two convex shapes is a convex function, so advancing by
// distance / closing speed (Newton from the near side) never passes the contact, and a path that
// stops closing never will. A shape that starts overlapping counts at 0 only when it moves in; a ray
// (`solidStart` false) does not report a shape it starts in or on.
bool CastAgainst(const btConvexShape& query, const btTransform& start, const btVector3& dir, float length,
                 const btConvexShape& target, const btTransform& frame, bool solidStart, RaycastHit& h) {
    float d = 0;
    btTransform at = start;
    for (int i = 0; i < kMaxAdvances; ++i) {
        at.setOrigin(start.getOrigin() + dir * d);
        Closest c;
        if (!ClosestPoints(query, at, target, frame, c)) return false;
        if (i == 0 && c.distance <= 0 && !solidStart) return false;
        if (c.normal.length2() == 0) {
            // Cores that meet: deep inside, so any move goes further in.
            if (!(c.distance < 0)) return false;
            h.normal = FromBt(-dir);
            h.point = FromBt(c.point);
            h.distance = d;
            return true;
        }
        const float closing = -c.normal.dot(dir);
        if (closing <= 1e-6f) return false;  // moving sideways or away: it never gets closer
        h.normal = FromBt(c.normal);
        h.point = FromBt(c.point);
        h.distance = d;
        if (c.distance <= kExactDistance) return true;
        const float advance = c.distance / closing;
        d += advance;
        if (d > length) return false;
        h.distance = d;
        if (advance <= kExactDistance) return true;
    }
    return true;
}

// A ray against a box: slab test in the box's frame, exact face normals. A ray that starts inside or
// on a face going in does not report the box.
bool RayBox(const btBoxShape& box, const btTransform& frame, const btVector3& from, const btVector3& dir,
            float length, RaycastHit& h) {
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btVector3 o = frame.invXform(from);
    const btVector3 d = frame.getBasis().transpose() * dir;
    float enter = 0, exit = length;
    int axis = -1;
    float sign = 0;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-12f) {
            if (std::fabs(o[a]) > half[a]) return false;
            continue;
        }
        float near = (-half[a] - o[a]) / d[a], far = (half[a] - o[a]) / d[a];
        float faceSign = -1;
        if (near > far) {
            std::swap(near, far);
            faceSign = 1;
        }
        if (near > enter) {
            enter = near;
            axis = a;
            sign = faceSign;
        }
        exit = std::min(exit, far);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;  // starts inside or on the surface
    btVector3 normal(0, 0, 0);
    normal[axis] = sign;
    h.distance = enter;
    h.point = FromBt(from + dir * enter);
    h.normal = FromBt((frame.getBasis() * normal).normalized());
    return true;
}

bool RayAgainst(const btConvexShape& shape, const btTransform& frame, const btVector3& from,
                const btVector3& dir, float length, RaycastHit& h) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayBox(static_cast<const btBoxShape&>(shape), frame, from, dir, length, h);
    static const btSphereShape point(0);
    return CastAgainst(point, btTransform(btQuaternion::getIdentity(), from), dir, length, shape, frame,
                       false, h);
}

// The pieces whose bounds the query's bounds (swept along a path, for rays and casts) meet, for the
// exact tests.
struct Candidates final : btBroadphaseRayCallback {
    Candidates(const World& w, int mask, QueryTriggerInteraction q, const Collider* ignore,
               std::vector<const Piece*>& out)
        : w_(w), mask_(mask), q_(q), ignore_(ignore), out_(out) {}

    void Along(const btVector3& from, const btVector3& to) {
        const btVector3 ray = to - from;
        const btVector3 dir = ray.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(ray);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (PieceWanted(w_, proxy, mask_, q_, ignore_)) {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            out_.push_back(static_cast<const Piece*>(object->getUserPointer()));
        }
        return true;
    }

    const World& w_;
    int mask_;
    QueryTriggerInteraction q_;
    const Collider* ignore_;
    std::vector<const Piece*>& out_;
};

}  // namespace

struct QueryRegionAccess {
    // Fills the world's piece scratch with the region's pieces whose bounds meet [lo, hi], when the region
    // serves a query there; false (and the scratch untouched) when the query must walk the tree.
    static bool Fill(const QueryRegion* region, World& w, const btVector3& lo, const btVector3& hi, int mask,
                     QueryTriggerInteraction q, const Collider* ignore) {
        if (!region) return false;
        if (!Serves(*region, w, FromBt(lo), FromBt(hi))) {
            ++region->missed_;
            return false;
        }
        ++region->served_;
        w.pieceScratch.clear();
        for (const QueryRegion::Entry& e : region->entries_) {
            if (e.max.x < lo.x() || e.min.x > hi.x() || e.max.y < lo.y() || e.min.y > hi.y() ||
                e.max.z < lo.z() || e.min.z > hi.z())
                continue;
            const auto* piece = static_cast<const Piece*>(e.piece);
            if (PieceHasWanted(w, piece, mask, q, ignore)) w.pieceScratch.push_back(piece);
        }
        return true;
    }

    static bool Serves(const QueryRegion& r, const World& w, Vector3 min, Vector3 max) {
        if (r.world_ != &w || r.epoch_ != w.Epoch()) return false;
        return min.x >= r.min_.x && min.y >= r.min_.y && min.z >= r.min_.z && max.x <= r.max_.x &&
               max.y <= r.max_.y && max.z <= r.max_.z;
    }

    struct Gatherer final : btBroadphaseAabbCallback {
        explicit Gatherer(std::vector<QueryRegion::Entry>& out) : out_(out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            if (const Piece* piece = PieceOfProxy(proxy))
                out_.push_back({piece, FromBt(proxy->m_aabbMin), FromBt(proxy->m_aabbMax)});
            return true;
        }
        std::vector<QueryRegion::Entry>& out_;
    };

    static void Gather(QueryRegion& region, Vector3 min, Vector3 max) {
        World& w = World::Current();
        w.Sync();
        ++region.gathers_;
        region.entries_.clear();
        // Room for a crowded neighbourhood up front, so warm gatherings do not grow the buffer.
        if (region.entries_.capacity() == 0) region.entries_.reserve(64);
        region.min_ = Vector3::Min(min, max);
        region.max_ = Vector3::Max(min, max);
        region.world_ = &w;
        region.epoch_ = w.Epoch();
        if (!Finite(region.min_) || !Finite(region.max_)) {
            region.world_ = nullptr;
            return;
        }
        Gatherer cb(region.entries_);
        w.Dynamics().getBroadphase()->aabbTest(ToBt(region.min_), ToBt(region.max_), cb);
    }
};

void QueryRegion::Gather(Vector3 min, Vector3 max) {
    QueryRegionAccess::Gather(*this, min, max);
}

void QueryRegion::Clear() {
    entries_.clear();
    world_ = nullptr;
}

bool QueryRegion::Serves(Vector3 min, Vector3 max) const {
    return world_ && QueryRegionAccess::Serves(*this, World::Current(), min, max);
}

namespace {

// Every wanted collider of the candidate pieces along a path, tested exactly by `test`: the pieces whose
// bounds meet the path's swept bounds, from the region when it serves them, else from the broadphase.
template <class Test>
void Collect(World& w, int mask, QueryTriggerInteraction q, const Collider* ignore, const btVector3& from,
             const btVector3& to, const btVector3& boundsMin, const btVector3& boundsMax, Test&& test,
             const QueryRegion* region = nullptr) {
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (!QueryRegionAccess::Fill(region, w, lo + boundsMin, hi + boundsMax, mask, q, ignore)) {
        w.pieceScratch.clear();
        Candidates cb(w, mask, q, ignore, w.pieceScratch);
        cb.Along(from, to);
        w.Dynamics().getBroadphase()->rayTest(from, to, cb, boundsMin, boundsMax);
    }
    for (const Piece* piece : w.pieceScratch)
        for (Collider* c : piece->children) {
            if (c == ignore || !w.Wants(*c, mask, q)) continue;
            const btConvexShape* shape = nullptr;
            btTransform frame;
            if (!TargetOf(w, *c, shape, frame)) continue;
            RaycastHit h;
            if (!test(*shape, frame, h)) continue;
            h.collider = c;
            Keep(w.hitScratch, h);
        }
}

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

int Sweep(const btConvexShape& shape, const btTransform& start, Vector3 direction,
          std::span<RaycastHit> results, float maxDistance, int layerMask, QueryTriggerInteraction q,
          const Collider* ignore, const QueryRegion* region = nullptr) {
    World& w = World::Current();
    w.Sync();
    if (results.empty() || !Finite(direction) || !(maxDistance > 0) || std::isnan(maxDistance)) return 0;
    const float dirLength = direction.Magnitude();
    if (!(dirLength > 1e-6f)) return 0;
    const btVector3 dir = ToBt(direction / dirLength);
    const float length = w.ClampLength(start.getOrigin(), maxDistance) + kCastOvershoot;
    if (!std::isfinite(length) || length <= kCastOvershoot) return 0;
    const btVector3 from = start.getOrigin(), to = from + dir * length;
    // The shape's bounds about its origin: the broadphase tests the bounds swept along the path.
    btVector3 lo, hi;
    shape.getAabb(btTransform(start.getBasis()), lo, hi);
    w.hitScratch.clear();
    Collect(
        w, layerMask, q, ignore, from, to, lo, hi,
        [&](const btConvexShape& target, const btTransform& frame, RaycastHit& h) {
            return CastAgainst(shape, start, dir, length, target, frame, true, h);
        },
        region);
    return Emit(w.hitScratch, results, std::isfinite(maxDistance) ? maxDistance : length);
}

// Bullet's contactTest builds a collision algorithm per pair, and against a body's compound shape
// that allocates on every call: the exact closest points per collider serve instead.
int Overlap(const btConvexShape& shape, const btTransform& frame, std::span<Collider*> results, int layerMask,
            QueryTriggerInteraction q, const Collider* ignore, const QueryRegion* region = nullptr) {
    World& w = World::Current();
    w.Sync();
    if (results.empty()) return 0;
    btVector3 lo, hi;
    shape.getAabb(frame, lo, hi);
    if (!QueryRegionAccess::Fill(region, w, lo, hi, layerMask, q, ignore)) {
        w.pieceScratch.clear();
        Candidates cb(w, layerMask, q, ignore, w.pieceScratch);
        w.Dynamics().getBroadphase()->aabbTest(lo, hi, cb);
    }
    auto& found = w.overlapScratch;
    found.clear();
    for (const Piece* piece : w.pieceScratch)
        for (Collider* c : piece->children) {
            if (c == ignore || !w.Wants(*c, layerMask, q)) continue;
            const btConvexShape* target = nullptr;
            btTransform targetFrame;
            if (!TargetOf(w, *c, target, targetFrame)) continue;
            Closest closest;
            // No answer from GJK means its penetration solver gave up on a deep overlap.
            const float d =
                ClosestPoints(shape, frame, *target, targetFrame, closest) ? closest.distance : -1.0f;
            if (!(d < -kTouchEpsilon)) continue;  // near and touching colliders do not overlap
            if (std::none_of(found.begin(), found.end(), [&](const auto& e) { return e.first == c; }))
                found.emplace_back(c, d);
        }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first->InstanceId() < b.first->InstanceId(); });
    const std::size_t n = std::min(found.size(), results.size());
    for (std::size_t i = 0; i < n; ++i) results[i] = found[i].first;
    return static_cast<int>(n);
}

bool ValidShapeArgs(Vector3 a, Vector3 b, float radius) {
    return Finite(a) && Finite(b) && std::isfinite(radius) && radius > 0;
}

}  // namespace

bool PhysicsDetail::ClosestBetween(const Collider& a, const Collider& b, float& distance,
                                   btVector3& normalOnB, btVector3& pointOnB) {
    World& w = World::Current();
    const btConvexShape *shapeA = nullptr, *shapeB = nullptr;
    btTransform frameA, frameB;
    if (!TargetOf(w, a, shapeA, frameA) || !TargetOf(w, b, shapeB, frameB)) return false;
    Closest c;
    if (!ClosestPoints(*shapeA, frameA, *shapeB, frameB, c)) return false;
    distance = c.distance;
    normalOnB = c.normal;
    pointOnB = c.point;
    return true;
}

// ---------------------------------------------------------------- rays

namespace {

int RaysAgainstWorld(Vector3 origin, Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                     int layerMask, QueryTriggerInteraction query, const Collider* ignore,
                     const QueryRegion* region) {
    World& w = World::Current();
    w.Sync();
    if (results.empty() || !Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return 0;
    const float dirLength = direction.Magnitude();
    if (!(dirLength > 1e-6f)) return 0;
    const btVector3 from = ToBt(origin);
    const float length = w.ClampLength(from, maxDistance) + kCastOvershoot;
    if (!std::isfinite(length) || length <= kCastOvershoot) return 0;
    const btVector3 dir = ToBt(direction / dirLength);
    const btVector3 zero(0, 0, 0);
    w.hitScratch.clear();
    Collect(
        w, layerMask, query, ignore, from, from + dir * length, zero, zero,
        [&](const btConvexShape& target, const btTransform& frame, RaycastHit& h) {
            return RayAgainst(target, frame, from, dir, length, h);
        },
        region);
    return Emit(w.hitScratch, results, std::isfinite(maxDistance) ? maxDistance : length);
}

}  // namespace

int Physics::RaycastNonAlloc(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                             float maxDistance, int layerMask, QueryTriggerInteraction query,
                             const Collider* ignore) {
    return RaysAgainstWorld(origin, direction, results, maxDistance, layerMask, query, ignore, nullptr);
}

int Physics::RaycastNonAlloc(const QueryRegion& region, Vector3 origin, Vector3 direction,
                             std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction query, const Collider* ignore) {
    return RaysAgainstWorld(origin, direction, results, maxDistance, layerMask, query, ignore, &region);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction query, const Collider* ignore) {
    RaycastHit one[1];
    const bool found = RaycastNonAlloc(origin, direction, one, maxDistance, layerMask, query, ignore) > 0;
    hit = found ? one[0] : RaycastHit{};
    return found;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction query, const Collider* ignore) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, query, ignore);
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
    RaycastHit h;
    if (!RayAgainst(*shape, frame, from, ToBt(direction / dirLength), length, h)) return false;
    const float limit = std::isfinite(maxDistance) ? maxDistance : length;
    if (!(h.distance <= limit + Tolerance(limit))) return false;
    h.distance = std::min(h.distance, limit);
    h.collider = const_cast<Collider*>(this);
    hit = h;
    return true;
}

// ---------------------------------------------------------------- casts

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 std::span<RaycastHit> results, float maxDistance, int layerMask,
                                 QueryTriggerInteraction query, const Collider* ignore) {
    if (!ValidShapeArgs(point1, point2, radius)) return 0;
    CapsuleQuery cq(point1, point2, radius);
    return Sweep(*cq.shape, cq.frame, direction, results, maxDistance, layerMask, query, ignore);
}

int Physics::CapsuleCastNonAlloc(const QueryRegion& region, Vector3 point1, Vector3 point2, float radius,
                                 Vector3 direction, std::span<RaycastHit> results, float maxDistance,
                                 int layerMask, QueryTriggerInteraction query, const Collider* ignore) {
    if (!ValidShapeArgs(point1, point2, radius)) return 0;
    CapsuleQuery cq(point1, point2, radius);
    return Sweep(*cq.shape, cq.frame, direction, results, maxDistance, layerMask, query, ignore, &region);
}

bool Physics::CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hit,
                          float maxDistance, int layerMask, QueryTriggerInteraction query,
                          const Collider* ignore) {
    RaycastHit one[1];
    const bool found = CapsuleCastNonAlloc(point1, point2, radius, direction, one, maxDistance, layerMask,
                                           query, ignore) > 0;
    hit = found ? one[0] : RaycastHit{};
    return found;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction query, const Collider* ignore) {
    return CapsuleCastNonAlloc(origin, origin, radius, direction, results, maxDistance, layerMask, query,
                               ignore);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction query, const Collider* ignore) {
    return CapsuleCast(origin, origin, radius, direction, hit, maxDistance, layerMask, query, ignore);
}

// ---------------------------------------------------------------- overlaps

int Physics::OverlapCapsuleNonAlloc(Vector3 point0, Vector3 point1, float radius,
                                    std::span<Collider*> results, int layerMask,
                                    QueryTriggerInteraction query, const Collider* ignore) {
    if (!ValidShapeArgs(point0, point1, radius)) return 0;
    CapsuleQuery cq(point0, point1, radius);
    return Overlap(*cq.shape, cq.frame, results, layerMask, query, ignore);
}

int Physics::OverlapCapsuleNonAlloc(const QueryRegion& region, Vector3 point0, Vector3 point1, float radius,
                                    std::span<Collider*> results, int layerMask,
                                    QueryTriggerInteraction query, const Collider* ignore) {
    if (!ValidShapeArgs(point0, point1, radius)) return 0;
    CapsuleQuery cq(point0, point1, radius);
    return Overlap(*cq.shape, cq.frame, results, layerMask, query, ignore, &region);
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results,
                                   int layerMask, QueryTriggerInteraction query, const Collider* ignore) {
    return OverlapCapsuleNonAlloc(position, position, radius, results, layerMask, query, ignore);
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction query,
                                const Collider* ignore) {
    if (!Finite(center) || !Finite(halfExtents)) return 0;
    const btVector3 half(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z));
    if (!(half.x() > 0 && half.y() > 0 && half.z() > 0)) return 0;
    btBoxShape box(half);
    box.setMargin(0);
    return Overlap(box, ToBt(center, Quaternion::Normalize(orientation)), results, layerMask, query, ignore);
}

bool Physics::CheckCapsule(Vector3 start, Vector3 end, float radius, int layerMask,
                           QueryTriggerInteraction query, const Collider* ignore) {
    Collider* one[1];
    return OverlapCapsuleNonAlloc(start, end, radius, one, layerMask, query, ignore) > 0;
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
    // The facade's own closest points: closed form for round shapes and boxes, and no collision
    // algorithm or manifold made per call as Bullet's pair test does.
    Closest c;
    if (!ClosestPoints(*shapeA, World::ShapeFrame(colliderA, positionA, Quaternion::Normalize(rotationA)),
                       *shapeB, World::ShapeFrame(colliderB, positionB, Quaternion::Normalize(rotationB)), c))
        return false;
    if (!(c.distance < -kTouchEpsilon) || !(c.normal.length2() > 0)) return false;
    direction = FromBt(c.normal.normalized());
    distance = -c.distance;
    return true;
}
Vector3 Physics::ClosestPoint(Vector3 point, const Collider& collider, Vector3 position,
                              Quaternion rotation) {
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
