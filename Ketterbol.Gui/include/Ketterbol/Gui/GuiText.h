#pragma once
// Holds its object's text label, looked up once at wake-up; a base for labels and for scene wiring.
#include <Engine/Core/Object.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Gui {

class GuiText : public Core::MonoBase {
public:
    // The object's label, fetched again when unset or gone (one is added when the object has none, as
    // a required component would).
    Engine::Text& Text();

protected:
    void Awake() override { Text(); }

private:
    Engine::Ref<Engine::Text> text_;
};

}  // namespace Ketterbol::Gui
