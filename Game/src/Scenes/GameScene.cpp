#include <Engine/Core/GameObject.h>
#include <Engine/Render/Render.h>

#include "SceneBuilders.h"

namespace Game::Scenes {

void BuildGameScene(Engine::Scene&) {
    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    Engine::Camera& cam = camera.AddComponent<Engine::Camera>();
    cam.SetMain(true);
    cam.SetBackgroundColor({0.45f, 0.62f, 0.82f, 1.0f});
    camera.GetTransform().SetPosition({0, 8, 24});
    camera.GetTransform().LookAt({0, 0, 8});

    Engine::GameObject& sun = Engine::GameObject::Create("Directional Light");
    sun.AddComponent<Engine::Light>().SetColor({1.0f, 0.96f, 0.88f, 1.0f});
    sun.GetTransform().SetRotation(Engine::Quaternion::Euler(50, -30, 0));
}

}  // namespace Game::Scenes
