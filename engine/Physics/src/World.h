#pragma once
// The physics world of one runtime: Bullet objects behind the engine's colliders and bodies.
//
// Every collider in the world belongs to one Piece, a Bullet collision object with a compound shape:
// a solid collider attached to an enabled Rigidbody is a child of that body's piece; every other
// collider (triggers included) has a piece of its own that follows its transform.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Collision.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Physics/Rigidbody.h>

namespace Engine::PhysicsDetail {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

struct Piece {
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a body's piece
    btCompoundShape compound{false, 0};
    std::vector<Collider*> children;
    Rigidbody* body = nullptr;      // owner body, or null
    Collider* single = nullptr;     // owner collider of a piece of its own
    Rigidbody* attached = nullptr;  // a trigger's attached body (pairs within one body are skipped)
    uint32_t layerBits = 0;         // layers of its colliders
    uint32_t collidesWith = 0;      // union of the matrix rows of those layers
    bool trigger = false;
    bool reports = false;  // takes part in notices even without a dynamic partner
    bool inWorld = false;
    bool framesDirty = false;    // a body's children moved relative to it
    bool pairsReserved = false;  // counted in the broadphase pair cache's reserve
    btRigidBody* Rigid() const { return body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

// The collider's shape at its current scale, rebuilt when a dimension or the scale changes.
struct ColliderState {
    std::unique_ptr<btConvexShape> shape;  // null while the shape has no volume
    Vector3 builtScale{0, 0, 0};
    bool shapeDirty = true;
    Piece* piece = nullptr;
    int child = -1;
    bool inWorld = false;
    int layer = 0;               // the object's layer when last seen by the step
    std::unique_ptr<Piece> own;  // its own piece, when it is not part of a body

    static const ColliderState& Of(const Collider& c) { return *c.state_; }
};

struct BodyState {
    std::unique_ptr<Piece> piece;
    Vector3 centerOfMass;  // local
    bool customCenter = false;
    Vector3 inertia{1, 1, 1};  // principal moments about the centre, local axes
    bool hasTarget = false;    // a MovePosition/MoveRotation waiting for the next step
    Vector3 targetPosition;
    Quaternion targetRotation;
    // Kept while the body is not in the world.
    Vector3 velocity;
    Vector3 angularVelocity;
    // Velocities and centre as the last step began, for the relative velocity of contacts.
    Vector3 stepVelocity, stepAngular, stepCenter;
    bool inWorld = false;

    // The Bullet body when the rigid body is simulated now, with pending changes applied first.
    static btRigidBody* Live(const Rigidbody& rb);
};

struct PairKey {
    uint64_t a = 0, b = 0;  // collider ids, a < b
    friend bool operator==(const PairKey&, const PairKey&) = default;
    friend bool operator<(const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }
};

// One contact point of a pair seen in a step, oriented for its lower-id collider `a`.
struct NoticeEntry {
    PairKey key;
    Collider* a;
    Collider* b;
    bool trigger;
    ContactPoint cp;
    Vector3 impulse;
    uint32_t seq;
};

// Closest points of two colliders at their poses in the world: the distance (negative when they
// overlap), the unit normal out of `b` toward `a` and the point on `b`. False when either has no shape.
bool ClosestBetween(const Collider& a, const Collider& b, float& distance, btVector3& normalOnB,
                    btVector3& pointOnB);

struct PairState {
    PairKey key;
    Ref<Collider> a, b;  // a has the lower id
    bool trigger = false;
    bool announced = false;  // its enter notice went out
};

class World final : public RuntimeService {
public:
    explicit World(Runtime& runtime);
    ~World() override;

    static World& Current();

    void OnPhase(RuntimePhase phase) override;
    int Priority() const override { return -100; }

    // ---- membership
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);  // shape, trigger flag
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodyChanged(Rigidbody& rb);  // kinematic flag, mass, centre, gravity, drag

    // ---- sync and step
    void Sync();
    void Step(float dt);

    // ---- settings
    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    bool autoSimulation = true;
    void SetGravity(Vector3 g);
    void SetIgnore(int a, int b, bool ignore);
    bool Ignored(int a, int b) const { return (matrix_[static_cast<std::size_t>(a)] & (1u << b)) == 0; }
    uint32_t Row(int layer) const { return matrix_[static_cast<std::size_t>(layer)]; }

    // ---- shapes and poses
    // The collider's Bullet shape at its transform's scale (null when it has no volume).
    const btConvexShape* ShapeOf(const Collider& c);
    // The shape's frame (centre and axis) relative to the collider's transform, scaled.
    static btTransform LocalFrame(const Collider& c, Vector3 lossyScale);
    // World frame of the collider's shape when its transform is at (position, rotation).
    static btTransform ShapeFrame(const Collider& c, Vector3 position, Quaternion rotation);

    btDiscreteDynamicsWorld& Dynamics() { return *dynamics_; }
    // Changes with every change of what the broadphase holds or where (membership, shapes, poses, a step);
    // unique across worlds, so a query region gathered in one state serves only that state.
    uint64_t Epoch() const { return epoch_; }
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    bool Wants(const Collider& c, int layerMask, QueryTriggerInteraction q) const;
    // Longest useful query length from `origin` (the world's bounds plus a margin).
    float ClampLength(const btVector3& origin, float length) const;

    // Query scratch, reused so queries do not allocate once warm.
    std::vector<RaycastHit> hitScratch;
    std::vector<std::pair<Collider*, float>> overlapScratch;
    std::vector<const Piece*> pieceScratch;

    bool reportRemovalExits = true;

    // ---- rigid body access for Rigidbody's methods
    void PlaceBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool keepVelocity);
    void RefreshInertia(Rigidbody& rb);

private:
    void BuildShape(Collider& c);
    void Attach(Collider& c);
    void Detach(Collider& c);
    void RebuildPiece(Piece& p);
    void InsertPiece(Piece& p);
    void ExtractPiece(Piece& p);
    void RebuildAll();
    void SyncTransform(Transform& t, bool fromStep);
    void Join(Collider* c, Rigidbody* rb);
    void Leave(const Component& comp);
    void PlaceSinglePiece(Piece& p);
    void WriteBack();
    void ComputeNotices();
    void Deliver(const PairState& pair, bool enter, const std::vector<ContactPoint>* contacts);
    void DeliverTo(Collider& self, Collider& other, bool trigger, bool enter,
                   const std::vector<ContactPoint>* contacts, bool flip);
    Piece* DesiredOwner(Collider& c) const;
    void RemovePairsOf(Collider& c);
    void RefreshLayers(Piece& p);
    void ReservePairs();
    void CheckLayers();

