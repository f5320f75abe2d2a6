#pragma once
// The game scene's music and sound zones, the confirm stand, the lookout with its ladders and the fence
// laid along an arc (Scenes/WorldBuild.cpp). Places and sizes are in docs/world.md.
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector3.h>

namespace Game::Scenes {

namespace WorldSpots {
// The foot of the climbable ladder, facing it (moving toward -z climbs).
inline constexpr Engine::Vector3 kLadderFoot{-23, 0, -20.5f};
inline constexpr float kLookoutTop = 5;
inline constexpr Engine::Vector3 kConfirmStand{24, 0, 14};
inline constexpr float kConfirmDuration = 2;
}  // namespace WorldSpots

void BuildWorldExtras(Engine::Transform& env);

}  // namespace Game::Scenes
