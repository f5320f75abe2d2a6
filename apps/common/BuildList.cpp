/*
 * Passes on the game's own scene list unchanged and, in development builds, offers a list holding
 * one test scene.
 */
#include "BuildList.h"

#include <Game/Scenes/BuildList.h>
#include <Game/Scenes/TestPoolingScene.h>

namespace Delve {

std::vector<Engine::SceneEntry> AppBuildList() {
    return Game::GameBuildList();
}

#if KT_DEVELOPMENT
std::vector<Engine::SceneEntry> TestPoolingBuildList() {
    return {{std::string(Game::Scenes::kTestPoolingSceneName), &Game::Scenes::BuildTestPoolingScene}};
}
#endif

}  // namespace Delve
