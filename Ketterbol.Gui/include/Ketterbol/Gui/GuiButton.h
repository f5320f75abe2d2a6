#pragma once
// Button base: a click on the object's Engine::Button calls the overridable Button_OnClick.
// Subclasses that override Awake call the base first (it installs the click handler).
#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Gui {

class GuiButton : public Core::MonoBase {
public:
    // The object's button, fetched again when unset or gone. The component requires one: an object
    // without a button gets one, as a required component would.
    Engine::Button& Button();

protected:
    void Awake() override;
    void OnDestroy() override;
    virtual void Button_OnClick() {}

private:
    void HandleClick() { Button_OnClick(); }

    Engine::Ref<Engine::Button> button_;
    Engine::Ref<Engine::Button> subscribed_;
};

}  // namespace Ketterbol::Gui
