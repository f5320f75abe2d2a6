/*
 * Builds a small development scene in code: a cube template in the registry, a ground slab, a main
 * camera, a tilted light and one object that carries TestPooling. The template has to be
 * registered first, because the last statement looks it up by the same name and hands the result
 * to the component.
 */
#include <Game/Scenes/TestPoolingScene.h>

#if KT_DEVELOPMENT
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Render/Render.h>

#include <Game/Scenes/Models.h>
#include <Game/World/TestPooling.h>

namespace Game::Scenes {

void BuildTestPoolingScene(Engine::Scene&) {
    const std::string name(kTestPoolingTemplate);
    // A second build of the scene finds the name present and keeps the earlier registration.
    if (!Engine::TemplateRegistry::Contains(name))
        Engine::TemplateRegistry::Register(name, [](Engine::GameObject& root) {
            Models::AddPart(root.GetTransform(), "Cube", Engine::PrimitiveType::Cube, {0.9f, 0.6f, 0.2f, 1},
                            {0, 0, 0}, {1, 1, 1});
        });

    // Ground under the copies, so the empty scene is not a blank screen before the first X.
    Engine::GameObject& ground = Engine::GameObject::Create("Ground");
    // The slab is 0.1 thick and centred at -0.55, so its top lies at -0.5, level with the
    // underside of a unit cube at the origin.
    Models::AddPart(ground.GetTransform(), "Plane", Engine::PrimitiveType::Cube, {0.35f, 0.4f, 0.35f, 1},
                    {0, -0.55f, 0}, {8, 0.1f, 8});

    Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
    auto& cam = camera.AddComponent<Engine::Camera>();
    cam.SetMain(true);
    cam.SetBackgroundColor({0.2f, 0.22f, 0.26f, 1});
    camera.GetTransform().SetPosition({0, 2, -6});
    camera.GetTransform().SetRotation(Engine::Quaternion::Euler(15, 0, 0));
    Engine::GameObject& sun = Engine::GameObject::Create("Directional Light");
    sun.AddComponent<Engine::Light>();
    sun.GetTransform().SetRotation(Engine::Quaternion::Euler(50, -30, 0));

    Engine::GameObject::Create("TestPooling").AddComponent<TestPooling>(Engine::TemplateRegistry::Find(name));
}

}  // namespace Game::Scenes
#endif
