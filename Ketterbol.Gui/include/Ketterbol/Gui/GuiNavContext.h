#pragma once
// Base of the data a pusher hands to the page it pushes; the framework only passes it through.
namespace Ketterbol::Gui {

class GuiNavContext {
public:
    GuiNavContext() = default;
    virtual ~GuiNavContext() = default;
};

}  // namespace Ketterbol::Gui
