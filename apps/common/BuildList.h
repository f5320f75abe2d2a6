#pragma once
// The scenes both front ends run, in build order: the game's build list (0 the kit's splash, 1 home,
// 2 game).
#include <vector>

#include <Engine/Scenes/SceneManager.h>

namespace Delve {

std::vector<Engine::SceneEntry> AppBuildList();
#if KT_DEVELOPMENT
// The shared pool's test scene as the only scene (development builds).
std::vector<Engine::SceneEntry> TestPoolingBuildList();
#endif

}  // namespace Delve
