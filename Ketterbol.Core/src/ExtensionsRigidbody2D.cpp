/*
 * Applies a force to a body whose strength falls off linearly with its distance from an explosion
 * point.
 */
#include <Ketterbol/Core/ExtensionsRigidbody2D.h>

#include <Engine/Math/Mathf.h>

namespace Ketterbol::Core::ExtensionsRigidbody2D {

void AddExplosionForce(Engine::Rigidbody2D& rb, float explosionForce, Engine::Vector2 explosionPosition,
                       float explosionRadius, float upwardsModifier, Engine::ForceMode2D mode) {
    Engine::Vector2 d = explosionPosition - rb.Position();
    // Measured before the upwards modifier alters d, so the modifier bends the direction but not
    // the strength.
    const float distance = d.Magnitude();
    Engine::Vector2 direction;
    if (upwardsModifier == 0.0f) {
        // At the explosion point the direction is undefined: no push rather than NaN.
        if (distance > 0.0f) direction = d / distance;
    } else {
        d.y += upwardsModifier;
        direction = d.Normalized();
    }
    // Written as a negation so a NaN radius stops here along with zero and negative ones.
    if (!(explosionRadius > 0.0f)) return;
    // Force 10 and radius 4 at distance 1 give 7.5; from the radius outwards it is 0.
    const float strength = explosionForce * (1.0f - Engine::Mathf::Clamp01(distance / explosionRadius));
    rb.AddForce(direction * strength, mode);
}

}  // namespace Ketterbol::Core::ExtensionsRigidbody2D
