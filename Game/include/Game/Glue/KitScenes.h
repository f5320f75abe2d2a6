#pragma once
// The kit's scenes as the game's build list takes them.
#include <Engine/Core/Scene.h>

namespace Game::Glue {

// The kit's splash (build index 0): logo, start-up of the kit, loading bar, then the home scene.
void BuildSplashScene(Engine::Scene& scene);

}  // namespace Game::Glue
