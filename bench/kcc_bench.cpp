// Cost of one character-motor step per character, for 1, 20 and 100 characters walking on flat ground and on a
// field of steps, side by side with Bullet's own kinematic character controller on the same geometry.
//
// The world: a 60 x 1 x 60 ground box with its top at y = 0; the field of steps adds 400 boxes 1 x 0.3 x 1 with
// centres 2 m apart. Capsules of radius 0.3 and height 1.8, step height 0.35, each character walking at 2 m/s in
// a fixed direction under gravity 9.81 and wrapping at the edges of a 40 m square; 50 Hz; 100 warm-up steps, then
// 1000 timed ones. Characters do not collide with each other in the peer; ours do the same with solid:0 (the
// capsule a trigger, which the motor's queries skip), and are solid to each other with solid:1.
//
// Counters: us_per_char (the timed cost divided by the characters), allocs_per_step (heap allocations, the global
// operator new and Bullet's allocator, during the timed steps), speed (mean horizontal speed reached) and height
// (mean height of the capsule's bottom) to check both walk comparable paths. The peer's timed step is the whole
// world step; BM_PeerWorldAlone gives the world's own cost, to be taken off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccSystem.h>

#include "../tests/Ketterbol.Kcc/KccAllocationCounter.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;
using Ketterbol::Kcc::IKccMotor;
using Ketterbol::Kcc::KccMotor;
using Ketterbol::Kcc::KccSystem;

constexpr float kDt = 1.0f / 50;
constexpr float kSpeed = 2;
constexpr float kGravity = 9.81f;
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;
constexpr float kStepHeight = 0.35f;
constexpr float kHalfSquare = 20;
constexpr int kWarmUp = 100;
constexpr int kTimed = 1000;

struct Box {
    Vector3 center;
    Vector3 size;
};

std::vector<Box> World(bool steps) {
    std::vector<Box> boxes{{{0, -0.5f, 0}, {60, 1, 60}}};
    if (steps)
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) boxes.push_back({{-19.0f + 2 * i, 0.15f, -19.0f + 2 * j}, {1, 0.3f, 1}});
    return boxes;
}

// Start points between the steps and headings that cross them.
Vector3 StartOf(int k) { return {-18.0f + 4 * (k % 10), 0.01f, -18.0f + 4 * ((k / 10) % 10)}; }
Vector3 HeadingOf(int k) { return Quaternion::Euler(0, 37.0f + 17.0f * k, 0) * Vector3(0, 0, 1); }

// Back inside the square when past an edge; true when it wrapped.
bool Wrap(Vector3& p) {
    bool wrapped = false;
    for (float* c : {&p.x, &p.z})
        if (std::fabs(*c) > kHalfSquare) {
            *c -= std::copysign(2 * kHalfSquare, *c);
            wrapped = true;
        }
    return wrapped;
}

struct PathStats {
    double distance = 0;
    double height = 0;
    int samples = 0;

    void Add(Vector3 before, Vector3 after) {
        const Vector3 d = after - before;
        const double planar = std::sqrt(double(d.x) * d.x + double(d.z) * d.z);
        if (planar < 1) distance += planar;  // a wrap is not walking
        height += after.y;
        ++samples;
    }
};

void Report(benchmark::State& state, double seconds, int characters, uint64_t allocations, const PathStats& path) {
    const double steps = double(state.iterations());
    state.counters["us_per_char"] = seconds * 1e6 / (steps * characters);
    state.counters["allocs_per_step"] = double(allocations) / steps;
    state.counters["speed"] = path.samples ? path.distance / (path.samples * kDt) : 0;
    state.counters["height"] = path.samples ? path.height / path.samples : 0;
}

// ---------------------------------------------------------------- our motor

class Walker final : public Engine::Behaviour, public IKccMotor {
public:
    KccMotor* Motor = nullptr;
    Vector3 Heading;

    void Awake() override {
        Motor = GetComponent<KccMotor>();
        Motor->CharacterController = this;
    }
    void BeforeCharacterUpdate(float) override {
        Vector3 p = Motor->GetTransform().Position();
        if (Wrap(p)) Motor->SetPosition(p);
    }
    void UpdateVelocity(Vector3& v, float dt) override {
        const Vector3 move = Heading * kSpeed;
        if (Motor->GroundingStatus.IsStableOnGround)
            v = Motor->GetDirectionTangentToSurface(move, Motor->GroundingStatus.GroundNormal) * kSpeed;
        else
            v = Vector3(move.x, v.y - kGravity * dt, move.z);
    }
    void UpdateRotation(Quaternion&, float) override {}
    void PostGroundingUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(Engine::Collider&) override { return true; }
    void OnGroundHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) override {}
    void OnMovementHit(Engine::Collider&, Vector3, Vector3, Ketterbol::Kcc::HitStabilityReport&) override {}
    void ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                   Ketterbol::Kcc::HitStabilityReport&) override {}
    void OnDiscreteCollisionDetected(Engine::Collider&) override {}
};

