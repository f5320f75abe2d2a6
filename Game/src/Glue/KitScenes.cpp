/*
 * Forwards the building of the splash scene to the kit.
 */
#include <Game/Glue/KitScenes.h>

#include <TorvelSdk/Splash.h>

namespace Game::Glue {

void BuildSplashScene(Engine::Scene& scene) {
    TorvelSdk::BuildSplashScene(scene);
}

}  // namespace Game::Glue
