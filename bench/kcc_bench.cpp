// Cost of one character-motor step per character, for 1, 20 and 100 characters walking on flat ground and on
// a field of steps, side by side with Bullet's own kinematic character controller on the same geometry.
//
// The worlds (Ketterbol.Kcc's testing target, KccWorld.h): a 60 x 1 x 60 ground box with its top at y = 0
// (world 0); the field of steps adds 400 boxes 1 x 0.3 x 1 with centres 2 m apart (world 1); the box field
// 400 boxes 1 x 1 x 1 (world 2). Capsules of radius 0.3 and height 1.8, step height 0.35, each character
// walking at 2 m/s in a fixed direction under gravity 9.81 and wrapping at the edges of a 40 m square; 50 Hz;
// 100 warm-up steps, then 1000 timed ones. On the flat ground and the box field each character crosses the
// world at an angle of its own; on the field of steps both controllers walk the same straight lines along its
// rows and columns, through the middle of every step they meet (Field::Path::Rows). Characters do not collide
// with each other in the peer; ours do the same with solid:0 (the capsule a trigger, which the motor's
// queries skip), and are solid to each other with solid:1.
//
// Counters: us_per_char (the timed cost divided by the characters), allocs_per_step (heap allocations, the
// global operator new and Bullet's allocator, during the timed motor steps and, for the motor, the engine's
// physics step after each, which is not timed), speed (mean horizontal speed reached)
// and height (mean height of the capsule's bottom) to check both walk comparable paths, end_offset (mean
// distance of the end positions from where a straight walk at 2 m/s ends: both at 0 end at the same place);
// for the motor also queries_per_char, sweeps_per_char and gathers_per_char per step, from the motors' step
// counters, and region_served, the share of the motors' queries served from their gathered candidates
// without walking the broadphase tree. The peer's timed step is the whole world step; BM_PeerWorldAlone
// gives the world's own cost, to be taken off.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <Engine/Physics/Physics.h>

#include <Ketterbol/Kcc/Testing/KccWorld.h>

#include "../tests/Ketterbol.Kcc/KccAllocationCounter.h"

namespace {

using namespace Ketterbol::Kcc::Testing::Field;
using Ketterbol::Kcc::KccMotor;
using Ketterbol::Kcc::KccSystem;
using Ketterbol::Kcc::Testing::KccWorld;
using Ketterbol::Kcc::Testing::Vector3;
using Ketterbol::Kcc::Testing::Walker;

// The walk of a world: on the field of steps both controllers walk the same straight lines through the steps.
Path PathOf(int world) {
    return world == Steps ? Path::Rows : Path::Crossing;
}

// Mean horizontal distance of the characters' end positions from where a straight walk at the set speed ends.
template <class EndOf>
double EndOffset(int world, int count, int steps, EndOf endOf) {
    double sum = 0;
    for (int k = 0; k < count; ++k) sum += PlanarOffset(endOf(k), StraightEndOf(k, PathOf(world), steps));
    return count ? sum / count : 0;
}

void Report(benchmark::State& state, double seconds, int characters, uint64_t allocations,
            const PathStats& path) {
    const double steps = double(state.iterations());
    state.counters["us_per_char"] = seconds * 1e6 / (steps * characters);
    state.counters["allocs_per_step"] = double(allocations) / steps;
    state.counters["speed"] = path.Speed();
    state.counters["height"] = path.MeanHeight();
}

// ---------------------------------------------------------------- our motor

void BM_Motor(benchmark::State& state) {
    const int world = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    const bool solid = state.range(2) != 0;
    KccWorld scene;
    scene.BuildField(static_cast<Kind>(world));
    std::vector<KccMotor*> motors;
    for (int k = 0; k < count; ++k) {
        Walker& walker = scene.AddFieldWalker(k, PathOf(world));
        walker.WrapAt = kHalfSquare;
        walker.Motor->SetCapsuleCollisionsActivation(solid);
        motors.push_back(walker.Motor);
    }
    scene.ManualSimulation();
    for (int i = 0; i < kWarmUp; ++i) KccWorld::Simulate(kDt);

    std::vector<Vector3> before(motors.size());
    PathStats path;
    double seconds = 0;
    uint64_t allocations = 0, queries = 0, sweeps = 0, gathers = 0;
    uint64_t served0 = 0, missed0 = 0;
    for (KccMotor* m : motors) {
        served0 += m->Candidates().Served();
        missed0 += m->Candidates().Missed();
    }
    for (auto _ : state) {
        for (size_t k = 0; k < motors.size(); ++k) before[k] = motors[k]->TransientPosition();
        const uint64_t a0 = KccAllocations::count.load(std::memory_order_relaxed);
        const auto t0 = std::chrono::steady_clock::now();
        KccSystem::Simulate(kDt);
        const auto t1 = std::chrono::steady_clock::now();
        Engine::Physics::Simulate(kDt);
        allocations += KccAllocations::count.load(std::memory_order_relaxed) - a0;
        const double elapsed = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        for (size_t k = 0; k < motors.size(); ++k) {
            path.Add(before[k], motors[k]->TransientPosition());
            queries += motors[k]->Counters.queries;
            sweeps += motors[k]->Counters.sweeps;
            gathers += motors[k]->Counters.gathers;
        }
    }
    Report(state, seconds, count, allocations, path);
    state.counters["end_offset"] =
        EndOffset(world, count, kWarmUp + static_cast<int>(state.iterations()),
                  [&](int k) { return motors[static_cast<size_t>(k)]->TransientPosition(); });
    const double perChar = double(state.iterations()) * count;
    state.counters["queries_per_char"] = double(queries) / perChar;
    state.counters["sweeps_per_char"] = double(sweeps) / perChar;
    state.counters["gathers_per_char"] = double(gathers) / perChar;
    uint64_t served = 0, missed = 0;
    for (KccMotor* m : motors) {
        served += m->Candidates().Served();
        missed += m->Candidates().Missed();
    }
    served -= served0;
    missed -= missed0;
    state.counters["region_served"] = served + missed ? double(served) / double(served + missed) : 0.0;
}

// ---------------------------------------------------------------- the peer

// Bullet's controller set up as a fair peer: static geometry as rigid bodies in a dynamics world with a
// ghost-pair callback; a Z capsule, because the controller turns its ghost from +Z to the up vector; up and
// gravity set explicitly (their defaults are +X and 3 x 9.8).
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

