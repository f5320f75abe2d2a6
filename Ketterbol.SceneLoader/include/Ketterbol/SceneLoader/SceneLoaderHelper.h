#pragma once
// The entry for scene changes: builds the loader from SceneLoaderSos's template on first use (once per
// runtime), then hands the request to SceneLoader::Instance(). Without the settings asset, its template or
// a SceneLoader on it, the call throws std::runtime_error saying which, loads nothing, and the next call
// tries again.
#include <string_view>

namespace Ketterbol::SceneLoader::SceneLoaderHelper {

void Load(int buildIndex);
void Load(std::string_view sceneName);
// Loads the scene that is active now, by its build index.
void Reload();
bool IsInitialized();

}  // namespace Ketterbol::SceneLoader::SceneLoaderHelper
