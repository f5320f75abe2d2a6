#pragma once
// The scene builders of the build list (Scenes/BuildList.cpp).
#include <Engine/Core/Scene.h>

namespace Game::Scenes {

// Build index 1: the title, the play button (loads the game scene through the scene loader).
void BuildHomeScene(Engine::Scene& scene);
// Build index 2: the mine, the surface with its stands, the player, the camera and the HUD.
void BuildGameScene(Engine::Scene& scene);

}  // namespace Game::Scenes