    int kind;

    explicit PeerWorld(int worldKind) : kind(worldKind) {
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        world.setGravity(btVector3(0, -kGravity, 0));
        world.setForceUpdateAllAabbs(false);
        for (const BoxSpec& b : Layout(static_cast<Kind>(kind))) {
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
        const Vector3 start = StartOf(k, PathOf(kind));
        btTransform t;
        t.setIdentity();
        t.setOrigin(btVector3(start.x, start.y + kHeight / 2, start.z));
        ghost->setWorldTransform(t);
        ghost->setCollisionShape(&capsule);
        ghost->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        auto controller = std::make_unique<btKinematicCharacterController>(ghost.get(), &capsule, kStepHeight,
                                                                           btVector3(0, 1, 0));
        controller->setUp(btVector3(0, 1, 0));
        controller->setGravity(btVector3(0, -kGravity, 0));
        const Vector3 heading = HeadingOf(k, PathOf(kind)) * (kSpeed * kDt);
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
    const int world = static_cast<int>(state.range(0));
    const int count = static_cast<int>(state.range(1));
    PeerWorld peer(world);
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
    state.counters["end_offset"] = EndOffset(world, count, kWarmUp + static_cast<int>(state.iterations()),
                                             [&](int k) { return peer.Bottom(static_cast<size_t>(k)); });
}

// The peer's world stepping with no characters: its own cost, included in BM_Peer's figures.
void BM_PeerWorldAlone(benchmark::State& state) {
    PeerWorld peer(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUp; ++i) peer.Step();
    for (auto _ : state) peer.Step();
}

// ---------------------------------------------------------------- the facade's queries

// One query of each kind the motor makes, on the field of steps, from a capsule standing 0.01 above the
// ground between the steps: 0 the ground cast (0.1 back, 0.2 down), 1 a short move cast, 2 a ledge ray, 3 an
// overlap; with solid:1 a solid capsule stands where the query starts (left out with the ignore parameter, as
// the motor does, unless ignore:0).
void BM_Query(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const bool solid = state.range(1) != 0;
    const bool ignore = state.range(2) != 0;
    KccWorld scene;
    scene.BuildField(Steps);
    const Vector3 at{-18.4f, 0.01f, -18.0f};  // 0.1 beside a step
    const Vector3 bottom = at + Vector3(0, kRadius, 0), top = at + Vector3(0, kHeight - kRadius, 0);
    Engine::GameObject& self = Engine::GameObject::Create("self");
    self.GetTransform().SetPosition(at + Vector3(0, kHeight / 2, 0));
    auto& capsule = self.AddComponent<Engine::CapsuleCollider>();
    capsule.SetRadius(kRadius);
    capsule.SetHeight(kHeight);
    capsule.SetIsTrigger(!solid);
    const Engine::Collider* skip = ignore ? &capsule : nullptr;
    const auto triggers = Engine::QueryTriggerInteraction::Ignore;
    std::array<Engine::RaycastHit, 16> hits{};
    std::array<Engine::Collider*, 16> found{};
    int results = 0;
    for (auto _ : state) {
        switch (kind) {
            case 0:
                results = Engine::Physics::CapsuleCastNonAlloc(bottom + Vector3(0, 0.1f, 0),
                                                               top + Vector3(0, 0.1f, 0), kRadius, {0, -1, 0},
                                                               hits, 0.2f, ~0, triggers, skip);
                break;
            case 1:
                results = Engine::Physics::CapsuleCastNonAlloc(bottom, top, kRadius, {1, 0, 0}, hits, 0.04f,
                                                               ~0, triggers, skip);
                break;
            case 2:
                results = Engine::Physics::RaycastNonAlloc(at + Vector3(0, 0.02f, 0), {0, -1, 0}, hits, 0.52f,
                                                           ~0, triggers, skip);
                break;
            default:
                results =
                    Engine::Physics::OverlapCapsuleNonAlloc(bottom, top, kRadius, found, ~0, triggers, skip);
        }
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = results;
}

void MotorShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"world", "n", "solid"})->ArgsProduct({{0, 1, 2}, {1, 20, 100}, {0, 1}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

void PeerShapes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"world", "n"})->ArgsProduct({{0, 1, 2}, {1, 20, 100}});
    b->UseManualTime()->Iterations(kTimed)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Motor)->Apply(MotorShapes);
BENCHMARK(BM_Peer)->Apply(PeerShapes);
BENCHMARK(BM_Query)
    ->ArgNames({"query", "solid", "ignore"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({2, 0, 0})
    ->Args({3, 0, 0})
    ->Args({3, 1, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerWorldAlone)
    ->ArgName("world")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(kTimed)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
