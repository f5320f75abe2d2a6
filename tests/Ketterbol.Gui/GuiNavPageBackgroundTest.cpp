// The dimming background a page gets from its tooling command, and what a click on it does.
#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/Selectable.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageBackground.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>

namespace {

using Ketterbol::Gui::GuiNavPage;
using Ketterbol::Gui::GuiNavPageBackground;
using Ketterbol::Gui::GuiNavPageState;

// A canvas holds Pages, which holds Page, which holds Content, with the page stretched over its
// container. The runtime is the first member, so it exists before the constructor body creates any
// object.
struct Rig {
    Engine::Runtime rt;
    GuiNavPage* page = nullptr;

    Rig() {
        Engine::Screen::Reset();
        Engine::GameObject& canvas = Engine::GameObject::Create("Canvas");
        canvas.AddComponent<Engine::Canvas>();
        Engine::RectTransform& pages = Engine::RectTransform::Create("Pages", &canvas.GetTransform());
        pages.SetAnchorMin({0, 0});
        pages.SetAnchorMax({1, 1});
        pages.SetSizeDelta({0, 0});
        pages.GetGameObject().AddComponent<Ketterbol::Gui::GuiNavPageContainer>(0);
        Engine::RectTransform& rect = Engine::RectTransform::Create("Page", &pages.GetTransform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        // A child that is already there gives the background something to go behind.
        Engine::RectTransform::Create("Content", &rect.GetTransform());
        page = &rect.GetGameObject().AddComponent<GuiNavPage>();
    }
    void Click(Engine::Vector2 at) {
        // Brings the layout up to date first, so the press is tested against current rectangles.
        Engine::Canvas::ForceUpdateCanvases();
        Engine::EventSystem::Current().InjectPointerDown(0, at);
        Engine::EventSystem::Current().InjectPointerUp(0, at);
    }
};

TEST(GuiNavPageBackground, TheToolingCommandAddsOneStretchedDarkButtonBehindThePage) {
    Rig rig;
    rig.page->AddBackground();
    rig.page->AddBackground();  // a page that has one gets no second
    Engine::Transform& root = rig.page->GetTransform();
    // Content and one background; a second background would make three.
    ASSERT_EQ(root.ChildCount(), 2u);
    // Index 0 puts the background ahead of Content among the children, although it was added
    // later.
    Engine::GameObject& bg = root.GetChild(0)->GetGameObject();
    EXPECT_EQ(bg.Name(), "Background");
    auto* rect = bg.GetComponent<Engine::RectTransform>();
    EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0, 0));
    EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(1, 1));
    EXPECT_EQ(rect->SizeDelta(), Engine::Vector2(0, 0));
    EXPECT_EQ(bg.GetComponent<Engine::Image>()->GetColor(), Engine::Color(0, 0, 0, 0.8f));
    EXPECT_EQ(bg.GetComponent<Engine::Button>()->GetTransition(), Engine::Selectable::Transition::None);
    EXPECT_FALSE(bg.GetComponent<GuiNavPageBackground>()->CloseOnClick());
}

TEST(GuiNavPageBackground, AClickClosesTheOpenedPageOnlyWhenAsked) {
    for (bool closeOnClick : {false, true}) {
        SCOPED_TRACE(closeOnClick);
        // Each pass gets its own scene, because a click that closes the page also destroys it.
        Rig rig;
        GuiNavPageBackground::Spawn(*rig.page).SetCloseOnClick(closeOnClick);
        // The page has no animation set, so three frames are enough to open it. The click only
        // tells something once the page is Opened.
        rig.rt.RunFrames(3, 0.02);
        ASSERT_EQ(rig.page->CurrentState(), GuiNavPageState::Opened);
        // The ref empties when the object is destroyed, so it can be asked after the click, when
        // the plain page pointer may no longer be valid.
        Engine::Ref<Engine::GameObject> pageObject(&rig.page->GetGameObject());
        rig.Click({540, 960});
        rig.rt.RunFrames(2, 0.02);
        // One comparison covers both passes: the page is gone when closing was asked for and still
        // there when it was not.
        EXPECT_EQ(pageObject.Get() == nullptr, closeOnClick);
    }
}

}  // namespace
