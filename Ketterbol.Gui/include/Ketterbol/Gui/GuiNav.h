#pragma once
// Pushing pages without holding a container: into a given one, or into a group's current one.
#include <cstdint>
#include <memory>

#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/Object.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Gui/GuiNavContext.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

namespace Ketterbol::Gui::GuiNav {

// Completes with none, loading nothing, when the container is none or gone.
Engine::Task<Engine::Ref<GuiNavPage>> PushPageAsync(Engine::AssetReference pageAsset,
                                                    Engine::Ref<GuiNavPageContainer> pageContainer,
                                                    std::shared_ptr<GuiNavContext> context = {},
                                                    Engine::CancellationToken token = {});
// Into GuiNavPageContainerManager::GetContainer(groupIndex).
Engine::Task<Engine::Ref<GuiNavPage>> PushPageAsync(Engine::AssetReference pageAsset, int32_t groupIndex,
                                                    std::shared_ptr<GuiNavContext> context = {},
                                                    Engine::CancellationToken token = {});

}  // namespace Ketterbol::Gui::GuiNav
