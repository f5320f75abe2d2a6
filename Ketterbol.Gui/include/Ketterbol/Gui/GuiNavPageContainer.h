#pragma once
// A page container: instantiates page templates under itself and keeps them as a stack (bottom first).
// A new page blocks the old top one; the top page closing reveals the one below. While enabled, the
// container is registered under its group index (GuiNavPageContainerManager).
#include <cstdint>
#include <memory>
#include <vector>

#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/Object.h>
#include <Engine/Tasks/Cancellation.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Gui/GuiNavContext.h>

namespace Ketterbol::Gui {

class GuiNavPage;

class GuiNavPageContainer : public Core::MonoBase {
public:
    explicit GuiNavPageContainer(int32_t groupIndex = 0) : groupIndex_(groupIndex) {}

    int32_t GroupIndex() const { return groupIndex_; }

    // Loads the template under this container (local placement) and pushes its page. Completes with the
    // page once its open step has started, or with none when the template has no page (the instance is
    // released). A failed load fails the task; cancelling the token (or destroying the container)
    // during the load ends it as cancelled, and no instance is left behind.
    Engine::Task<Engine::Ref<GuiNavPage>> PushPageAsync(Engine::AssetReference pageAsset,
                                                        std::shared_ptr<GuiNavContext> context = {},
                                                        Engine::CancellationToken token = {});

    // Called by a page at the end of its close step: off the stack (revealing the one below when it was
    // the top), released through the loader and destroyed.
    void ClosePage(GuiNavPage& page);

    // The stack, bottom first; pages that are gone read null.
    const std::vector<Engine::Ref<GuiNavPage>>& Pages() const { return pages_; }
    GuiNavPage* Top() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PushPage(GuiNavPage* page, std::shared_ptr<GuiNavContext> context);

    int32_t groupIndex_ = 0;
    std::vector<Engine::Ref<GuiNavPage>> pages_;
};

// Containers by group, each group in the order its containers were (last) enabled. Per runtime.
namespace GuiNavPageContainerManager {

void AddContainer(GuiNavPageContainer& container, int32_t groupIndex);
void RemoveContainer(GuiNavPageContainer& container, int32_t groupIndex);
// The group's most recently enabled container that is still alive, or null.
GuiNavPageContainer* GetContainer(int32_t groupIndex);

}  // namespace GuiNavPageContainerManager

}  // namespace Ketterbol::Gui
