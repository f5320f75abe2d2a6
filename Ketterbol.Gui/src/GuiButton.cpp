#include <Ketterbol/Gui/GuiButton.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Platform/UrlOpener.h>
#include <Ketterbol/Gui/GuiButtonOpenUrl.h>

#include "RequiredComponent.h"

namespace Ketterbol::Gui {

Engine::Button& GuiButton::Button() { return Detail::RequiredComponent(button_, GetGameObject()); }

void GuiButton::Awake() {
    Engine::Button& b = Button();
    b.onClick.Add<&GuiButton::HandleClick>(this);
    subscribed_ = &b;
}

void GuiButton::OnDestroy() {
    // The button may outlive this component on the same object.
    if (Engine::Button* b = subscribed_.Get()) b->onClick.Remove<&GuiButton::HandleClick>(this);
    subscribed_.Reset();
}

void GuiButtonOpenUrl::Button_OnClick() { Engine::Application::OpenURL(strUrl_); }

}  // namespace Ketterbol::Gui
