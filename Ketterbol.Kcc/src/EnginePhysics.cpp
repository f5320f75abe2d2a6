// The motor's queries served by the engine's physics facade.
#include <Ketterbol/Kcc/KccPhysics.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <Engine/Core/Transform.h>
#include <Engine/Physics/Collider.h>

namespace Ketterbol::Kcc {

namespace {

// The facade's own ray against a box is not exact: its normals tilt by up to a few tenths of a degree and a ray
// that starts close above a steep face can miss it, which on a 59.9° slope flips the ledge probes between stable
// and unstable. The motor's rays therefore take their candidates from a thin sphere swept along the ray and
// intersect boxes exactly; other shapes keep the collider's own ray.
constexpr float kRayProbeRadius = 1e-3f;

// The ray (unit direction) against the box collider at its transform's pose and scale: slab test in the box frame.
bool RayBox(const Engine::BoxCollider& box, Engine::Vector3 origin, Engine::Vector3 direction, float maxDistance,
            Engine::RaycastHit& hit) {
    const Engine::Transform& t = box.GetTransform();
    const Engine::Vector3 scale = t.LossyScale();
    const Engine::Quaternion rotation = t.Rotation();
    const Engine::Quaternion inverse = Engine::Quaternion::Inverse(rotation);
    const Engine::Vector3 center = t.Position() + rotation * Engine::Vector3::Scale(box.Center(), scale);
    const Engine::Vector3 size = box.Size();
    const Engine::Vector3 half(std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f,
                               std::fabs(size.z * scale.z) * 0.5f);
    const Engine::Vector3 o = inverse * (origin - center);
    const Engine::Vector3 d = inverse * direction;

    float enter = 0;
    float exit = maxDistance * (1 + 1e-6f) + 1e-5f;  // a hit at maxDistance counts, within rounding
    int axis = -1;
    float sign = 0;
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (!(std::fabs(o[a]) < half[a])) inside = false;
        if (std::fabs(d[a]) < 1e-12f) {
            if (std::fabs(o[a]) > half[a]) return false;
            continue;
        }
        float near = (-half[a] - o[a]) / d[a];
        float far = (half[a] - o[a]) / d[a];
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
    // A ray that starts inside (or on a face, going in) does not report the box.
    if (inside || axis < 0) return false;
    Engine::Vector3 normal;
    normal[axis] = sign;
    hit.distance = std::min(enter, maxDistance);
    hit.point = origin + direction * hit.distance;
    hit.normal = (rotation * normal).Normalized();
    hit.collider = const_cast<Engine::BoxCollider*>(&box);
    return true;
}

class EnginePhysicsQueries final : public IKccPhysics {
public:
    int CapsuleCast(const KccCapsule& capsule, Engine::Vector3 direction, float distance, uint32_t layers,
                    Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out) override {
        if (!(distance > 0)) return 0;
        return Engine::Physics::CapsuleCastNonAlloc(capsule.bottom, capsule.top, capsule.radius, direction, out,
                                                    distance, static_cast<int>(layers), triggers);
    }

    int CapsuleOverlap(const KccCapsule& capsule, uint32_t layers, Engine::QueryTriggerInteraction triggers,
                       std::span<Engine::Collider*> out) override {
        return Engine::Physics::OverlapCapsuleNonAlloc(capsule.bottom, capsule.top, capsule.radius, out,
                                                       static_cast<int>(layers), triggers);
    }

    int Raycast(Engine::Vector3 origin, Engine::Vector3 direction, float distance, uint32_t layers,
                Engine::QueryTriggerInteraction triggers, std::span<Engine::RaycastHit> out) override {
        if (!(distance > 0) || out.empty()) return 0;
        const int found = Engine::Physics::SphereCastNonAlloc(origin, kRayProbeRadius, direction, candidates_, distance,
                                                              static_cast<int>(layers), triggers);
        const Engine::Ray ray(origin, direction);
        int count = 0;
        for (int i = 0; i < found; ++i) {
            const Engine::Collider& collider = *candidates_[static_cast<size_t>(i)].collider;
            Engine::RaycastHit hit;
            const auto* box = dynamic_cast<const Engine::BoxCollider*>(&collider);
            if (!(box ? RayBox(*box, ray.Origin(), ray.Direction(), distance, hit) : collider.Raycast(ray, hit, distance)))
                continue;
            Insert(hit, out, count);
        }
        return count;
    }

    bool ComputePenetration(Engine::Collider& a, Engine::Vector3 positionA, Engine::Quaternion rotationA,
                            Engine::Collider& b, Engine::Vector3& direction, float& distance) override {
        const Engine::Transform& tb = b.GetTransform();
        return Engine::Physics::ComputePenetration(a, positionA, rotationA, b, tb.Position(), tb.Rotation(),
                                                   direction, distance);
    }

    bool LayersCollide(int a, int b) override { return !Engine::Physics::GetIgnoreLayerCollision(a, b); }

private:
    // Nearest first, then by collider id, as the facade orders its results; beyond the buffer the farthest go.
    static void Insert(const Engine::RaycastHit& hit, std::span<Engine::RaycastHit> out, int& count) {
        auto before = [](const Engine::RaycastHit& a, const Engine::RaycastHit& b) {
            return a.distance != b.distance ? a.distance < b.distance
                                            : a.collider->InstanceId() < b.collider->InstanceId();
        };
        int at = count;
        while (at > 0 && before(hit, out[static_cast<size_t>(at - 1)])) --at;
        if (at >= static_cast<int>(out.size())) return;
        const int last = std::min(count, static_cast<int>(out.size()) - 1);
        for (int i = last; i > at; --i) out[static_cast<size_t>(i)] = out[static_cast<size_t>(i - 1)];
        out[static_cast<size_t>(at)] = hit;
        count = std::min(count + 1, static_cast<int>(out.size()));
    }

    std::array<Engine::RaycastHit, 16> candidates_{};
};

}  // namespace

IKccPhysics& EnginePhysics() {
    static EnginePhysicsQueries instance;
    return instance;
}

}  // namespace Ketterbol::Kcc
