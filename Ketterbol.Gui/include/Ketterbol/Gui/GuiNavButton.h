#pragma once
// A button that pushes a page when clicked: into its container when one is set, else into its group's
// current container. A second click while its push is in flight does nothing.
#include <cstdint>
#include <memory>

#include <Engine/Assets/AssetReference.h>
#include <Engine/Core/Object.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Gui/GuiButton.h>
#include <Ketterbol/Gui/GuiNavContext.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

namespace Ketterbol::Gui {

class GuiNavButton : public GuiButton {
public:
    GuiNavButton() = default;
    explicit GuiNavButton(Engine::AssetReference page, int32_t containerGroupIndex = 0)
        : page_(std::move(page)), containerGroupIndex_(containerGroupIndex) {}

    void SetPage(Engine::AssetReference page) { page_ = std::move(page); }
    void SetContainer(GuiNavPageContainer* container) { container_ = container; }
    void SetContainerGroupIndex(int32_t groupIndex) { containerGroupIndex_ = groupIndex; }
    bool IsOpening() const { return isOpening_; }

    // What the pushed page gets in OnConstruct; none by default.
    virtual std::shared_ptr<GuiNavContext> Context() const { return {}; }

protected:
    void Button_OnClick() override;
    // After each push, with the page or none (no container, or a template without a page).
    virtual void OnPagePushed(GuiNavPage* page) { (void)page; }

private:
    Engine::Task<> PushAsync();

    Engine::AssetReference page_;
    Engine::Ref<GuiNavPageContainer> container_;
    int32_t containerGroupIndex_ = 0;
    bool isOpening_ = false;
};

}  // namespace Ketterbol::Gui
