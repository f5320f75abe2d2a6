#pragma once
// The loader's settings asset, "ScriptableObjectSingleton/Ketterbol.SceneLoader.SceneLoaderSos": the name
// of the template the loader is built from ("_prefab").
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Assets/JsonFields.h>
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
        std::string prefab = s.prefab_;
        Engine::Json::Fields read(j, std::string(kShortName));
        read.Read("_prefab", prefab);
        read.WarnUnread();
        s.prefab_ = std::move(prefab);
    }

private:
    std::string prefab_;
};

}  // namespace Ketterbol::SceneLoader
