/*
 * Subscribes a component to its object's button from wake-up until destruction, and gives the
 * link-opening variant its JSON reading and click action.
 */
#include <Ketterbol/Gui/GuiButton.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Platform/UrlOpener.h>
#include <Ketterbol/Gui/GuiButtonOpenUrl.h>

#include "GuiFields.h"
#include "RequiredComponent.h"

namespace Ketterbol::Gui {

Engine::Button& GuiButton::Button() {
    return Detail::RequiredComponent(button_, GetGameObject());
}

void GuiButton::Awake() {
    Engine::Button& b = Button();
    b.onClick.Add<&GuiButton::HandleClick>(this);
    // Kept so OnDestroy unsubscribes from this very button without another lookup through
    // Button().
    subscribed_ = &b;
}

void GuiButton::OnDestroy() {
    // The button may outlive this component on the same object.
    if (Engine::Button* b = subscribed_.Get()) b->onClick.Remove<&GuiButton::HandleClick>(this);
    subscribed_.Reset();
}

void from_json(const nlohmann::json& j, GuiButtonOpenUrl& b) {
    // Read into a copy and moved in last, so a read that throws leaves the old link.
    std::string url = b.strUrl_;
    Detail::DesignerFields(j).Read("_strUrl", url);
    b.strUrl_ = std::move(url);
}

void GuiButtonOpenUrl::Button_OnClick() {
    Engine::Application::OpenURL(strUrl_);
}

}  // namespace Ketterbol::Gui