    Runtime& runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<Collider*> colliders_;  // in the world, in join order
    struct Member {
        Collider* collider;
        Rigidbody* body;
    };
    std::unordered_map<uint64_t, std::vector<Member>> members_;  // by object id, in join order
    std::vector<Rigidbody*> bodies_;
    std::array<uint32_t, 32> matrix_{};
    bool structureDirty_ = false;
    std::vector<Ref<Transform>> changed_;
    std::vector<PairState> pairs_;  // touching now, sorted by key
    std::vector<PairState> scratchPairs_;
    // Notice buffers kept across steps so a warm step allocates nothing; each is taken while in use, so a
    // handler that steps the world again gets fresh ones instead of clobbering them.
    std::vector<NoticeEntry> entries_;
    std::vector<std::pair<std::size_t, std::size_t>> ranges_;
    std::vector<PairState> exits_;
    std::vector<std::size_t> enters_;
    std::vector<PairKey> enterKeys_;
    std::vector<ContactPoint> contacts_;
    std::vector<Ref<Component>> receivers_;
    std::vector<ContactPoint> deliveredContacts_;
    Vector3 lastImpulse_;  // of the pair being announced, oriented for its lower-id collider
    void Touch();
    uint64_t epoch_ = 0;
    bool stepping_ = false;
    int pairingPieces_ = 0;  // pieces that pair with scenery (bodies, solid capsules)
};

}  // namespace Engine::PhysicsDetail
