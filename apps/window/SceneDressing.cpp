/*
 * Supplies two callbacks that fill a placeholder scene with visible things. The object callback
 * hangs a coloured cube on a spinner, and the scene callback sets up the camera, light, ground,
 * guide line and HUD. Both build their solid shapes through the same two helpers, one for the
 * material and one for the object that carries mesh and material.
 */
#include "SceneDressing.h"

#include <Engine/Audio/AudioSource.h>
#include <Engine/Render/Render.h>

#include "Hud.h"

namespace Delve {

namespace {

// Makes a new material on each call, so changing the colour of one shape leaves the others alone.
std::shared_ptr<Engine::RenderMaterial> Lit(Engine::Color c) {
    auto m = std::make_shared<Engine::RenderMaterial>(Engine::RenderShader::Find("Standard"));
    m->SetColor(c);
    return m;
}

Engine::GameObject& AddShape(const char* name, Engine::PrimitiveType type, Engine::Transform* parent,
                             std::shared_ptr<Engine::RenderMaterial> material) {
    Engine::GameObject& go = Engine::GameObject::Create(name, parent);
    go.AddComponent<Engine::MeshFilter>().SetSharedMesh(Engine::Mesh::Shared(type));
    go.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(std::move(material));
    return go;
}

}  // namespace

PlaceholderHooks WindowSceneDressing() {
    PlaceholderHooks hooks;
    hooks.object = [](Engine::GameObject& spinner, int index) {
        // The hue goes round the colour wheel in eighths, so index 8 comes back to the red of
        // index 0.
        Engine::Color color = Engine::Color::HSVToRGB(static_cast<float>(index) / 8.0f, 0.65f, 0.95f);
        Engine::GameObject& cube =
            AddShape("Cube", Engine::PrimitiveType::Cube, &spinner.GetTransform(), Lit(color));
        // Local to the spinner, so the cube circles as its parent turns. Each index sits 0.45
        // further out, and the height steps through three levels: index 4 gets x = 3.0 and y =
        // 0.15.
        cube.GetTransform().SetLocalPosition(
            {1.2f + 0.45f * static_cast<float>(index), 0.15f * static_cast<float>(index % 3), 0});
        cube.GetTransform().SetLocalScale(Engine::Vector3::One() * 0.6f);
        if (index == 0) cube.AddComponent<Engine::Outline>();
    };
    hooks.scene = [](Engine::Scene&) {
        Engine::GameObject& camera = Engine::GameObject::Create("Main Camera");
        auto& cam = camera.AddComponent<Engine::Camera>();
        cam.SetMain(true);
        cam.SetBackgroundColor({0.32f, 0.42f, 0.55f, 1.0f});
        camera.GetTransform().SetPosition({0, 6.5f, -10});
        // Must follow SetPosition, since the direction to the target depends on where the camera
        // stands.
        camera.GetTransform().LookAt({0, 0, 1});
        camera.AddComponent<Engine::AudioListener>();

        Engine::GameObject& sun = Engine::GameObject::Create("Directional Light");
        sun.AddComponent<Engine::Light>().SetColor({1.0f, 0.96f, 0.88f, 1.0f});
        sun.GetTransform().SetRotation(Engine::Quaternion::Euler(50, -30, 0));
        Engine::RenderSettings::SetAmbientLight({0.28f, 0.30f, 0.34f, 1.0f});

        Engine::GameObject& ground =
            AddShape("Ground", Engine::PrimitiveType::Plane, nullptr, Lit({0.45f, 0.40f, 0.34f, 1}));
        ground.GetTransform().SetPosition({0, -0.6f, 0});

        auto& line = Engine::GameObject::Create("Guide Line").AddComponent<Engine::LineRenderer>();
        auto lineMaterial =
            std::make_shared<Engine::RenderMaterial>(Engine::RenderShader::Find("Unlit/Color"));
        lineMaterial->SetColor({1.0f, 0.9f, 0.2f, 1.0f});
        line.SetSharedMaterial(std::move(lineMaterial));
        line.SetWidth(0.15f);
        // The line runs at y = -0.55, just above the ground at -0.6, so the ground does not hide
        // it.
        line.SetPositions({{-4, -0.55f, -2}, {4, -0.55f, 3}});

        AddHud();
    };
    return hooks;
}

}  // namespace Delve
