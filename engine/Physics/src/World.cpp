/*
 * Keeps a Bullet discrete dynamics world matched to the engine's colliders and rigidbodies. A body
 * and its solid colliders share one piece with a compound shape, while triggers and colliders
 * without a body in the world get a collision object of their own. Setters mostly mark dirty
 * flags, and Sync later turns these into rebuilt pieces through RebuildAll. Step runs that sync,
 * advances Bullet, writes poses back to the transforms and then lets ComputeNotices compare
 * touching pairs with the last step and deliver enters and exits. Bullet objects point back to
 * pieces and pieces to colliders by raw pointer, so a collider must be detached before its shape
 * is replaced or freed.
 */
#include "World.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>

namespace Engine::PhysicsDetail {

namespace {

// Penetration shallower than this counts as touching (the narrow phase is exact to about 2e-6).
constexpr float kTouchEpsilon = 1e-5f;

// The user pointer is read as a Piece without a check. Attach and RebuildPiece set it, so an
// object put into this world by another route must carry a Piece or null there.
Piece* PieceOf(const btCollisionObject* o) {
    return o ? static_cast<Piece*>(o->getUserPointer()) : nullptr;
}

// The collider of a contact side: a body's compound child by index, or a piece's own collider.
const Collider* ContactCollider(const btCollisionObjectWrapper* wrap, int index) {
    const Piece* p = wrap ? PieceOf(wrap->getCollisionObject()) : nullptr;
    if (!p || p->children.empty()) return nullptr;
    // A piece of its own has no compound, so the index says nothing about which collider was hit
    // and is ignored.
    if (p->single) return p->single;
    // An index outside the child list falls back to the first child; for example −1 gives child 0.
    const std::size_t i = index >= 0 && static_cast<std::size_t>(index) < p->children.size()
                              ? static_cast<std::size_t>(index)
                              : 0;
    return p->children[i];
}

// Every piece asks for this callback, so each contact point takes its two colliders' materials.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                      const btCollisionObjectWrapper* w1, int, int index1) {
    // Bullet calls this for objects flagged CF_CUSTOM_MATERIAL_CALLBACK, which Attach sets on
    // solid pieces and RebuildPiece on bodies. A side without a collider takes the default
    // material, so both sides can be combined.
    const Collider* c0 = ContactCollider(w0, index0);
    const Collider* c1 = ContactCollider(w1, index1);
    const PhysicsMaterial& m0 = c0 ? c0->EffectiveMaterial() : PhysicsMaterial::Default();
    const PhysicsMaterial& m1 = c1 ? c1->EffectiveMaterial() : PhysicsMaterial::Default();
    // Replaces the friction Bullet had already combined from the two objects, which knows nothing
    // of the separate materials inside one compound.
    cp.m_combinedFriction =
        PhysicsMaterial::Combine(m0.Friction(), m0.FrictionCombine(), m1.Friction(), m1.FrictionCombine());
    cp.m_combinedRestitution = PhysicsMaterial::Combine(m0.Restitution(), m0.RestitutionCombine(),
                                                        m1.Restitution(), m1.RestitutionCombine());
    return true;
}

// The body a piece belongs to: its own for a body piece, the attached one for a trigger or single
// collider, null for plain scenery. PairFilter compares these so that a trigger on a body does not
// pair with that same body.
Rigidbody* OwnerBody(const Piece& p) {
    return p.body ? p.body : p.attached;
}

// A kinematic body is not dynamic, and neither is a piece that is merely attached to a dynamic
// body, such as its trigger.
bool IsDynamic(const Piece& p) {
    return p.body && !p.body->IsKinematic();
}

// Solid pairs with no dynamic side: no response, and their notices come from the facade's own closest points.
bool Responseless(const Piece* a, const Piece* b) {
    // Triggers are left out on purpose of the test: their pairs stay with Bullet's narrow phase,
    // and ComputeNotices reads their overlaps from manifolds. A missing piece also gives false.
    return a && b && !a->trigger && !b->trigger && !IsDynamic(*a) && !IsDynamic(*b);
}

const Piece* PieceOf(const btBroadphaseProxy* proxy) {
    return PieceOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Bullet's narrow phase only for pairs that need it: a responseless pair would get a collision algorithm
// and a manifold that nothing reads, an allocation each time the count of such pairs reaches a new high.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    // Must use the same test as ComputeNotices, which skips manifolds of these pairs and runs its
    // own closest-point pass over them. If the two tests differed, a pair could be reported twice
    // or not at all.
    if (Responseless(PieceOf(pair.m_pProxy0), PieceOf(pair.m_pProxy1))) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Which pieces the broadphase pairs: matching layers, not parts of one body, and only pairs that
// can produce a response or a notice (static scenery against static scenery never does).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Piece* a = PieceOf(p0);
        const Piece* b = PieceOf(p1);
        if (!a || !b) return false;
        // Testing one direction is enough because SetIgnore keeps the matrix symmetric. The bits
        // are unions over a piece's colliders, so this is a coarse test; ComputeNotices checks the
        // layers again for each pair of colliders.
        if ((a->collidesWith & b->layerBits) == 0) return false;
        Rigidbody* ra = OwnerBody(*a);
        if (ra && ra == OwnerBody(*b)) return false;
        // Reporting pieces include solid capsules without a body, so such a capsule is still
        // paired with static scenery although neither side is dynamic.
        return IsDynamic(*a) || IsDynamic(*b) || a->reports || b->reports;
    }
};

// Gives RebuildPiece the weight of each collider when it splits a body's mass and finds its
// centre. A missing or unrecognised shape counts as zero and so takes no share of the mass.
float Volume(const Collider& c, const btConvexShape* shape) {
    if (!shape) return 0;
    if (auto* s = dynamic_cast<const btSphereShape*>(shape)) {
        const float r = s->getRadius();
        return 4.0f / 3.0f * SIMD_PI * r * r * r;
    }
    if (auto* cap = dynamic_cast<const btCapsuleShape*>(shape)) {
        const float r = cap->getRadius();
        // A cylinder between the hemisphere centres plus one whole sphere. Radius 0.5 and half
        // height 0.5 give π · 0.25 · (1 + 0.667), about 1.31.
        return SIMD_PI * r * r * (2.0f * cap->getHalfHeight() + 4.0f / 3.0f * r);
    }
    if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
        // BuildShape sets the box margin to zero, so these equal the full half extents. The factor
        // 8 turns the product of three halves into the volume.
        const btVector3 h = box->getHalfExtentsWithoutMargin();
        return 8.0f * h.x() * h.y() * h.z();
    }
    (void)c;
    return 0;
}

// Stored normals point toward the collider with the lower id. Flipping for the other side means
// that each receiver sees a normal pointing toward its own collider.
void OrientContact(ContactPoint& cp, Collider* self, Collider* other, bool flip) {
    if (flip) cp.normal = -cp.normal;
    cp.thisCollider = self;
    cp.otherCollider = other;
}

}  // namespace

