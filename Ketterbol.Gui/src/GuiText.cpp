/*
 * Hands out the object's text component through a cached handle.
 */
#include <Ketterbol/Gui/GuiText.h>

#include "RequiredComponent.h"

namespace Ketterbol::Gui {

Engine::Text& GuiText::Text() {
    return Detail::RequiredComponent(text_, GetGameObject());
}

}  // namespace Ketterbol::Gui
