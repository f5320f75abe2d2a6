/*
 * Creates the objects the tutorial points with and collects references to them in one
 * TutorialParts, which is moved into the Tutorial component at the end. The world parts, namely
 * goal markers, line and arrow, are made whether or not there is a HUD. The screen parts hang
 * under the HUD's own transform and are made only when it is alive, so without it their fields
 * stay empty. The Tutorial object has to come last, since it takes the finished set.
 */
#include "TutorialBuild.h"

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Render/Material.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/SpriteRenderer.h>

#include <Game/Progress/Tutorial.h>
#include <Game/Progress/TutorialVisuals.h>
#include <Game/Scenes/Models.h>
#include <Game/Screens/GuiGameplay.h>
#include <Game/Screens/TutorialWidgets.h>
#include <Game/World/LevelMine.h>

#include "GameGeometry.h"
#include "UiBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector3;

namespace {

constexpr Color kGuide{1.0f, 0.85f, 0.2f, 1.0f};

// A goal is an empty object that serves purely as a position to point at.
Engine::Ref<GameObject> Goal(const char* name, Vector3 position) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    return go;
}

// A ring that blinks around a HUD element, hidden until its step; none when the element is missing.
Engine::Ref<GameObject> Ring(const char* name, Engine::Transform* around, bool hidden) {
    if (!around) return {};
    Engine::RectTransform& ring = UiBuild::Full(name, around);
    // The anchors span the element, so this delta is added to its size: around a 100 by 40 button
    // the ring measures 124 by 64.
    ring.SetSizeDelta({24, 24});
    // The ring is a child of the element it surrounds, so it must not catch the presses meant for
    // that element.
    UiBuild::Image(ring, {1.0f, 0.9f, 0.3f, 0.8f}).SetRaycastTarget(false);
    ring.GetGameObject().AddComponent<TutorialFade>();
    if (hidden) ring.GetGameObject().SetActive(false);
    return ring.GetGameObject();
}

// Passes a missing button on as a null transform, which Ring answers with an empty reference, so
// callers need no check of their own.
Engine::Transform* Of(Engine::Button* button) {
    return button ? &button->GetTransform() : nullptr;
}

// A blinking hand left of the element pointing at it; hidden until its hint.
Engine::Ref<GameObject> Hand(const char* name, Engine::Transform* at) {
    if (!at) return {};
    Engine::RectTransform& hand = UiBuild::Rect(name, at, {90, 60});
    // Anchored to the middle of the element's left edge and moved 70 units further left. The
    // finger below is anchored to the hand's right edge, the side facing the element.
    UiBuild::Anchor(hand, {0, 0.5f}, {-70, 0});
    UiBuild::Image(hand, {1.0f, 0.92f, 0.8f, 1.0f}).SetRaycastTarget(false);
    Engine::RectTransform& finger = UiBuild::Rect("Finger", &hand.GetTransform(), {40, 22});
    UiBuild::Anchor(finger, {1, 0.5f}, {18, 0});
    UiBuild::Image(finger, {1.0f, 0.92f, 0.8f, 1.0f}).SetRaycastTarget(false);
    hand.GetGameObject().AddComponent<TutorialFade>();
    hand.GetGameObject().SetActive(false);
    return hand.GetGameObject();
}

}  // namespace

