#pragma once
// A full-page dimming layer of a page; a click on it closes the page when `_closeOnClick` is set.
#include <memory>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Ketterbol/Gui/IGuiNavPage.h>

namespace Ketterbol::Gui {

class GuiNavPage;

class GuiNavPageBackground : public Engine::Behaviour, public IGuiNavPage {
public:
    explicit GuiNavPageBackground(bool closeOnClick = false) : closeOnClick_(closeOnClick) {}

    bool CloseOnClick() const { return closeOnClick_; }
    void SetCloseOnClick(bool close) { closeOnClick_ = close; }

    void OnConstruct(GuiNavPage& page, const std::shared_ptr<GuiNavContext>& context) override;
    void OnStateChanged(GuiNavPageState) override {}

    // Adds the default background to `page`: a child "Background" stretched over the page, black at
    // alpha 0.8, with a button without transition. Nothing when the page already has an active one.
    // Returns the page's background.
    static GuiNavPageBackground& Spawn(GuiNavPage& page);

protected:
    void OnDestroy() override;

private:
    bool closeOnClick_;
    Engine::Ref<GuiNavPage> page_;
};

}  // namespace Ketterbol::Gui
