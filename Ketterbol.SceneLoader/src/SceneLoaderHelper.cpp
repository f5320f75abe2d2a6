/*
 * Creates the scene loader when it is first needed and passes requests on to it. Load and Reload
 * both go through Loader(), which sets the per-runtime flag only after CreateLoader has returned
 * without throwing, and looks the instance up again on each call.
 */
#include <Ketterbol/SceneLoader/SceneLoaderHelper.h>

#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Scenes/SceneManager.h>
#include <Ketterbol/SceneLoader/SceneLoader.h>
#include <Ketterbol/SceneLoader/SceneLoaderSos.h>

namespace Ketterbol::SceneLoader::SceneLoaderHelper {
namespace {

struct State {
    bool isInitialized = false;
};

bool& Initialized() {
    return Engine::Runtime::Current().Service<State>().isInitialized;
}

void CreateLoader() {
    // Done before the settings are read, so the asset can name the default template. A template
    // already registered under that name is kept.
    if (!Engine::TemplateRegistry::Contains(SceneLoader::kDefaultTemplateName))
        SceneLoader::RegisterDefaultTemplate();
    std::shared_ptr<SceneLoaderSos> sos = SceneLoaderSos::Instance();
    if (!sos)
        throw std::runtime_error(fmt::format("SceneLoaderHelper: the settings asset '{}' is missing",
                                             SceneLoaderSos::ResourcePath()));
    const Engine::Template* prefab = sos->Prefab();
    if (!prefab)
        throw std::runtime_error(fmt::format("SceneLoaderHelper: no template '{}' (named by '{}')",
                                             sos->PrefabName(), SceneLoaderSos::ResourcePath()));
    Engine::GameObject& made = Engine::Instantiate(*prefab);
    // Tested only after instantiation, since the loader comes from the template. The object is
    // destroyed on failure, so repeated attempts do not pile up copies.
    if (!SceneLoader::Instance()) {
        Engine::Destroy(made);
        throw std::runtime_error(
            fmt::format("SceneLoaderHelper: the template '{}' has no SceneLoader", prefab->name));
    }
}

SceneLoader& Loader() {
    if (!Initialized()) {
        CreateLoader();
        Initialized() = true;
    }
    SceneLoader* loader = SceneLoader::Instance();
    // The flag outlives the loader: once the loader is destroyed, calls in this runtime end here
    // instead of building another, while IsInitialized() still answers true.
    if (!loader) throw std::runtime_error("SceneLoaderHelper: the scene loader has been destroyed");
    return *loader;
}

}  // namespace

void Load(int buildIndex) {
    Loader().Load(buildIndex);
}

void Load(std::string_view sceneName) {
    Loader().Load(sceneName);
}

void Reload() {
    const int index = Engine::SceneManager::Current().ActiveScene().BuildIndex();
    Loader().Load(index);
}

bool IsInitialized() {
    return Initialized();
}

}  // namespace Ketterbol::SceneLoader::SceneLoaderHelper
