#pragma once
// Base of settings assets loaded once by type, from the resource
// "ScriptableObjectSingleton/" + T::kQualifiedName (for example
// "ScriptableObjectSingleton/Game.FactoryConfig").
//
// T is loadable by Engine::Resources (nlohmann from_json leaving absent fields at their defaults) and
// declares kShortName and kQualifiedName. A missing asset gives null and is looked up again on the next
// access; a found one stays cached for the rest of the run (the current engine runtime).
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Runtime.h>

namespace Ketterbol::SO {

template <class T>
class ScriptableObjectSingleton {
public:
    static constexpr std::string_view RootFolderName = "ScriptableObjectSingleton";

    static std::shared_ptr<T> Instance() {
        std::shared_ptr<T>& cached = Cache().asset;
        if (!cached) cached = Engine::Resources::Load<T>(ResourcePath());
        return cached;
    }

    static std::string ResourcePath() { return fmt::format("{0}/{1}", RootFolderName, T::kQualifiedName); }

    // Forgets the cached asset: the next access loads it again (content reloads).
    static void Forget() { Cache().asset.reset(); }

private:
    struct Cached {
        std::shared_ptr<T> asset;
    };
    static Cached& Cache() { return Engine::Runtime::Current().template Service<Cached>(); }
};

}  // namespace Ketterbol::SO
