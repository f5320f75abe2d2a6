/*
 * Slab test of a ray against a box: each axis narrows the interval [tMin, tMax] in which the ray
 * is inside, and an empty interval is a miss.
 */
#include <Engine/Math/Bounds.h>

namespace Engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    Vector3 origin = ray.Origin();
    Vector3 dir = ray.Direction();
    Vector3 lo = Min();
    Vector3 hi = Max();
    float tMin = Mathf::NegativeInfinity;
    float tMax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        if (Mathf::Abs(dir[i]) < Vector3::kEpsilon) {
            // Parallel to this slab: inside it or never.
            if (origin[i] < lo[i] || origin[i] > hi[i]) {
                distance = 0.0f;
                return false;
            }
            continue;
        }
        float inv = 1.0f / dir[i];
        float t0 = (lo[i] - origin[i]) * inv;
        float t1 = (hi[i] - origin[i]) * inv;
        // A negative direction meets the high face first, so the two are swapped.
        if (t0 > t1) {
            float tmp = t0;
            t0 = t1;
            t1 = tmp;
        }
        tMin = Mathf::Max(tMin, t0);
        tMax = Mathf::Min(tMax, t1);
        if (tMin > tMax || tMax < 0.0f) {
            distance = 0.0f;
            return false;
        }
    }
    // Negative when the ray starts inside: from the centre of a box spanning -1..1, along x, it is
    // -1.
    distance = tMin;
    return true;
}

}  // namespace Engine
