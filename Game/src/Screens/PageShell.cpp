/*
 * Sets up the shared frame of a navigation page, stretched over its parent and closed by the back
 * button or a click on the background, and wires buttons that close or open pages.
 */
#include <Game/Screens/PageShell.h>

#include <Engine/Ui/RectTransform.h>
#include <Ketterbol/Gui/GuiNavButton.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageBackground.h>

namespace Game {

void MakePage(Engine::GameObject& root) {
    // An existing rectangle is reused and its layout overwritten.
    Engine::RectTransform* rect = root.GetComponent<Engine::RectTransform>();
    if (!rect) rect = &root.AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    auto& page =
        root.AddComponent<Ketterbol::Gui::GuiNavPage>(nlohmann::json{{"_closeWhenBackButtonPressed", true}});
    Ketterbol::Gui::GuiNavPageBackground::Spawn(page).SetCloseOnClick(true);
}

void CloseOnClick(Engine::Button& button) {
    Engine::Ref<Engine::Button> self(&button);
    // The page is looked up at click time, so the button may be wired before it is parented under
    // one.
    button.onClick.Add(&button, [self] {
        Engine::Button* b = self.Get();
        if (!b) return;
        if (auto* page = b->GetGameObject().GetComponentInParent<Ketterbol::Gui::GuiNavPage>()) page->Close();
    });
}

void AddPageButton(Engine::GameObject& go, std::string page) {
    go.AddComponent<Ketterbol::Gui::GuiNavButton>(Engine::AssetReference(std::move(page)));
}

}  // namespace Game
