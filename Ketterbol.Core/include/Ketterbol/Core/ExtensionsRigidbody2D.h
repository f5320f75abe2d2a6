#pragma once
// Helpers over 2D rigid bodies.
#include <Engine/Math/Vector2.h>
#include <Engine/Physics/Rigidbody2D.h>

namespace Ketterbol::Core::ExtensionsRigidbody2D {

// A push of explosionForce × (1 − clamp01(distance / explosionRadius)) along the direction from the
// body toward explosionPosition, that direction raised by upwardsModifier along y when it is not 0.
// A body exactly at the explosion point (with no upward modifier) and a radius of 0 or less get no
// push.
void AddExplosionForce(Engine::Rigidbody2D& rb, float explosionForce, Engine::Vector2 explosionPosition,
                       float explosionRadius, float upwardsModifier = 0.0f,
                       Engine::ForceMode2D mode = Engine::ForceMode2D::Force);

}  // namespace Ketterbol::Core::ExtensionsRigidbody2D
