/*
 * Puts a dark full-size backdrop behind a page and can close the page when it is clicked. Spawn
 * only builds the object; the click is bound in OnConstruct, which the page's Construct calls on
 * the listeners it finds, so a backdrop should be spawned before that.
 */
#include <Ketterbol/Gui/GuiNavPageBackground.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Gui/GuiNavPage.h>

namespace Ketterbol::Gui {

void GuiNavPageBackground::OnConstruct(GuiNavPage& page, const std::shared_ptr<GuiNavContext>&) {
    page_ = &page;
    if (Engine::Button* button = GetGameObject().GetComponent<Engine::Button>()) {
        // Removing first keeps a single handler when the page is constructed again.
        button->onClick.Remove(this);
        button->onClick.Add(this, [this] {
            // Tested at click time, so changing closeOnClick_ later takes effect at once.
            if (!closeOnClick_) return;
            if (GuiNavPage* p = page_.Get()) p->CloseAsync().Forget();
        });
    }
}

void GuiNavPageBackground::OnDestroy() {
    if (Engine::Button* button = GetGameObject().GetComponent<Engine::Button>()) button->onClick.Remove(this);
}

GuiNavPageBackground& GuiNavPageBackground::Spawn(GuiNavPage& page) {
    // An active backdrop is reused, so repeated calls do not stack darker layers.
    for (GuiNavPageBackground* existing :
         page.GetGameObject().GetComponentsInChildren<GuiNavPageBackground>())
        if (existing->IsActiveAndEnabled()) return *existing;
    Engine::RectTransform& rect = Engine::RectTransform::Create("Background", &page.GetTransform());
    rect.GetTransform().SetLocalScale(Engine::Vector3::One());
    // Anchors at opposite corners with a zero size delta make it follow the parent's size.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    // Behind the page's own content.
    rect.GetTransform().SetAsFirstSibling();
    Engine::GameObject& go = rect.GetGameObject();
    go.AddComponent<Engine::Image>().SetColor({0, 0, 0, 0.8f});
    go.AddComponent<Engine::Button>().SetTransition(Engine::Selectable::Transition::None);
    return go.AddComponent<GuiNavPageBackground>();
}

}  // namespace Ketterbol::Gui