// Gives the world a fresh epoch after a change. The counter is shared by all worlds in the
// process, so a value cached from one world can't match the epoch of another created later.
void World::Touch() {
    static uint64_t next = 0;
    epoch_ = ++next;
}

World::World(Runtime& runtime) : runtime_(runtime) {
    Touch();
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    // A fixed contact threshold: the relative one drops below a character's skin for small shapes.
    dispatcher_->setDispatcherFlags(dispatcher_->getDispatcherFlags() &
                                    ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    // Both hooks matter: this one keeps responseless pairs out of the narrow phase, and the
    // overlap filter below decides which pairs exist at all.
    dispatcher_->setNearCallback(&NearCallback);
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          config_.get());
    // Bullet then refreshes bounds during a step for active objects only. Sleeping scenery that
    // moves needs updateSingleAabb, which PlaceSinglePiece calls.
    dynamics_->setForceUpdateAllAabbs(false);
    // This hook is one global for the whole process. Each World installs the same function, which
    // finds its data through the contact's own objects, so several worlds can share it.
    gContactAddedCallback = CombineMaterials;
    dynamics_->setGravity(ToBt(gravity));
    filter_ = std::make_unique<PairFilter>();
    // The pair cache keeps a plain pointer, so filter_ has to stay alive as long as pairs can be
    // added.
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Every bit set means that each layer collides with each other layer until SetIgnore clears a
    // pair.
    matrix_.fill(~0u);
    // Query scratch sized for a crowded spot, so the first busy query of a game does not allocate.
    hitScratch.reserve(128);
    overlapScratch.reserve(128);
    pieceScratch.reserve(256);
    receivers_.reserve(32);
    contacts_.reserve(16);
    deliveredContacts_.reserve(16);
}

World::~World() {
    // Objects are torn down before services; anything left is only unhooked here.
    for (Collider* c : colliders_) {
        // Extracting through a collider may take out a whole body piece. The inWorld flag is then
        // false, so neither its other colliders nor the body loop below removes it a second time.
        if (c->state_->piece && c->state_->piece->inWorld) ExtractPiece(*c->state_->piece);
        c->state_->piece = nullptr;
        c->world_ = nullptr;
    }
    for (Rigidbody* rb : bodies_) {
        if (rb->state_->piece && rb->state_->piece->inWorld) ExtractPiece(*rb->state_->piece);
        rb->world_ = nullptr;
    }
}

World& World::Current() {
    return Runtime::Current().Service<World>();
}

void World::OnPhase(RuntimePhase phase) {
    // With autoSimulation off, the fixed phase does nothing and the simulation moves only when
    // Step is called directly.
    if (phase == RuntimePhase::FixedStep && autoSimulation) Step(Time::FixedDeltaTime());
}

// ---------------------------------------------------------------- settings

void World::SetGravity(Vector3 g) {
    // Kept as well as passed to Bullet because RebuildPiece reads it when a body is inserted or
    // changed later.
    gravity = g;
    dynamics_->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_)
        if (btRigidBody* b = rb->state_->piece->Rigid()) {
            // Bullet's world-level setGravity passes over sleeping bodies and those that opt out,
            // so the value is set on each body here. The activation below lets a resting body
            // respond to the new direction.
            b->setGravity(rb->useGravity_ ? ToBt(g) : btVector3(0, 0, 0));
            b->activate(true);
        }
}

// Writes both directions of the layer matrix. Ignoring layers 3 and 5 clears bit 5 in row 3 and
// bit 3 in row 5. Both arguments must lie in 0 to 31, since they are used unmasked as a row and a
// shift count.
void World::SetIgnore(int a, int b, bool ignore) {
    auto set = [&](int row, int col) {
        uint32_t& r = matrix_[static_cast<std::size_t>(row)];
        r = ignore ? (r & ~(1u << col)) : (r | (1u << col));
    };
    set(a, b);
    set(b, a);
    Touch();
    // Existing broadphase pairs were filtered with the old matrix: re-insert every piece.
    for (Collider* c : colliders_)
        if (c->state_->piece) c->state_->piece->framesDirty = true;
    // Nothing is re-inserted here. The flags make the next Sync or Step do it, and insertion is
    // where the layer bits are read from the matrix again.
    for (Rigidbody* rb : bodies_) rb->state_->piece->framesDirty = true;
    structureDirty_ = true;
}

// ---------------------------------------------------------------- shapes

void World::BuildShape(Collider& c) {
    ColliderState& st = *c.state_;
    const Vector3 s = c.GetTransform().LossyScale();
    const Vector3 a{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    // The signed scale is stored, since it is compared with LossyScale and also scales the centre
    // offset. Both it and the cleared flag are set before the early returns, so a flat collider
    // isn't built again until something changes.
    st.builtScale = s;
    st.shapeDirty = false;
    st.shape.reset();
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        const Vector3 size = box->Size();
        const btVector3 half(std::fabs(size.x) * a.x * 0.5f, std::fabs(size.y) * a.y * 0.5f,
                             std::fabs(size.z) * a.z * 0.5f);
        // Written as a negated test so that a NaN size is refused along with zero.
        if (!(half.x() > 0 && half.y() > 0 && half.z() > 0)) return;
        auto shape = std::make_unique<btBoxShape>(half);
        shape->setMargin(0);  // the default margin rounds edges and moves edge normals
        st.shape = std::move(shape);
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere can't become an ellipsoid, so the largest axis wins: radius 0.5 under scale (1,
        // 2, 3) becomes 1.5.
        const float r = std::fabs(sphere->Radius()) * std::max({a.x, a.y, a.z});
        if (!(r > 0)) return;
        st.shape = std::make_unique<btSphereShape>(r);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        const int axis = cap->Direction();
        const float axial = axis == 0 ? a.x : axis == 1 ? a.y : a.z;
        // The radius follows the larger of the two scales across the capsule's axis, while the
        // height follows the scale along it.
        const float across = axis == 0   ? std::max(a.y, a.z)
                             : axis == 1 ? std::max(a.x, a.z)
                                         : std::max(a.x, a.y);
        const float r = std::fabs(cap->Radius()) * across;
        if (!(r > 0)) return;
        // Bullet's height is the distance between the hemisphere centres.
        const float between = std::max(0.0f, std::fabs(cap->Height()) * axial - 2.0f * r);
        // With radius 0.5, height 2 and unit scale, the distance between centres is 1. A height of
        // 0.8 would give −0.2, which is clamped to 0 and leaves a plain sphere.
        if (axis == 0)
            st.shape = std::make_unique<btCapsuleShapeX>(r, between);
        else if (axis == 2)
            st.shape = std::make_unique<btCapsuleShapeZ>(r, between);
        else
            st.shape = std::make_unique<btCapsuleShape>(r, between);
    }
}

