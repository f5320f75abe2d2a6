#pragma once
// Base of settings assets loaded once by type, from the resource
// "ScriptableObjectSingleton/" + T::kQualifiedName (for example
// "ScriptableObjectSingleton/Game.FactoryConfig").
//
// T is loadable by Engine::Resources (nlohmann from_json leaving absent fields at their defaults) and
// declares kShortName and kQualifiedName. A missing asset gives null and is looked up again on the next
// access; a found one stays cached for the rest of the run.
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include <Engine/Assets/Resources.h>

namespace Ketterbol::SO {

template <class T>
class ScriptableObjectSingleton {
public:
    static constexpr std::string_view RootFolderName = "ScriptableObjectSingleton";

    static std::shared_ptr<T> Instance() {
        if (!s_instance) s_instance = Engine::Resources::Load<T>(ResourcePath());
        return s_instance;
    }

    static std::string ResourcePath() { return fmt::format("{0}/{1}", RootFolderName, T::kQualifiedName); }

    // Forgets the cached asset (tests, content reloads).
    static void ResetForTests() { s_instance.reset(); }

private:
    static inline std::shared_ptr<T> s_instance;
};

}  // namespace Ketterbol::SO
