#pragma once
// What a character's digging can target: a mine block or a training block.
#include <Engine/Events/Event.h>

namespace Engine {
class Transform;
}

namespace Game {

struct WeaponConfig;

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual Engine::Transform& DamageableTransform() = 0;
    // Raised when the target dies (never for a training block).
    virtual Engine::Event<>& EventDie() = 0;
    virtual void TakeDamage(double damage, const WeaponConfig* weaponConfig) = 0;
};

}  // namespace Game