// Returns the shape for the current settings and scale, building it on demand. The call may run a
// full Sync, so pointers to other shapes or pieces held across it can go stale. The result is null
// for a collider without volume.
const btConvexShape* World::ShapeOf(const Collider& c) {
    auto& mc = const_cast<Collider&>(c);
    ColliderState& st = *mc.state_;
    if (st.shapeDirty || !(c.GetTransform().LossyScale() == st.builtScale)) {
        if (st.inWorld) {
            // A collider in the world keeps the shape its piece holds until the next sync.
            if (!st.shapeDirty) {
                // The scale has changed but the collider isn't marked yet. Without these two
                // flags, Sync might find nothing to rebuild and the old shape would be returned.
                st.shapeDirty = true;
                structureDirty_ = true;
            }
            // Goes through RebuildAll, which detaches the collider before BuildShape frees the old
            // shape; building it in place would leave Bullet with a dangling pointer.
            Sync();
        } else {
            BuildShape(mc);
        }
    }
    return st.shape.get();
}

// The collider's centre offset as a transform without rotation. The offset is scaled here because
// the poses it is combined with hold position and rotation only: centre (0, 1, 0) at scale 2
// becomes (0, 2, 0).
btTransform World::LocalFrame(const Collider& c, Vector3 lossyScale) {
    Vector3 center;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c))
        center = box->Center();
    else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        center = sphere->Center();
    else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c))
        center = cap->Center();
    return btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(center, lossyScale)));
}

// Uses the live scale, unlike placed pieces, which use builtScale so that their offset agrees with
// the shape they hold.
btTransform World::ShapeFrame(const Collider& c, Vector3 position, Quaternion rotation) {
    return ToBt(position, rotation) * LocalFrame(c, c.GetTransform().LossyScale());
}

// ---------------------------------------------------------------- membership

void World::AddCollider(Collider& c) {
    ColliderState& st = *c.state_;
    if (st.inWorld) return;
    st.inWorld = true;
    Join(&c, nullptr);
    st.shapeDirty = true;
    st.layer = c.GetGameObject().Layer();
    colliders_.push_back(&c);
    c.GetTransform().AddWatcher();
    structureDirty_ = true;
    Touch();
}

// Takes effect at once, unlike adding. Detach must come before the own piece is destroyed, because
// it pulls that piece out of Bullet. Pairs go last, since their exit notices run handlers, which
// then find the collider fully unregistered.
void World::RemoveCollider(Collider& c) {
    ColliderState& st = *c.state_;
    if (!st.inWorld) return;
    Touch();
    Detach(c);
    st.inWorld = false;
    Leave(c);
    st.own.reset();
    colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &c));
    c.GetTransform().RemoveWatcher();
    RemovePairsOf(c);
}

// Outside the world only the shape is marked, and ShapeOf rebuilds it when asked.
void World::ColliderChanged(Collider& c) {
    c.state_->shapeDirty = true;
    if (c.state_->inWorld) structureDirty_ = true;
    Touch();
}

// Registers the body and prepares its piece, but the btRigidBody is made and inserted by
// RebuildPiece during the next sync.
void World::AddBody(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    if (st.inWorld) return;
    st.inWorld = true;
    Join(nullptr, &rb);
    bodies_.push_back(&rb);
    rb.GetTransform().AddWatcher();
    Piece& p = *st.piece;
    p.body = &rb;
    p.children.clear();
    p.framesDirty = true;
    // Solid colliders below re-home into this body at the next sync.
    structureDirty_ = true;
    Touch();
}

void World::RemoveBody(Rigidbody& rb) {
    BodyState& st = *rb.state_;
    if (!st.inWorld) return;
    Piece& p = *st.piece;
    // The velocities outlive the removal: RebuildPiece starts from these saved values when the
    // body comes back, so it resumes its motion unless it is kinematic.
    if (btRigidBody* b = p.Rigid(); b && p.object) {
        st.velocity = FromBt(b->getLinearVelocity());
        st.angularVelocity = FromBt(b->getAngularVelocity());
    }
    // Its colliders leave the body and get pieces of their own at the next sync.
    while (!p.children.empty()) Detach(*p.children.back());
    // Triggers attached to this body have pieces of their own that still name it. Marking them
    // makes RebuildAll attach them again with a current owner.
    for (Collider* c : colliders_)
        if (c->state_->own && c->state_->own->attached == &rb) c->state_->shapeDirty = true;
    if (p.inWorld) ExtractPiece(p);
    st.inWorld = false;
    Leave(rb);
    bodies_.erase(std::find(bodies_.begin(), bodies_.end(), &rb));
    rb.GetTransform().RemoveWatcher();
    structureDirty_ = true;
    Touch();
}

// Settings are not applied here: the whole piece is rebuilt from them at the next sync. Outside
// the world nothing is needed, because AddBody marks the piece anyway.
void World::BodyChanged(Rigidbody& rb) {
    if (!rb.state_->inWorld) return;
    rb.state_->piece->framesDirty = true;
    structureDirty_ = true;
    Touch();
}

// Null means that the collider should have a piece of its own. Triggers go there even under a
// body, because the no-response flag belongs to a whole collision object and can't be set for one
// child of a compound.
Piece* World::DesiredOwner(Collider& c) const {
    if (c.IsTrigger()) return nullptr;
    Rigidbody* rb = c.AttachedRigidbody();
    return (rb && rb->state_->inWorld) ? rb->state_->piece.get() : nullptr;
}

// Takes the collider out of its present piece and leaves it homeless until Attach. Its shape and
// its own piece survive, so the latter can be reused. A collider without a piece is left as it is.
void World::Detach(Collider& c) {
    ColliderState& st = *c.state_;
    Piece* p = st.piece;
    if (!p) return;
    if (p->body) {
        const int i = st.child;
        // Mirror btCompoundShape's swap-with-last removal.
        if (i >= 0 && i < p->compound.getNumChildShapes()) p->compound.removeChildShapeByIndex(i);
        // The last child fills the gap and must learn its new index. Detaching the first of A, B,
        // C leaves C, B, with C at index 0, which has to match the compound's order for contacts
        // to name the right collider.
        if (i >= 0 && i < static_cast<int>(p->children.size())) {
            p->children[static_cast<std::size_t>(i)] = p->children.back();
            p->children.pop_back();
            if (i < static_cast<int>(p->children.size()))
                p->children[static_cast<std::size_t>(i)]->state_->child = i;
        }
        // Mass, centre and inertia still include the collider that left, so the body piece is
        // marked for a rebuild.
        p->framesDirty = true;
    } else if (p->inWorld) {
        ExtractPiece(*p);
    }
    st.piece = nullptr;
    st.child = -1;
}

