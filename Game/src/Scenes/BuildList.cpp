/*
 * Pairs each scene name with its builder, wrapped so that templates are registered before the
 * builder runs.
 */
#include <Game/Scenes/BuildList.h>

#include <Game/Glue/KitScenes.h>
#include <Game/Progress/GameConstants.h>
#include <Game/Progress/GameInit.h>

#include "SceneBuilders.h"

namespace Game {

std::vector<Engine::SceneEntry> GameBuildList() {
    // Checks only the constants; the list below must itself keep Home at index 1 and Game at 2.
    static_assert(GameConstants::SceneHome == 1 && GameConstants::SceneGame == 2);
    auto withTemplates = [](void (*build)(Engine::Scene&)) {
        // Captured by value, because the wrapper outlives this call.
        return [build](Engine::Scene& scene) {
            RegisterGameTemplates();
            build(scene);
            // The persistent start-up object, once per run, whichever scene comes first.
            GameInit::StartupInit();
        };
    };
    return {
        {"SplashScene", withTemplates(&Glue::BuildSplashScene)},
        {"Home", withTemplates(&Scenes::BuildHomeScene)},
        {"Game", withTemplates(&Scenes::BuildGameScene)},
    };
}

}  // namespace Game
