/*
 * Builds and steps small physics worlds in which motors and platforms can be run and measured.
 * Static geometry goes through Box, and characters through AddMotor. A driver looks up its motor
 * or mover in Awake and installs itself there as the controller, so that component must be on the
 * object before the driver is added. The Field functions depend on their arguments alone, so the
 * expected end of a straight walk can be computed without running one.
 */
#include <Ketterbol/Kcc/Testing/KccWorld.h>

#include <cmath>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Physics/Rigidbody.h>

#include <Ketterbol/Kcc/KccSystem.h>

namespace Ketterbol::Kcc::Testing {

void Walker::Awake() {
    Motor = GetComponent<KccMotor>();
    Motor->CharacterController = this;
}

void Walker::UpdateRotation(Quaternion&, float) {
    Note("phase2");
    if (OnRotation) OnRotation();
}

// On the ground only the direction comes from the slope, and the length of Move is put back, so a
// walk at 2 m/s stays at 2 m/s along an incline. In the air Move sets the horizontal part while
// the vertical speed builds up: gravity of -30 adds -0.6 in a step of 0.02 s.
void Walker::UpdateVelocity(Vector3& v, float dt) {
    if (Keep) return;
    if (Motor->GroundingStatus.IsStableOnGround) {
        v = Motor->GetDirectionTangentToSurface(Move, Motor->GroundingStatus.GroundNormal) * Move.Magnitude();
    } else {
        v = Vector3(Move.x, v.y, Move.z) + Gravity * dt;
    }
}

void Walker::BeforeCharacterUpdate(float) {
    Note("phase1");
    // Wrapping comes before OnBefore, so the callback already sees the wrapped position.
    if (WrapAt > 0) {
        Vector3 p = Motor->GetTransform().Position();
        if (Field::Wrap(p, WrapAt)) Motor->SetPosition(p);
    }
    if (OnBefore) OnBefore();
}

void Walker::Note(const char* what) {
    if (Log) Log->push_back(Name + " " + what);
}

void PlatformDriver::Awake() {
    Mover = GetComponent<KccMover>();
    Mover->MoverController = this;
}

// Goals build on the mover's simulated pose, not on the transform, which may show an interpolated
// one. Velocity is scaled by dt but the turn is per step: 1 degree at 50 Hz is 50 degrees a
// second.
void PlatformDriver::UpdateMovement(Vector3& goalPosition, Quaternion& goalRotation, float dt) {
    if (Log) Log->push_back("mover");
    goalPosition = Mover->TransientPosition() + Velocity * dt;
    goalRotation = Quaternion::Euler(0, TurnDegrees, 0) * Mover->TransientRotation();
}

namespace Field {

std::vector<BoxSpec> Layout(Kind kind) {
    // The ground's centre lies half its thickness down, which puts its top at 0. Field boxes are
    // raised by half their height to stand on it, with centres running from -19 to 19 in both
    // directions.
    std::vector<BoxSpec> boxes{{{0, -0.5f, 0}, {60, 1, 60}}};
    const float height = kind == Boxes ? 1.0f : 0.3f;
    if (kind != Flat)
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j)
                boxes.push_back({{-19.0f + 2 * i, height / 2, -19.0f + 2 * j}, {1, height, 1}});
    return boxes;
}

Vector3 StartOf(int k, Path path) {
    // A 10 by 10 grid with 4 m spacing, so k = 13 starts at x = -6, z = -14, and starts repeat
    // after 100 characters. Step centres are at odd coordinates, which leaves these even ones in
    // the gaps.
    const Vector3 between{-18.0f + 4 * (k % 10), 0.01f, -18.0f + 4 * ((k / 10) % 10)};
    if (path == Path::Crossing) return between;
    // Onto the row (z) or column (x) of step centres next to it, still between two steps along the way.
    return between + (k % 2 == 0 ? Vector3(0, 0, 1) : Vector3(1, 0, 0));
}

Vector3 HeadingOf(int k, Path path) {
    if (path == Path::Rows) return k % 2 == 0 ? Vector3(1, 0, 0) : Vector3(0, 0, 1);
    return Quaternion::Euler(0, 37.0f + 17.0f * k, 0) * Vector3(0, 0, 1);
}

Vector3 StraightEndOf(int k, Path path, int steps) {
    Vector3 end = StartOf(k, path);
    // The remainder lies within 20 m either way and a start within 19 m of the middle, so the sum
    // stays under 40 and a single Wrap brings it inside. After 1000 steps a walk along a row has
    // covered 40 m and ends where it began.
    const Vector3 walked = HeadingOf(k, path) * (kSpeed * kDt * static_cast<float>(steps));
    // In whole squares first, so the wrap below is one step from inside.
    for (float Vector3::*c : {&Vector3::x, &Vector3::z}) end.*c += std::remainder(walked.*c, 2 * kHalfSquare);
    Wrap(end);
    return end;
}

float PlanarOffset(Vector3 at, Vector3 end) {
    float sum = 0;
    for (float Vector3::*c : {&Vector3::x, &Vector3::z}) {
        // Takes the shorter way round on each axis: 19.9 against -19.9 differs by 39.8, which
        // becomes -0.2.
        const float d = std::remainder(at.*c - end.*c, 2 * kHalfSquare);
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Shifts each horizontal axis at most once, by a full side: 20.04 becomes -19.96, while exactly 20
// stays. A point more than a whole side past the edge would still be outside.
bool Wrap(Vector3& p, float halfSquare) {
    bool wrapped = false;
    for (float* c : {&p.x, &p.z})
        if (std::fabs(*c) > halfSquare) {
            *c -= std::copysign(2 * halfSquare, *c);
            wrapped = true;
        }
    return wrapped;
}

void PathStats::Add(Vector3 before, Vector3 after) {
    const Vector3 d = after - before;
    const double planar = std::sqrt(double(d.x) * d.x + double(d.z) * d.z);
    // A step at walking speed covers about 0.04 m and a wrap jumps nearly 40 m, so 1 m separates
    // them clearly. The sample and its height count either way.
    if (planar < 1) distance += planar;  // a wrap is not walking
    height += after.y;
    ++samples;
}

}  // namespace Field

KccWorld::KccWorld() : runtime_(std::make_unique<Engine::Runtime>()) {}

KccWorld::~KccWorld() = default;

void KccWorld::Fresh() {
    // The old runtime is destroyed before the new one is built, so the two never exist together.
    // References obtained from the earlier world must not be used afterwards.
    runtime_.reset();
    runtime_ = std::make_unique<Engine::Runtime>();
}

Engine::BoxCollider& KccWorld::Box(Vector3 center, Vector3 size, Quaternion rotation,
                                   const std::string& name) {
    Engine::GameObject& go = Engine::GameObject::Create(name);
    go.GetTransform().SetPositionAndRotation(center, rotation);
    auto& box = go.AddComponent<Engine::BoxCollider>();
    box.SetSize(size);
    return box;
}

Engine::BoxCollider& KccWorld::Slab(float x0, float x1, float top, float z0, float z1, float depth) {
    return Box({(x0 + x1) / 2, top - depth / 2, (z0 + z1) / 2}, {x1 - x0, depth, z1 - z0});
}

Engine::BoxCollider& KccWorld::Floor(float top) {
    return Box({0, top - 0.5f, 0}, {40, 1, 40}, "floor");
}

Engine::BoxCollider& KccWorld::Slope(float degrees) {
    // The half-thickness offset is tilted along with the box, which keeps the top face through the
    // origin at any angle. With an untilted offset, a 60 degree slope would pass 0.25 m away from
    // it.
    const Quaternion tilt = Quaternion::Euler(0, 0, degrees);
    return Box(tilt * Vector3(0, -0.5f, 0), {60, 1, 60}, tilt, "slope");
}

void KccWorld::BuildField(Field::Kind kind) {
    for (const Field::BoxSpec& b : Field::Layout(kind)) Box(b.center, b.size);
}

KccMotor& KccWorld::AddMotor(Vector3 position, const std::function<void(KccMotor&)>& configure) {
    Engine::GameObject& go = Engine::GameObject::Create("character");
    go.GetTransform().SetPosition(position);
    go.AddComponent<Engine::CapsuleCollider>();
    auto& motor = go.AddComponent<KccMotor>();
    // The settings are changed after the component was added, so ValidateData has to run again for
    // them to take effect.
    if (configure) {
        configure(motor);
        motor.ValidateData();
    }
    return motor;
}

Character KccWorld::Spawn(Vector3 position, const std::function<void(KccMotor&)>& configure) {
    KccMotor& motor = AddMotor(position, configure);
    auto& controller = motor.GetGameObject().AddComponent<Walker>();
    motor.LastMovementIterationFoundAnyGround = true;
    return {&motor.GetGameObject(), &motor, &controller};
}

KccMotor& KccWorld::AddFieldCharacter(int k, Field::Path path) {
    // An offset of half the height, 0.9 for 1.8, puts the capsule's bottom at the object's origin,
    // which is what StartOf positions.
    KccMotor& motor = AddMotor(Field::StartOf(k, path), [](KccMotor& m) {
        m.CapsuleRadius = Field::kRadius;
        m.CapsuleHeight = Field::kHeight;
        m.CapsuleYOffset = Field::kHeight / 2;
        m.MaxStepHeight = Field::kStepHeight;
    });
    motor.LastMovementIterationFoundAnyGround = true;
    return motor;
}

Walker& KccWorld::AddFieldWalker(int k, Field::Path path) {
    auto& walker = AddFieldCharacter(k, path).GetGameObject().AddComponent<Walker>();
    walker.Move = Field::HeadingOf(k, path) * Field::kSpeed;
    walker.Gravity = {0, -Field::kGravity, 0};
    return walker;
}

PlatformDriver& KccWorld::Platform(Vector3 center, Vector3 size, Vector3 velocity, float turnDegrees) {
    Engine::GameObject& go = Engine::GameObject::Create("platform");
    go.GetTransform().SetPosition(center);
    go.AddComponent<Engine::BoxCollider>().SetSize(size);
    auto& body = go.AddComponent<Engine::Rigidbody>();
    body.SetIsKinematic(true);
    go.AddComponent<KccMover>();
    auto& driver = go.AddComponent<PlatformDriver>();
    driver.Velocity = velocity;
    driver.TurnDegrees = turnDegrees;
    return driver;
}

void KccWorld::Step(int count) {
    for (int i = 0; i < count; ++i) runtime_->Frame(runtime_->Time().fixedDeltaTime);
}

void KccWorld::ManualSimulation() {
    // The settings exist only once the system does, so it is created before they are changed.
    KccSystem::EnsureCreation();
    KccSystem::Settings()->AutoSimulation = false;
    Engine::Physics::SetAutoSimulation(false);
}

void KccWorld::Simulate(float dt) {
    KccSystem::Simulate(dt);
    Engine::Physics::Simulate(dt);
}

}  // namespace Ketterbol::Kcc::Testing
