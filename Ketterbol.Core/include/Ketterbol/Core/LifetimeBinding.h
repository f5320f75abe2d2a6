#pragma once
// Announces its object's destruction once, through EventRelease (handlers in the order added).
#include <Engine/Core/Component.h>
#include <Engine/Events/Event.h>

namespace Ketterbol::Core {

class LifetimeBinding : public Engine::Behaviour {
public:
    static constexpr std::string_view kShortName = "LifetimeBinding";
    static constexpr std::string_view kQualifiedName = "Ketterbol.Core.LifetimeBinding";

    Engine::Event<> EventRelease;

protected:
    void OnDestroy() override;
};

}  // namespace Ketterbol::Core