// Finds a home for a detached collider, either as a child of its body's piece or in a piece of its
// own. The latter is inserted at once, while a body piece waits for RebuildPiece, which RebuildAll
// runs after the collider pass.
void World::Attach(Collider& c) {
    ColliderState& st = *c.state_;
    if (st.shapeDirty) BuildShape(c);
    if (!st.shape) return;  // no volume: not in the broadphase until it has one
    if (Piece* body = DesiredOwner(c)) {
        st.piece = body;
        st.child = static_cast<int>(body->children.size());
        body->children.push_back(&c);
        body->framesDirty = true;  // child frames are set when the body piece is rebuilt
        return;
    }
    // Kept across detaching, so a collider that is attached again reuses the same piece and
    // collision object.
    if (!st.own) {
        st.own = std::make_unique<Piece>();
        st.own->object = std::make_unique<btCollisionObject>();
    }
    Piece& p = *st.own;
    p.single = &c;
    p.children.assign(1, &c);
    p.trigger = c.IsTrigger();
    p.attached = c.AttachedRigidbody();
    // Reporting pieces can pair with static ones and stay awake. An attached trigger or collider
    // has a body that may move it, and a solid capsule reports even without one.
    p.reports = p.attached != nullptr || (!p.trigger && dynamic_cast<CapsuleCollider*>(&c) != nullptr);
    p.object->setCollisionShape(st.shape.get());  // a piece of its own needs no compound
    // These are static to Bullet even when they move, since their pose comes from the transform. A
    // trigger yields contacts without response, so it needs no material callback.
    p.object->setCollisionFlags(
        p.trigger ? (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE)
                  : (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK));
    p.object->setUserPointer(&p);
    st.piece = &p;
    st.child = 0;
    // Placed before insertion so that the broadphase gets correct bounds from the start; inWorld
    // is still false here, which keeps PlaceSinglePiece from updating an object Bullet doesn't
    // hold.
    PlaceSinglePiece(p);
    InsertPiece(p);
}

// Joins the layers of a piece's colliders into one mask and unites their matrix rows. Children on
// layers 2 and 5 give layerBits 4 + 32 = 36. The cached layer is refreshed too, which is what
// CheckLayers compares against.
void World::RefreshLayers(Piece& p) {
    p.layerBits = 0;
    p.collidesWith = 0;
    for (Collider* c : p.children) {
        const int layer = c->GetGameObject().Layer() & 31;
        c->state_->layer = c->GetGameObject().Layer();
        p.layerBits |= 1u << layer;
        p.collidesWith |= matrix_[static_cast<std::size_t>(layer)];
    }
}

