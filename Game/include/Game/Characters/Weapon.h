#pragma once
// The held pickaxe's markers: where a skin holds it, and what every pickaxe model carries.
#include <Engine/Core/Component.h>

namespace Game {

// Marks where a skin holds its pickaxe.
class WeaponHand : public Engine::Behaviour {};
// Sits on every pickaxe model.
class Weapon : public Engine::Behaviour {};

}  // namespace Game
