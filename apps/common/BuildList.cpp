#include "BuildList.h"

#include <Game/Scenes/BuildList.h>

namespace Delve {

std::vector<Engine::SceneEntry> AppBuildList() {
    return Game::GameBuildList();
}

}  // namespace Delve
