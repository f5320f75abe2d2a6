#pragma once
// What a component of a page's object tree implements to follow the page it belongs to.
#include <cstdint>
#include <memory>

namespace Ketterbol::Gui {

class GuiNavPage;
class GuiNavContext;

// A page's states; the page is interactable exactly in Opened and Revealed.
enum class GuiNavPageState : int32_t {
    Opening = 0,
    Opened = 1,
    Closing = 2,
    Closed = 3,
    Revealing = 4,
    Revealed = 5,
    Blocking = 6,
    Blocked = 7,
};

const char* GuiNavPageStateName(GuiNavPageState state);

class IGuiNavPage {
public:
    virtual ~IGuiNavPage() = default;
    // The page was handed to a container; `context` is what the pusher passed (may be null).
    virtual void OnConstruct(GuiNavPage& page, const std::shared_ptr<GuiNavContext>& context) = 0;
    // The page has just switched to `currentState` (already stored and applied to its canvas group).
    virtual void OnStateChanged(GuiNavPageState currentState) = 0;
};

}  // namespace Ketterbol::Gui
