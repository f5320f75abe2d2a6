#pragma once
// The loader's settings asset, "ScriptableObjectSingleton/Ketterbol.SceneLoader.SceneLoaderSos": the name
// of the template the loader is built from ("_prefab").
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <Engine/Core/Template.h>
#include <Ketterbol/SO/ScriptableObjectSingleton.h>

namespace Ketterbol::SceneLoader {

class SceneLoaderSos : public SO::ScriptableObjectSingleton<SceneLoaderSos> {
public:
    static constexpr std::string_view kShortName = "SceneLoaderSos";
    static constexpr std::string_view kQualifiedName = "Ketterbol.SceneLoader.SceneLoaderSos";

    // The registered template, or null when none has that name.
    const Engine::Template* Prefab() const { return Engine::TemplateRegistry::Find(prefab_); }
    const std::string& PrefabName() const { return prefab_; }

    friend void from_json(const nlohmann::json& j, SceneLoaderSos& s) {
        s.prefab_ = j.value("_prefab", s.prefab_);
    }

private:
    std::string prefab_;
};

}  // namespace Ketterbol::SceneLoader
