/*
 * Keeps the layer names and forwards layer collision rules, settings, syncing and stepping to the
 * current world. The names live in one table shared by the whole process, while everything else is
 * read from or written to whichever world is current at the call. Name lookups answer unknown
 * input with -1 or an empty string, whereas the calls that take a layer to configure throw.
 * Raycast hits are resolved to a body or transform only when asked.
 */
#include <array>
#include <stdexcept>
#include <string>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Physics.h>

#include "World.h"

namespace Engine {

using PhysicsDetail::World;

namespace {

// Must list the same layers that LayerNames fills in; layer 3 is absent from both, so it can be
// named.
constexpr bool IsBuiltInLayer(int layer) {
    return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5;
}

// Built on first use, so it is ready even for callers that run during static initialisation. The
// reference is mutable because SetLayerName writes through it.
std::array<std::string, LayerMask::kLayerCount>& LayerNames() {
    static std::array<std::string, LayerMask::kLayerCount> names = [] {
        std::array<std::string, LayerMask::kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}

void CheckLayer(int layer, const char* what) {
    if (layer < 0 || layer >= LayerMask::kLayerCount)
        throw std::out_of_range(std::string(what) + ": layer " + std::to_string(layer) + " is outside 0..31");
}

}  // namespace

// ---------------------------------------------------------------- layers

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match layer 3.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    // Names need not be unique; the lowest layer with the name wins.
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return LayerNames()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // Unknown names add no bit. "Default" and "Water" give 1 | 16 = 17. The shift is unsigned so
    // that layer 31 can use the top bit.
    for (std::string_view n : names)
        if (const int layer = NameToLayer(n); layer >= 0) mask |= 1u << layer;
    return static_cast<int>(mask);
}

void Physics::SetLayerName(int layer, std::string_view name) {
    CheckLayer(layer, "SetLayerName");
    if (IsBuiltInLayer(layer))
        throw std::invalid_argument("SetLayerName: layer " + std::to_string(layer) + " has a built-in name");
    // An empty name makes the layer unnamed again, and NameToLayer no longer finds it.
    LayerNames()[static_cast<std::size_t>(layer)] = std::string(name);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    CheckLayer(layerA, "IgnoreLayerCollision");
    CheckLayer(layerB, "IgnoreLayerCollision");
    World::Current().SetIgnore(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    CheckLayer(layerA, "GetIgnoreLayerCollision");
    CheckLayer(layerB, "GetIgnoreLayerCollision");
    return World::Current().Ignored(layerA, layerB);
}

// ---------------------------------------------------------------- settings

Vector3 Physics::Gravity() {
    return World::Current().gravity;
}
void Physics::SetGravity(Vector3 gravity) {
    World::Current().SetGravity(gravity);
}
bool Physics::QueriesHitTriggers() {
    return World::Current().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    World::Current().queriesHitTriggers = hit;
}
bool Physics::AutoSimulation() {
    return World::Current().autoSimulation;
}
void Physics::SetAutoSimulation(bool automatic) {
    World::Current().autoSimulation = automatic;
}
bool Physics::ReportExitsOnRemoval() {
    return World::Current().reportRemovalExits;
}
void Physics::SetReportExitsOnRemoval(bool report) {
    World::Current().reportRemovalExits = report;
}

void Physics::SyncTransforms() {
    World::Current().Sync();
}
void Physics::Simulate(float step) {
    World::Current().Step(step);
}

// ---------------------------------------------------------------- hits

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    // A hit on a child collider reports the transform of the body it belongs to; the collider's
    // own is used only when no enabled body is found.
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->AttachedRigidbody()) return &rb->GetTransform();
    return &collider->GetTransform();
}

}  // namespace Engine