void BM_Motor(benchmark::State& state) {
    const bool steps = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    const bool solid = state.range(2) != 0;
    Engine::Runtime rt;
    for (const Box& b : World(steps)) {
        Engine::GameObject& go = Engine::GameObject::Create("box");
        go.GetTransform().SetPosition(b.center);
        go.AddComponent<Engine::BoxCollider>().SetSize(b.size);
    }
    std::vector<KccMotor*> motors;
    for (int k = 0; k < count; ++k) {
        Engine::GameObject& go = Engine::GameObject::Create("walker");
        go.GetTransform().SetPosition(StartOf(k));
        go.AddComponent<Engine::CapsuleCollider>();
        KccMotor& motor = go.AddComponent<KccMotor>();
        motor.CapsuleRadius = kRadius;
        motor.CapsuleHeight = kHeight;
        motor.CapsuleYOffset = kHeight / 2;
        motor.MaxStepHeight = kStepHeight;
        motor.ValidateData();
        motor.SetCapsuleCollisionsActivation(solid);
        go.AddComponent<Walker>().Heading = HeadingOf(k);
        motor.LastMovementIterationFoundAnyGround = true;
        motors.push_back(&motor);
    }
    KccSystem::Settings()->AutoSimulation = false;
    for (int i = 0; i < kWarmUp; ++i) KccSystem::Simulate(kDt);

    std::vector<Vector3> before(motors.size());
    PathStats path;
    double seconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < motors.size(); ++k) before[k] = motors[k]->TransientPosition();
        const uint64_t a0 = KccAllocations::count.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        KccSystem::Simulate(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        allocations += KccAllocations::count.load(std::memory_order_relaxed) - a0;
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (size_t k = 0; k < motors.size(); ++k) path.Add(before[k], motors[k]->TransientPosition());
    }
    Report(state, seconds, count, allocations, path);
}

// ---------------------------------------------------------------- the peer

// Bullet's controller set up as a fair peer: static geometry as rigid bodies in a dynamics world with a ghost-pair
// callback; a Z capsule, because the controller turns its ghost from +Z to the up vector; up and gravity set
// explicitly (their defaults are +X and 3 x 9.8).
struct PeerWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btGhostPairCallback ghostPairs;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    btCapsuleShapeZ capsule{kRadius, kHeight - 2 * kRadius};
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;

    explicit PeerWorld(bool steps) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0, -kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        for (const Box& b : World(steps)) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setOrigin(btVector3(b.center.x, b.center.y, b.center.z));
            statics.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(statics.back().get());
        }
    }
    ~PeerWorld() {
        for (auto& c : controllers) world.removeAction(c.get());
        for (auto& g : ghosts) world.removeCollisionObject(g.get());
        for (auto& s : statics) world.removeRigidBody(s.get());
    }

    void AddCharacter(int k) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        const Vector3 start = StartOf(k);
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(start.x, start.y + kHeight / 2, start.z));
        ghost->setWorldTransform(t);
        ghost->setCollisionShape(&capsule);
        ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        auto controller =
            std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, kStepHeight, btVector3(0, 1, 0));
        controller->setUp(btVector3(0, 1, 0));
        controller->setGravity(btVector3(0, -kGravity, 0));
        const Vector3 heading = HeadingOf(k) * (kSpeed * kDt);
        controller->setWalkDirection(btVector3(heading.x, heading.y, heading.z));
        // Not against other characters, as in the peer figures.
        world.addCollisionObject(ghost.get(), btBroadphaseProxy::CharacterFilter,
                                 btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        world.addAction(controller.get());
        ghosts.push_back(std::move(ghost));
        controllers.push_back(std::move(controller));
    }

    // The capsule's bottom point.
    Vector3 Bottom(size_t k) const {
        const btVector3& o = ghosts[k]->getWorldTransform().getOrigin();
        return {o.x(), o.y() - kHeight / 2, o.z()};
    }

    // Teleports keep the ghost's rotation (warp would reset it).
    void WrapAll() {
        for (auto& ghost : ghosts) {
            btTransform t = ghost->getWorldTransform();
            Vector3 p(t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z());
            if (!Wrap(p)) continue;
            t.setOrigin(btVector3(p.x, p.y, p.z));
            ghost->setWorldTransform(t);
        }
    }

    void Step() { world.stepSimulation(kDt, 0); }
};

void BM_Peer(benchmark::State& state) {
    const bool steps = state.range(0) != 0;
    const int count = static_cast<int>(state.range(1));
    PeerWorld peer(steps);
    for (int k = 0; k < count; ++k) peer.AddCharacter(k);
    for (int i = 0; i < kWarmUp; ++i) {
        peer.WrapAll();
        peer.Step();
    }

    std::vector<Vector3> before(static_cast<size_t>(count));
    PathStats path;
    double seconds = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        peer.WrapAll();
        for (size_t k = 0; k < before.size(); ++k) before[k] = peer.Bottom(k);
        const uint64_t a0 = KccAllocations::count.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        peer.Step();
        const auto t1 = std::chrono::steady_clock::now();
        allocations += KccAllocations::count.load(std::memory_order_relaxed) - a0;
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (size_t k = 0; k < before.size(); ++k) path.Add(before[k], peer.Bottom(k));
    }
    Report(state, seconds, count, allocations, path);
}

// The peer's world stepping with no characters: its own cost, included in BM_Peer's figures.
void BM_PeerWorldAlone(benchmark::State& state) {
    PeerWorld peer(state.range(0) != 0);
    for (int i = 0; i < kWarmUp; ++i) peer.Step();
    for (auto _ : state) peer.Step();
}

void MotorShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"steps", "n", "solid"})->ArgsProduct({{0, 1}, {1, 20, 100}, {0, 1}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

void PeerShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"steps", "n"})->ArgsProduct({{0, 1}, {1, 20, 100}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Motor)->Apply(MotorShapes);
BENCHMARK(BM_Peer)->Apply(PeerShapes);
BENCHMARK(BM_PeerWorldAlone)->ArgName("steps")->Arg(0)->Arg(1)->Iterations(kTimed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