void World::InsertPiece(Piece& p) {
    // The masks must be current before the object is added, as PairFilter reads them when pairs
    // are formed.
    RefreshLayers(p);
    if (p.body) {
        // Group and mask are left open with −1, and the choice of pairs rests with PairFilter.
        dynamics_->addRigidBody(p.Rigid(), -1, -1);
    } else {
        dynamics_->addCollisionObject(p.object.get(), -1, -1);
        // Scenery sleeps so its bounds are not refreshed every step; pieces that move or report wake.
        p.object->forceActivationState(p.reports ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
    p.inWorld = true;
    // pairsReserved makes a piece count once in pairingPieces_, and ExtractPiece takes back
    // exactly that count.
    if (p.reports && !p.pairsReserved) {
        p.pairsReserved = true;
        ++pairingPieces_;
        ReservePairs();
    }
}

// Takes the object out of Bullet but keeps it alive for a later InsertPiece. The caller must know
// that the piece is in the world; buffers already reserved are not shrunk.
void World::ExtractPiece(Piece& p) {
    if (p.body)
        dynamics_->removeRigidBody(p.Rigid());
    else
        dynamics_->removeCollisionObject(p.object.get());
    p.inWorld = false;
    if (p.pairsReserved) {
        p.pairsReserved = false;
        --pairingPieces_;
    }
}

// Bullet's pair cache grows (allocates) when a moved piece first overlaps more pieces than the cache
// has ever held, which would happen in the middle of a step's transform sync. Room for kPairsPerPiece
// pairs per pairing piece is made when a piece joins instead. The cache grows its array and hash
// table only as pairs are added, so placeholder pairs are added and taken out again. The notice buffers
// get the same room: touching pairs are broadphase pairs, so they too would otherwise grow in a step
// whenever the crowd touches more pairs at once than ever before.
void World::ReservePairs() {
    constexpr int kPairsPerPiece = 32;
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    // Three pairing pieces ask for 32 · 3 + 64 = 160 pairs.
    const int wanted = kPairsPerPiece * pairingPieces_ + 64;
    const auto pairs = static_cast<std::size_t>(wanted);
    for (auto* list : {&pairs_, &scratchPairs_, &exits_}) list->reserve(pairs);
    ranges_.reserve(pairs);
    enters_.reserve(pairs);
    enterKeys_.reserve(pairs);
    entries_.reserve(2 * pairs);  // a pair has one point from the facade, up to four from a manifold
    const int present = cache->getNumOverlappingPairs();
    // Past this point the pairs present are at most the capacity, which is below wanted, so the
    // number of placeholders below is positive.
    if (cache->getOverlappingPairArray().capacity() >= wanted) return;
    btBroadphaseProxy anchor;
    anchor.m_uniqueId = -1;
    anchor.m_collisionFilterGroup = anchor.m_collisionFilterMask = -1;
    std::vector<btBroadphaseProxy> placeholders(static_cast<std::size_t>(wanted - present));
    int id = -2;
    for (btBroadphaseProxy& p : placeholders) {
        // The cache tells pairs apart by proxy ids, so each placeholder needs a distinct one.
        // Negative ids stay clear of the positive ones that the broadphase hands out.
        p.m_uniqueId = id--;
        p.m_collisionFilterGroup = p.m_collisionFilterMask = -1;
    }
    cache->setOverlapFilterCallback(nullptr);  // ours would refuse proxies without an object
    for (btBroadphaseProxy& p : placeholders) cache->addOverlappingPair(&anchor, &p);
    // The placeholders live on in this function only, so each pair must leave the cache before the
    // vector is destroyed. The capacity stays behind.
    for (btBroadphaseProxy& p : placeholders) cache->removeOverlappingPair(&anchor, &p, dispatcher_.get());
    cache->setOverlapFilterCallback(filter_.get());
}

// Moves a single collider's object to its transform. It is called both before insertion and on
// later moves; bounds are updated only in the second case.
void World::PlaceSinglePiece(Piece& p) {
    const Transform& t = p.single->GetTransform();
    p.object->setWorldTransform(ToBt(t.Position(), t.Rotation()) *
                                LocalFrame(*p.single, p.single->state_->builtScale));
    // Equal current and interpolation poses make this a jump, with no motion for Bullet to infer.
    p.object->setInterpolationWorldTransform(p.object->getWorldTransform());
    if (p.inWorld) {
        dynamics_->updateSingleAabb(p.object.get());
        // Bullet skips a pair when neither side is active, so scenery moved against a sleeping
        // body would otherwise go untested.
        if (p.object->getActivationState() == ISLAND_SLEEPING) p.object->forceActivationState(ACTIVE_TAG);
    }
}

// Rebuilds a body's compound, centre of mass, inertia and flags from its colliders and settings.
void World::RebuildPiece(Piece& p) {
    Rigidbody& rb = *p.body;
    BodyState& st = *rb.state_;
    p.framesDirty = false;
    const Transform& bt = rb.GetTransform();
    const btTransform objectPose = ToBt(bt.Position(), bt.Rotation());
    const btTransform inverse = objectPose.inverse();

    // Collider frames relative to the body's object.
    std::vector<btTransform> frames;
    frames.reserve(p.children.size());
    float totalVolume = 0;
    btVector3 weighted(0, 0, 0);
    for (Collider* c : p.children) {
        const Transform& ct = c->GetTransform();
        // A collider on the body's own object gets an exact identity, free of the rounding that
        // inverse times pose would bring.
        btTransform rel =
            (&ct == &bt) ? btTransform::getIdentity() : inverse * ToBt(ct.Position(), ct.Rotation());
        rel = rel * LocalFrame(*c, c->state_->builtScale);
        frames.push_back(rel);
        const float v = Volume(*c, c->state_->shape.get());
        totalVolume += v;
        weighted += rel.getOrigin() * v;
    }
    // The centre is the volume-weighted mean of the shape centres, unless one was set by hand.
    // Volumes 1 at x = 0 and 3 at x = 4 give x = 12 / 4 = 3. Without volume it falls back to the
    // object's origin.
    if (!st.customCenter)
        st.centerOfMass = totalVolume > 0 ? FromBt(weighted / totalVolume) : Vector3::Zero();
    const btVector3 com = ToBt(st.centerOfMass);

    while (p.compound.getNumChildShapes() > 0) p.compound.removeChildShapeByIndex(0);
    btVector3 inertia(0, 0, 0);
    const float mass = rb.mass_;
    for (std::size_t i = 0; i < p.children.size(); ++i) {
        Collider* c = p.children[i];
        btTransform local = frames[i];
        // Bullet takes a body's origin as its centre of mass, so children are shifted by it.
        // PlaceBody, Step and WriteBack have to convert between this pose and the transform's.
        local.setOrigin(local.getOrigin() - com);
        p.compound.addChildShape(local, c->state_->shape.get());
        c->state_->child = static_cast<int>(i);
        const float v = Volume(*c, c->state_->shape.get());
        // Mass is shared by volume: a mass of 8 over volumes 1 and 3 gives 2 and 6.
        const float m = totalVolume > 0 ? mass * v / totalVolume : 0;
        btVector3 own(0, 0, 0);
        c->state_->shape->calculateLocalInertia(m, own);
        // Diagonal of R·I·Rᵀ plus the parallel-axis term.
        const btMatrix3x3& r = local.getBasis();
        const btVector3 d = local.getOrigin();
        for (int k = 0; k < 3; ++k) {
            float rotated = 0;
            for (int j = 0; j < 3; ++j) rotated += r[k][j] * r[k][j] * own[j];
            // The second term adds m times the squared distance from axis k. For m = 2 and d = (3,
            // 0, 0) that is 0 about x and 18 about y and z. Off-diagonal terms are not kept.
            inertia[k] += rotated + m * (d.length2() - d[k] * d[k]);
        }
    }
    // Covers a body without colliders as well as a zero or NaN component. Bullet would read a zero
    // component as no rotation about that axis.
    if (p.children.empty() || !(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0)) {
        const float unit = mass / 6.0f;  // a unit cube's
        inertia = btVector3(unit, unit, unit);
    }
    st.inertia = FromBt(inertia);

    const bool wasIn = p.inWorld;
    Vector3 velocity = st.velocity, angular = st.angularVelocity;
    if (!p.object) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &p.compound, inertia);
        p.object = std::make_unique<btRigidBody>(info);
        p.object->setUserPointer(&p);
    } else if (wasIn) {
        // The live velocity replaces the saved one, so changing a setting on a moving body doesn't
        // stop it. It is read before the piece is taken out.
        velocity = FromBt(p.Rigid()->getLinearVelocity());
        angular = FromBt(p.Rigid()->getAngularVelocity());
        // Taken out and put back because Bullet decides how to treat a body from its mass and
        // flags when it is added.
        ExtractPiece(p);
    }
    btRigidBody& b = *p.Rigid();
    b.setCollisionShape(&p.compound);
    b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    p.reports = true;  // bodies always take part in notices
    if (rb.isKinematic_) {
        b.setCollisionFlags((b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                            ~btCollisionObject::CF_STATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        // A kinematic body moves by its targets, so it must not fall asleep and drop out of the
        // step.
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() &
                            ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        b.setMassProps(mass, inertia);
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    // Drag d removes the fraction 1 − e^(−d·t) of the velocity over t seconds.
    b.setDamping(1.0f - std::exp(-std::max(0.0f, rb.drag_)),
                 1.0f - std::exp(-std::max(0.0f, rb.angularDrag_)));
    // Without this flag, adding the body to the world or changing the world's gravity would
    // overwrite the zero gravity of a body that opts out.
    b.setFlags(rb.useGravity_ ? (b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY)
                              : (b.getFlags() | BT_DISABLE_WORLD_GRAVITY));
    // The body's pose in Bullet is that of its centre of mass, so the local offset is applied
    // after the object's pose.
    const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), com);
    b.setCenterOfMassTransform(pose);
    b.setInterpolationWorldTransform(pose);
    InsertPiece(p);
    // Set after insertion, because adding a body can assign it the world's gravity.
    b.setGravity(rb.useGravity_ && !rb.isKinematic_ ? ToBt(gravity) : btVector3(0, 0, 0));
    if (rb.isKinematic_) velocity = angular = Vector3::Zero();
    b.setLinearVelocity(ToBt(velocity));
    b.setAngularVelocity(ToBt(angular));
    b.updateInertiaTensor();
}

// Runs in two passes. The first puts colliders into their proper pieces, building shapes and
// marking the bodies they leave or join. The second rebuilds the marked bodies, which needs the
// final child lists and shapes.
void World::RebuildAll() {
    structureDirty_ = false;
    Touch();
    for (Collider* c : colliders_) {
        ColliderState& st = *c->state_;
        Piece* want = DesiredOwner(*c);
        // A collider without volume has no piece, so it is tried again at each rebuild; its shape
        // is not rebuilt unless marked.
        bool needs = st.shapeDirty || st.piece == nullptr;
        // Catches a change of home, such as a solid collider whose body has just joined the world
        // or one that became a trigger.
        if (!needs) needs = want ? st.piece != want : st.piece != st.own.get();
        if (!needs && st.piece == st.own.get() && st.own) {
            // Trigger flag, attachment or layer changes of a piece of its own.
            const Piece& p = *st.own;
            needs = p.trigger != c->IsTrigger() || p.attached != c->AttachedRigidbody() || p.framesDirty;
        }
        if (!needs) continue;
        Detach(*c);
        // Cleared by hand here, since RebuildPiece does this for body pieces only.
        if (st.own) st.own->framesDirty = false;
        Attach(*c);
    }
    for (Rigidbody* rb : bodies_)
        if (rb->state_->piece->framesDirty || !rb->state_->piece->inWorld) RebuildPiece(*rb->state_->piece);
}

// Layers are polled once per step against the value cached by RefreshLayers. A change marks the
// piece, and Step then rebuilds it so that its pairs are filtered anew.
void World::CheckLayers() {
    bool changed = false;
    for (Collider* c : colliders_)
        if (c->state_->layer != c->GetGameObject().Layer() && c->state_->piece) {
            c->state_->piece->framesDirty = true;
            changed = true;
        }
    if (changed) structureDirty_ = true;
}

// ---------------------------------------------------------------- sync

void World::Join(Collider* c, Rigidbody* rb) {
    const Component& comp = c ? static_cast<const Component&>(*c) : *rb;
    members_[comp.GetGameObject().InstanceId()].push_back(Member{c, rb});
}

void World::Leave(const Component& comp) {
    const auto found = members_.find(comp.GetGameObject().InstanceId());
    if (found == members_.end()) return;
    auto& list = found->second;
    std::erase_if(list, [&](const Member& m) {
        // Compared as Component pointers because the argument may be either kind, and a cast can
        // change the address.
        return m.collider ? static_cast<const Component*>(m.collider) == &comp
                          : static_cast<const Component*>(m.body) == &comp;
    });
    if (list.empty()) members_.erase(found);
}

void World::SyncTransform(Transform& t, bool fromStep) {
    // The object's members in the world, kept as they join and leave: no cast over its components for
    // every moved transform in every step.
    const auto found = members_.find(t.GetGameObject().InstanceId());
    if (found == members_.end()) return;
    for (const Member& m : found->second) {
        if (m.body) {
            Rigidbody* rb = m.body;
            // After a step the pose came from Bullet itself, so placing the body again is skipped.
            // Before a step it is an outside move, and the body is teleported with its velocity
            // kept.
            if (rb->state_->inWorld && !fromStep && rb->state_->piece->inWorld)
                PlaceBody(*rb, t.Position(), t.Rotation(), true);
        } else {
            Collider* c = m.collider;
            ColliderState& st = *c->state_;
            if (!st.inWorld) continue;
            // A new scale needs a new shape, not just a new pose, so the collider is left to the
            // next rebuild.
            if (!(t.LossyScale() == st.builtScale)) {
                st.shapeDirty = true;
                structureDirty_ = true;
                continue;
            }
            if (!st.piece) continue;
            // A piece of its own follows its transform even after a step, as with a trigger
            // carried by a moving body. A child of a compound needs work only if its own object
            // moved from outside.
            if (st.piece == st.own.get()) {
                PlaceSinglePiece(*st.piece);
            } else if (!fromStep && &st.piece->body->GetTransform() != &t) {
                st.piece->framesDirty = true;  // moved relative to its body
                structureDirty_ = true;
            }
        }
    }
}

// Brings Bullet up to date with the engine: moved transforms first, then any structural rebuild
// they or earlier calls asked for. References to destroyed transforms resolve to null and are
// skipped.
void World::Sync() {
    changed_.clear();
    runtime_.TakeChangedTransforms(changed_);
    if (!changed_.empty()) Touch();
    for (auto& r : changed_)
        if (Transform* t = r.Get()) SyncTransform(*t, false);
    changed_.clear();
    if (structureDirty_) RebuildAll();
}

// ---------------------------------------------------------------- bodies

void World::PlaceBody(Rigidbody& rb, Vector3 position, Quaternion rotation, bool keepVelocity) {
    Piece& p = *rb.state_->piece;
    btRigidBody* b = p.Rigid();
    // A body not yet inserted needs nothing here, since RebuildPiece reads its transform when it
    // puts it in.
    if (!b || !p.inWorld) return;
    const btTransform pose =
        ToBt(position, rotation) * btTransform(btQuaternion::getIdentity(), ToBt(rb.state_->centerOfMass));
    // The pose given is the object's; Bullet wants that of the centre of mass, hence the local
    // offset.
    b->setCenterOfMassTransform(pose);
    b->setInterpolationWorldTransform(pose);  // a placement, not a move: no velocity from it
    if (!keepVelocity || rb.isKinematic_) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    dynamics_->updateSingleAabb(b);
    b->activate(true);
    Touch();
}

// The inertia is computed again together with the compound at the next sync, not at once.
void World::RefreshInertia(Rigidbody& rb) {
    BodyChanged(rb);
}

// Copies Bullet's poses to the transforms after a step. Sleeping dynamic bodies are skipped, as
// are kinematic ones without a target, because their transforms need no update.
void World::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        Piece& p = *rb->state_->piece;
        btRigidBody* b = p.Rigid();
        if (!b || !p.inWorld) continue;
        if (!rb->isKinematic_) {
            const btVector3 w = b->getAngularVelocity();
            // Shortens the spin to the limit and keeps its axis: (0, 14, 0) with a limit of 7
            // becomes (0, 7, 0). The test against zero protects the division.
            if (w.length() > rb->maxAngularVelocity_ && w.length() > 0)
                b->setAngularVelocity(w * (rb->maxAngularVelocity_ / w.length()));
            if (!b->isActive()) continue;
        } else if (!rb->state_->hasTarget) {
            continue;
        }
        // A target serves one step; the body then stays put until it gets another.
        rb->state_->hasTarget = false;
        // Undoes the centre-of-mass offset in the body's own frame, which gives back the pose of
        // the object.
        const btTransform pose = b->getWorldTransform() *
                                 btTransform(btQuaternion::getIdentity(), -ToBt(rb->state_->centerOfMass));
        Transform& t = rb->GetTransform();
        const Vector3 pos = FromBt(pose.getOrigin());
        const Quaternion rot = FromBt(pose.getRotation());
        if (!(t.Position() == pos) || !(t.Rotation() == rot)) t.SetPositionAndRotation(pos, rot);
    }
}

