#include "BuildList.h"

namespace Delve {

std::vector<Engine::SceneEntry> AppBuildList(const PlaceholderHooks& dressing) {
    return PlaceholderBuildList(dressing);
}

}  // namespace Delve
