#pragma once
// Worlds for the motor's tests and benchmarks: a runtime with a real physics world, static boxes and slopes,
// the benchmarks' fields of steps and of boxes, kinematic platforms, characters with a default driver, and
// stepping (frames, or the motor's tick and the physics step by hand).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccMotor.h>
#include <Ketterbol/Kcc/KccMover.h>
#include <Ketterbol/Kcc/KccSystem.h>

namespace Ketterbol::Kcc::Testing {

using Engine::Quaternion;
using Engine::Vector3;

// The default driver: walks at `Move` on stable ground (following its slope), falls under `Gravity`
// otherwise. With `Keep` the motor's velocity is left as the motor made it. With `WrapAt` above 0 it starts
// each tick back inside the square of that half side when it has walked past an edge.
class Walker final : public Engine::Behaviour, public IKccMotor {
public:
    KccMotor* Motor = nullptr;
    Vector3 Move;
    Vector3 Gravity{0, -30, 0};
    bool Keep = false;
    float WrapAt = 0;
    std::vector<std::string>* Log = nullptr;
    std::string Name = "c";
    std::function<void()> OnBefore;
    std::function<void()> OnRotation;
    const Engine::Collider* Ignored = nullptr;
    int DiscreteHits = 0;
    int GroundHits = 0;

    void Awake() override;
    void UpdateRotation(Quaternion&, float) override;
    void UpdateVelocity(Vector3& v, float dt) override;
    void BeforeCharacterUpdate(float) override;
    void PostGroundingUpdate(float) override {}
    void AfterCharacterUpdate(float) override {}
    bool IsColliderValidForCollisions(Engine::Collider& coll) override { return &coll != Ignored; }
    void OnGroundHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override { ++GroundHits; }
    void OnMovementHit(Engine::Collider&, Vector3, Vector3, HitStabilityReport&) override {}
    void ProcessHitStabilityReport(Engine::Collider&, Vector3, Vector3, Vector3, Quaternion,
                                   HitStabilityReport&) override {}
    void OnDiscreteCollisionDetected(Engine::Collider&) override { ++DiscreteHits; }

private:
    void Note(const char* what);
};

// Moves its platform by `Velocity` and turns it by `TurnDegrees` about up, each step.
class PlatformDriver final : public Engine::Behaviour, public IKccMover {
public:
    Vector3 Velocity;
    float TurnDegrees = 0;
    std::vector<std::string>* Log = nullptr;
    KccMover* Mover = nullptr;

    void Awake() override;
    void UpdateMovement(Vector3& goalPosition, Quaternion& goalRotation, float dt) override;
};

struct Character {
    Engine::GameObject* object;
    KccMotor* motor;
    Walker* controller;
};

// The benchmarks' worlds and walk: a 60 x 1 x 60 ground box with its top at y = 0, on its own (Flat), with a
// field of 400 steps 1 x 0.3 x 1 with centres 2 m apart (Steps), or with 400 boxes 1 x 1 x 1 at the same
// places, too high to step on (Boxes); capsules of radius 0.3 and height 1.8, step height 0.35, each
// character walking at 2 m/s in a fixed direction under gravity 9.81 and wrapping at the edges of a 40 m
// square; 50 Hz; 100 warm-up steps, then 1000 timed ones.
namespace Field {

enum Kind { Flat = 0, Steps = 1, Boxes = 2 };

inline constexpr float kDt = 1.0f / 50;
inline constexpr float kSpeed = 2;
inline constexpr float kGravity = 9.81f;
inline constexpr float kRadius = 0.3f;
inline constexpr float kHeight = 1.8f;
inline constexpr float kStepHeight = 0.35f;
inline constexpr float kHalfSquare = 20;
inline constexpr int kWarmUp = 100;
inline constexpr int kTimed = 1000;

struct BoxSpec {
    Vector3 center;
    Vector3 size;
};

// The ground first, then the field's boxes.
std::vector<BoxSpec> Layout(Kind kind);

// The walks: Crossing starts each character between the steps on a heading of its own that crosses them at
// an angle (meeting faces and corners); Rows walks along the rows and columns of the field, through the
// middle of each step it meets (even characters along +x, odd ones along +z), so that every controller that
// climbs the steps walks the same straight line.
enum class Path { Crossing, Rows };
Vector3 StartOf(int k, Path path = Path::Crossing);
Vector3 HeadingOf(int k, Path path = Path::Crossing);

// Back inside the square when past an edge; true when it wrapped.
bool Wrap(Vector3& p, float halfSquare = kHalfSquare);

// Where character k stands after `steps` steps of a straight walk at kSpeed, wrapped into the square, and
// the horizontal distance from there to `at` across the square's edges.
Vector3 StraightEndOf(int k, Path path, int steps);
float PlanarOffset(Vector3 at, Vector3 end);

// Walked distance (wraps left out) and mean height of the capsule's bottom, sampled once per step.
struct PathStats {
    double distance = 0;
    double height = 0;
    int samples = 0;