// Advances the simulation by one step of dt. Zero, negative and NaN values are refused, as is a
// call made while a step is under way. Notices go out after stepping_ is cleared, when the
// transforms already hold the new poses.
void World::Step(float dt) {
    if (!(dt > 0) || stepping_) return;
    stepping_ = true;
    Sync();
    CheckLayers();
    // Sync may already have rebuilt, but CheckLayers can mark more pieces after it.
    if (structureDirty_) RebuildAll();
    for (Rigidbody* rb : bodies_) {
        BodyState& st = *rb->state_;
        btRigidBody* b = st.piece->Rigid();
        if (!b || !st.piece->inWorld || !rb->isKinematic_ || !st.hasTarget) continue;
        // Bullet takes a kinematic body's velocity from its last pose to this one over the step.
        const btTransform target = ToBt(st.targetPosition, st.targetRotation) *
                                   btTransform(btQuaternion::getIdentity(), ToBt(st.centerOfMass));
        b->setWorldTransform(target);
    }
    for (Rigidbody* rb : bodies_) {
        BodyState& st = *rb->state_;
        if (btRigidBody* b = st.piece->Rigid(); b && st.piece->inWorld) {
            // The solver changes velocities on impact, so the values from before the step are
            // kept. DeliverTo derives the relative velocity of a collision from them.
            st.stepVelocity = FromBt(b->getLinearVelocity());
            st.stepAngular = FromBt(b->getAngularVelocity());
            st.stepCenter = FromBt(b->getCenterOfMassPosition());
        }
    }
    // Zero substeps makes Bullet take one step of exactly dt, with no accumulated time and no
    // interpolation.
    dynamics_->stepSimulation(dt, 0, dt);
    WriteBack();
    changed_.clear();
    // Drained here so that the next Sync doesn't take the poses just written for outside moves,
    // which would place the bodies again.
    runtime_.TakeChangedTransforms(changed_);
    for (auto& r : changed_)
        if (Transform* t = r.Get()) SyncTransform(*t, true);
    changed_.clear();
    stepping_ = false;
    Touch();
    ComputeNotices();
}

