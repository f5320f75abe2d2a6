#pragma once
// Closes its page when the back action (GuiNavSos) is performed, while enabled. Added by a page that
// asks for it; only an Opened or Revealed page acts on the request, so in a stack only the top closes.
#include <memory>

#include <Engine/Core/Object.h>
#include <Ketterbol/Core/MonoBase.h>
#include <Ketterbol/Gui/GuiNavSos.h>

namespace Ketterbol::Gui {

class GuiNavPage;

class GuiNavPagePressBackHandler : public Core::MonoBase {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPerformed();

    Engine::Ref<GuiNavPage> page_;
    std::shared_ptr<GuiNavBackAction> action_;  // the action subscribed to, while enabled
};

}  // namespace Ketterbol::Gui
