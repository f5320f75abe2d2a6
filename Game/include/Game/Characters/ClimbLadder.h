#pragma once
// A ladder characters climb: the controller's ladder on the ladder layer, with the box its rays hit. Its
// look goes under the returned object.
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector3.h>

namespace Game {

// Climbs from `base` to `height` above it; the box is 1 wide and 0.2 deep, centred on `base` in x and z.
Engine::GameObject& BuildClimbLadder(Engine::Transform& parent, Engine::Vector3 base, float height);

}  // namespace Game