// ---------------------------------------------------------------- queries support

Collider* World::ColliderOf(const btCollisionObject* object, int childIndex) const {
    const Piece* p = PieceOf(object);
    if (!p || p->children.empty()) return nullptr;
    if (childIndex < 0) childIndex = 0;
    if (childIndex >= static_cast<int>(p->children.size())) return nullptr;
    return p->children[static_cast<std::size_t>(childIndex)];
}

// Query filter by layer and trigger rule. A collider on layer 4 passes if bit 4, value 16, is set
// in the mask. UseGlobal defers to queriesHitTriggers.
bool World::Wants(const Collider& c, int layerMask, QueryTriggerInteraction q) const {
    if ((static_cast<uint32_t>(layerMask) & (1u << (c.GetGameObject().Layer() & 31))) == 0) return false;
    if (c.IsTrigger()) {
        if (q == QueryTriggerInteraction::Ignore) return false;
        if (q == QueryTriggerInteraction::UseGlobal && !queriesHitTriggers) return false;
    }
    return true;
}

// Turns an endless query length into a finite one that still reaches everything in the broadphase:
// the distance to the farthest corner of its bounds plus 1. If that corner is 10 away, the result
// is 11. Finite lengths pass unchanged.
float World::ClampLength(const btVector3& origin, float length) const {
    if (std::isfinite(length)) return length;
    btVector3 lo, hi;
    broadphase_->getBroadphaseAabb(lo, hi);
    if (colliders_.empty()) return 0;
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the high or low side per axis, so the eight passes visit
        // each corner once.
        const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(),
                               (i & 4) ? hi.z() : lo.z());
        far = std::max(far, (corner - origin).length());
    }
    return far + 1.0f;
}

// ---------------------------------------------------------------- notices

void World::RemovePairsOf(Collider& c) {
    const uint64_t id = c.InstanceId();
    std::vector<PairState> gone;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->key.a == id || it->key.b == id) {
            // A pair that was not announced had no enter notice, so it leaves without an exit.
            if (it->announced) gone.push_back(*it);
            it = pairs_.erase(it);
        } else {
            ++it;
        }
    }
    if (!reportRemovalExits) return;
    // Delivered after the loop because a handler may change pairs_, which would break the
    // iteration.
    for (const PairState& pair : gone) Deliver(pair, false, nullptr);
}

// Gathers contact points, groups them into pairs, compares those with the last step and delivers
// the differences. Handlers can call back into the world, so the buffers are moved out of the
// members while in use and returned at the end with their capacity.
void World::ComputeNotices() {
    auto entries = std::exchange(entries_, {});
    entries.clear();
    uint32_t seq = 0;
    // `normalOnB` points from o1's side toward o0's.
    auto add = [&](Collider* c0, Collider* c1, const btVector3& pointOnA, const btVector3& pointOnB,
                   const btVector3& normalOnB, float d, float appliedImpulse) {
        if (!c0 || !c1 || c0 == c1) return;
        const bool trigger = c0->IsTrigger() || c1->IsTrigger();
        // Distances are negative when shapes overlap. A trigger needs real overlap, so −0.000005
        // still counts as touching only and is dropped. Solid colliders count as in contact
        // already when closer than the contact threshold.
        if (trigger ? d >= -kTouchEpsilon : d >= Physics::kContactThreshold) return;
        if (Ignored(c0->GetGameObject().Layer() & 31, c1->GetGameObject().Layer() & 31)) return;
        // Bullet may list the two sides in either order. Sorting by id gives a pair the same key
        // in each step, and the normal is turned to point from b toward a.
        const bool swap = c1->InstanceId() < c0->InstanceId();
        ContactPoint cp;
        cp.point = FromBt((pointOnA + pointOnB) * 0.5f);
        cp.normal = swap ? -FromBt(normalOnB) : FromBt(normalOnB);
        cp.separation = d;
        entries.push_back({PairKey{std::min(c0->InstanceId(), c1->InstanceId()),
                                   std::max(c0->InstanceId(), c1->InstanceId())},
                           swap ? c1 : c0, swap ? c0 : c1, trigger, cp, cp.normal * appliedImpulse, seq++});
    };
    // Solid pairs with no dynamic side have no manifold (NearCallback) or, made before a body turned
    // kinematic, a stale one: they are tested below.
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        // A pair that became responseless may keep an old manifold, and reading it would add
        // outdated points to those found below.
        if (Responseless(PieceOf(m->getBody0()), PieceOf(m->getBody1()))) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            add(ColliderOf(m->getBody0(), pt.m_index0), ColliderOf(m->getBody1(), pt.m_index1),
                pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB, pt.getDistance(),
                pt.getAppliedImpulse());
        }
    }
    // The facade's own closest points for those, collider by collider: no collision algorithm or
    // manifold is made per pair and step.
    btOverlappingPairCache* cache = broadphase_->getOverlappingPairCache();
    const int broadPairs = cache->getNumOverlappingPairs();
    btBroadphasePair* pairArray = broadPairs > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
    for (int i = 0; i < broadPairs; ++i) {
        const Piece* p0 = PieceOf(pairArray[i].m_pProxy0);
        const Piece* p1 = PieceOf(pairArray[i].m_pProxy1);
        if (!Responseless(p0, p1)) continue;
        for (Collider* c0 : p0->children)
            for (Collider* c1 : p1->children) {
                if (c0->IsTrigger() || c1->IsTrigger()) continue;
                float d = 0;
                btVector3 normal, onB;
                if (!ClosestBetween(*c0, *c1, d, normal, onB)) continue;
                // The point on the first collider lies d along the normal from the one on the
                // second. The impulse is zero because Bullet solves nothing for these pairs.
                add(c0, c1, onB + normal * d, onB, normal, d, 0);
            }
    }
    // Sorting by key brings a pair's points together. std::sort isn't stable, so seq keeps them in
    // the order found, which decides the first contact a handler sees.
    std::sort(entries.begin(), entries.end(), [](const NoticeEntry& x, const NoticeEntry& y) {
        return x.key == y.key ? x.seq < y.seq : x.key < y.key;
    });

    // Group into pairs, keeping the points of each.
    scratchPairs_.clear();
    // Runs parallel to scratchPairs_: entry n holds the half-open range of points for new pair n.
    auto ranges = std::exchange(ranges_, {});  // entries of each new pair
    ranges.clear();
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        while (j < entries.size() && entries[j].key == entries[i].key) ++j;
        PairState ps;
        ps.key = entries[i].key;
        ps.a = entries[i].a;
        ps.b = entries[i].b;
        ps.trigger = entries[i].trigger;
        scratchPairs_.push_back(ps);
        ranges.emplace_back(i, j);
        i = j;
    }

    // Diff against the pairs of the last step.
    auto exits = std::exchange(exits_, {});
    auto enters = std::exchange(enters_, {});
    exits.clear();
    enters.clear();
    std::size_t o = 0, n = 0;
    // Merges two lists sorted by key. Old keys 1, 3 and new keys 2, 3 give an exit for 1, an enter
    // for 2 and no notice for 3.
    while (o < pairs_.size() || n < scratchPairs_.size()) {
        if (n == scratchPairs_.size() || (o < pairs_.size() && pairs_[o].key < scratchPairs_[n].key)) {
            if (pairs_[o].announced) exits.push_back(pairs_[o]);
            ++o;
        } else if (o == pairs_.size() || scratchPairs_[n].key < pairs_[o].key) {
            enters.push_back(n++);
        } else {
            // A collider switched between solid and trigger, so the contact ends in its old kind
            // and begins in the new one.
            if (pairs_[o].trigger != scratchPairs_[n].trigger) {
                if (pairs_[o].announced) exits.push_back(pairs_[o]);
                enters.push_back(n);
            } else {
                // Carries the flag over, so that the pair still gets its exit when it ends later.
                scratchPairs_[n].announced = pairs_[o].announced;
            }
            ++o;
            ++n;
        }
    }
    // The new list takes over before any handler runs, so a removal inside a handler edits the
    // current pairs. The exits were copied and stay valid.
    pairs_.swap(scratchPairs_);

    for (const PairState& pair : exits) Deliver(pair, false, nullptr);
    auto enterKeys = std::exchange(enterKeys_, {});
    enterKeys.clear();
    // Keys are copied because handlers may erase from pairs_ and shift the positions. The saved
    // index still fits ranges, which doesn't change during delivery.
    for (std::size_t index : enters) enterKeys.push_back(pairs_[index].key);
    auto contacts = std::exchange(contacts_, {});
    for (std::size_t k = 0; k < enters.size(); ++k) {
        const std::size_t index = enters[k];
        const PairKey key = enterKeys[k];
        // A collider removed by an earlier notice of this step is no longer a pair.
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                   [](const PairState& p, const PairKey& k) { return p.key < k; });
        if (it == pairs_.end() || !(it->key == key)) continue;
        // Set before delivery, so that a collider removed inside the enter handler still produces
        // the matching exit.
        it->announced = true;
        contacts.clear();
        Vector3 impulse;
        for (std::size_t e = ranges[index].first; e < ranges[index].second; ++e) {
            contacts.push_back(entries[e].cp);
            impulse += entries[e].impulse;
        }
        // The sum for all points, directed toward the pair's first collider. DeliverTo reads it
        // and negates it for the other side.
        lastImpulse_ = impulse;
        Deliver(*it, true, &contacts);
    }
    entries_ = std::move(entries);
    ranges_ = std::move(ranges);
    exits_ = std::move(exits);
    enters_ = std::move(enters);
    enterKeys_ = std::move(enterKeys);
    contacts_ = std::move(contacts);
}

