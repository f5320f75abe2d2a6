#include <Engine/Core/GameObject.h>
#include <Engine/Render/Render.h>
#include <Ketterbol/SceneLoader/SceneLoaderHelper.h>

#include <Game/Progress/GameConstants.h>
#include <Game/Screens/Home.h>
#include <Game/World/SoundZones.h>

#include "GameMusic.h"
#include "SceneBuilders.h"
#include "UiBuild.h"

namespace Game::Scenes {

void BuildHomeScene(Engine::Scene&) {
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    Engine::Camera& cam = camera.AddComponent<Engine::Camera>();
    cam.SetMain(true);
    cam.SetBackgroundColor({0.18f, 0.22f, 0.30f, 1.0f});
    // The surface track from the title on; the game scene's starter then finds it playing and keeps it.
    camera.AddComponent<BGMPlayer>(Music().surface);

    Engine::GameObject& canvas = UiBuild::Canvas("Home", 0);
    Engine::Transform* root = &canvas.GetTransform();
    UiBuild::Image(UiBuild::Full("Background", root), {0.16f, 0.19f, 0.26f, 1});
    Engine::Text& title = UiBuild::Label("Title", root, {900, 160}, "DELVE", 96);
    UiBuild::Anchor(*title.GetGameObject().GetComponent<Engine::RectTransform>(), {0.5f, 0.7f}, {0, 0});
    Engine::Button& play = UiBuild::Button("BtnPlay", root, {360, 120}, "PLAY", {0.95f, 0.65f, 0.15f, 1});
    UiBuild::Anchor(*play.GetGameObject().GetComponent<Engine::RectTransform>(), {0.5f, 0.35f}, {0, 0});

    canvas.AddComponent<Home>(Engine::Ref<Engine::Button>(play));
    // The switch to the game scene is part of the scene, not of Home's handler.
    play.onClick.Add(&play,
                     [] { Ketterbol::SceneLoader::SceneLoaderHelper::Load(GameConstants::SceneGame); });
}

}  // namespace Game::Scenes