// The hud reference may be empty; the world guide is still built then. The level passed in becomes
// the second mine goal, while the first is a marker made here on top of block (0, 0).
void BuildTutorial(Engine::Ref<GuiGameplay> hud, Engine::Ref<LevelMine> levelBelowFirst) {
    TutorialParts parts;
    parts.mineLevel2 = levelBelowFirst;
    parts.mineLevel1 = Goal("TutGoalMine", {0, Geometry::BlockTopY(0, 0), 0});
    // If several stands share a kind, the last one becomes the goal; a kind with no stand leaves
    // its goal empty.
    for (const Geometry::StandSpot& spot : Geometry::kStands) {
        if (spot.kind == Models::StandKind::Sell)
            parts.shopSellObj = Goal("TutGoalSell", {spot.x, 0, spot.z});
        if (spot.kind == Models::StandKind::Pickaxe)
            parts.shopPickaxeObj = Goal("TutGoalPickaxe", {spot.x, 0, spot.z});
    }

    GameObject& lineObj = GameObject::Create("TutorialLine");
    auto& line = lineObj.AddComponent<Engine::LineRenderer>();
    // With world space on, the two points are world positions and the line object's own transform
    // doesn't shift them.
    line.SetUseWorldSpace(true);
    line.SetPositionCount(2);
    line.SetWidth(0.35f);
    line.SetColor(kGuide);
    line.SetSharedMaterial(
        std::make_shared<Engine::RenderMaterial>(Engine::RenderShader::Find("Unlit/Transparent")));
    parts.line = line;

    // The arrow floats over the goal and turns to the camera; a blinking mark lies on the ground below it.
    GameObject& arrow = GameObject::Create("TutorialArrow");
    Models::AddPart(arrow.GetTransform(), "Head", Engine::PrimitiveType::Cube, kGuide, {0, 3.0f, 0},
                    {0.6f, 0.6f, 0.6f})
        .GetTransform()
        .SetLocalRotation(Engine::Quaternion::Euler(45, 0, 45));
    // The stem is 1 high around 3.9, so it spans 3.4 to 4.4 and sits above the head at 3.0, which
    // makes the arrow point down.
    Models::AddPart(arrow.GetTransform(), "Stem", Engine::PrimitiveType::Cube, kGuide, {0, 3.9f, 0},
                    {0.25f, 1.0f, 0.25f});
    arrow.AddComponent<Arrow>();
    GameObject& mark = GameObject::Create("Mark", &arrow.GetTransform());
    mark.GetTransform().SetLocalPosition({0, 0.05f, 0});
    // A sprite stands upright by default; the quarter turn about x lays it flat, and the 0.05 lift
    // keeps it from flickering against the ground.
    mark.GetTransform().SetLocalRotation(Engine::Quaternion::Euler(90, 0, 0));
    mark.AddComponent<Engine::SpriteRenderer>().SetColor(kGuide);
    mark.AddComponent<Fade>();
    parts.arrow = arrow;

    GuiGameplay* gui = hud.Get();
    if (gui) {
        Engine::Transform* root = &gui->GetTransform();
        // The backdrop sits under the HUD's buttons and above the touch areas.
        Engine::RectTransform& bg = UiBuild::Full("TutorialBackdrop", root);
        UiBuild::Image(bg, {0, 0, 0, 0.55f});
        // Sibling order is draw order, so index 3 leaves the HUD's first three children below the
        // backdrop and the rest above. Adding or removing a child at the front of the HUD shifts
        // what it covers.
        bg.GetTransform().SetSiblingIndex(3);
        bg.GetGameObject().SetActive(false);
        parts.bgTut = bg.GetGameObject();

        Engine::RectTransform& box = UiBuild::Rect("TutorialHint", root, {760, 130});
        UiBuild::Anchor(box, {0.5f, 1}, {0, -330});
        UiBuild::Image(box, {0.1f, 0.1f, 0.15f, 0.8f}).SetRaycastTarget(false);
        Engine::Text& text = UiBuild::Label("Text", &box.GetTransform(), {720, 110}, "", 44);
        text.SetRaycastTarget(false);
        box.GetGameObject().SetActive(false);
        parts.bgTxt = box.GetGameObject();
        parts.contentTxt = text;

        parts.tutSurface = Ring("TutorialSurface", Of(gui->Parts().surfaceBtn.Get()), true);
        // This ring starts active, unlike the others, and goes straight to ButtonCollect instead
        // of into the parts.
        if (Engine::Button* collect = gui->Parts().collectBtn.Get())
            collect->GetGameObject().AddComponent<ButtonCollect>(Ring("Highlight", Of(collect), false));
        // The soft hints after the main tutorial: the rebirth button once a rebirth is in reach, the bag
        // counter once the bag is full.
        Engine::Transform* rebirth = root->Find("GroupButtonRight/BtnRebirth");
        parts.tutRebirth = Ring("TutorialRebirth", rebirth, true);
        parts.handTutRebirth = Hand("TutorialRebirthHand", rebirth);
        parts.tutSoftBagFull = Ring("TutorialBagFull", root->Find("Bag"), true);
    }

    // The parts are moved into the component, so nothing may read them after this.
    GameObject::Create("Tutorial").AddComponent<Tutorial>(std::move(parts));
}

}  // namespace Game::Scenes