// Tells both sides of a pair, the lower id first. The references are tested again between the two
// calls, because the first handlers may have destroyed a collider.
void World::Deliver(const PairState& pair, bool enter, const std::vector<ContactPoint>* contacts) {
    // Copies: a handler may change the pair list.
    Ref<Collider> a = pair.a, b = pair.b;
    const bool trigger = pair.trigger;
    if (!a || !b) return;
    DeliverTo(*a, *b, trigger, enter, contacts, false);
    if (!a || !b) return;
    DeliverTo(*b, *a, trigger, enter, contacts, true);
}

void World::DeliverTo(Collider& self, Collider& other, bool trigger, bool enter,
                      const std::vector<ContactPoint>* contacts, bool flip) {
    Ref<Collider> selfRef = &self, otherRef = &other;
    // Receivers are collected as references before any handler runs, so components added or
    // destroyed meanwhile don't disturb the loop. Components on the body's object are included
    // when that is a different object.
    auto receivers = std::exchange(receivers_, {});
    receivers.clear();
    GameObject& own = self.GetGameObject();
    for (const auto& c : own.Components()) receivers.emplace_back(c.get());
    Rigidbody* body = self.AttachedRigidbody();
    if (body && &body->GetGameObject() != &own)
        for (const auto& c : body->GetGameObject().Components()) receivers.emplace_back(c.get());

    Collision collision;
    if (!trigger) {
        collision.collider = &other;
        collision.rigidbody = other.AttachedRigidbody();
        collision.gameObject = &other.GetGameObject();
        if (contacts) {
            collision.contacts = std::exchange(deliveredContacts_, {});
            collision.contacts.assign(contacts->begin(), contacts->end());
            for (ContactPoint& cp : collision.contacts) OrientContact(cp, &self, &other, flip);
            collision.impulse = flip ? -lastImpulse_ : lastImpulse_;
        }
        // An exit has no contacts, so the collider's own position stands in as the place where
        // velocities are measured.
        const Vector3 at =
            collision.contacts.empty() ? self.GetTransform().Position() : collision.contacts[0].point;
        auto before = [&](const Rigidbody* rb) {
            if (!rb) return Vector3::Zero();
            const BodyState& st = *rb->state_;
            // Velocity of a point on a turning body: spin (0, 0, 2) at an offset of (1, 0, 0) adds
            // (0, 2, 0). A side without a body counts as still.
            return st.stepVelocity + Vector3::Cross(st.stepAngular, at - st.stepCenter);
        };
        collision.relativeVelocity = before(body) - before(collision.rigidbody);
    }
    for (auto& r : receivers) {
        Component* c = r.Get();
        // Checked for each receiver, since an earlier one may have disabled or destroyed it or
        // either collider.
        if (!c || !c->IsActiveAndEnabled() || !selfRef || !otherRef) continue;
        // An enter whose pair a handler has just ended goes no further.
        if (enter && (!self.state_->inWorld || !other.state_->inWorld)) break;
        // An exception from one handler is logged and the remaining receivers still get their
        // notice. It also keeps the buffers from being lost before they are handed back below.
        try {
            if (trigger) {
                if (enter)
                    ComponentAccess::TriggerEnter(*c, other);
                else
                    ComponentAccess::TriggerExit(*c, other);
            } else {
                if (enter)
                    ComponentAccess::CollisionEnter(*c, collision);
                else
                    ComponentAccess::CollisionExit(*c, collision);
            }
        } catch (...) {
            Log::Exception(std::current_exception(), "physics notice");
        }
    }
    receivers_ = std::move(receivers);
    // Keeps the larger buffer, since a nested delivery may have left one of its own here.
    if (collision.contacts.capacity() > deliveredContacts_.capacity())
        deliveredContacts_ = std::move(collision.contacts);
}

}  // namespace Engine::PhysicsDetail