    void Add(Vector3 before, Vector3 after);
    double Speed() const { return samples ? distance / (samples * kDt) : 0; }
    double MeanHeight() const { return samples ? height / samples : 0; }
};

}  // namespace Field

class KccWorld {
public:
    KccWorld();
    ~KccWorld();
    KccWorld(const KccWorld&) = delete;
    KccWorld& operator=(const KccWorld&) = delete;

    Engine::Runtime& Rt() { return *runtime_; }
    // Starts over with an empty world (for one case of a table).
    void Fresh();

    // A static box; `rotation` turns it about its centre.
    Engine::BoxCollider& Box(Vector3 center, Vector3 size, Quaternion rotation = Quaternion::Identity(),
                             const std::string& name = "box");
    Engine::BoxCollider& Box(Vector3 center, Vector3 size, const std::string& name) {
        return Box(center, size, Quaternion::Identity(), name);
    }
    // A box whose top face is level at `top`, spanning x0..x1 and z0..z1.
    Engine::BoxCollider& Slab(float x0, float x1, float top, float z0 = -20, float z1 = 20, float depth = 1);
    // 40 x 40, its top at `top`.
    Engine::BoxCollider& Floor(float top = 0);
    // A 60 x 60 slope whose top face passes through the origin, rising toward -x by `degrees`.
    Engine::BoxCollider& Slope(float degrees);
    // One of the benchmarks' worlds.
    void BuildField(Field::Kind kind);

    // A character object with its capsule and the default motor (then `configure`d and validated), its
    // origin (capsule bottom) at `position`; no driver.
    KccMotor& AddMotor(Vector3 position, const std::function<void(KccMotor&)>& configure = {});
    // A character with the default driver, placed as if it had been standing: the first probe reaches as
    // deep as a grounded one.
    Character Spawn(Vector3 position, const std::function<void(KccMotor&)>& configure = {});
    // Character k of the benchmarks' walk, standing at its start with the walk's capsule; no driver.
    KccMotor& AddFieldCharacter(int k, Field::Path path = Field::Path::Crossing);
    // The same with the default driver on the walk's heading, speed and gravity.
    Walker& AddFieldWalker(int k, Field::Path path = Field::Path::Crossing);

    // A kinematic box platform with a mover and a driver.
    PlatformDriver& Platform(Vector3 center, Vector3 size, Vector3 velocity = {}, float turnDegrees = 0);

    // Frames holding exactly one physics step each.
    void Step(int count = 1);
    // Both simulations stepped only by hand from now on.
    void ManualSimulation();
    // By hand: the motors' tick, then the engine's physics step.
    static void Simulate(float dt);

private:
    std::unique_ptr<Engine::Runtime> runtime_;
};

}  // namespace Ketterbol::Kcc::Testing
