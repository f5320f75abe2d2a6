/*
 * Builds the small scenes that the render tests look at: a cube renderer with mesh and material, a
 * main camera, and materials found by shader name. The builders create the game objects and hand
 * back a reference to the component that a test goes on to change.
 */
#pragma once
#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Render/Render.h>

namespace RenderTest {

inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

inline std::shared_ptr<Engine::RenderMaterial> MakeMaterial(const char* shader = "Standard") {
    return std::make_shared<Engine::RenderMaterial>(Engine::RenderShader::Find(shader));
}

// A cube object with a mesh and one material.
inline Engine::MeshRenderer& AddCube(const char* name, Engine::Vector3 position,
                                     std::shared_ptr<Engine::RenderMaterial> material = MakeMaterial()) {
    Engine::GameObject& go = Engine::GameObject::Create(name);
    go.GetTransform().SetPosition(position);
    go.AddComponent<Engine::MeshFilter>().SetSharedMesh(Engine::Mesh::Shared(Engine::PrimitiveType::Cube));
    auto& r = go.AddComponent<Engine::MeshRenderer>();
    // The default material is made anew at each call, so cubes share one only when the caller
    // passes it; a null one is passed on.
    r.SetSharedMaterial(std::move(material));
    return r;
}

// A main camera at the origin looking along +z.
inline Engine::Camera& AddCamera(const char* name = "Camera") {
    auto& cam = Engine::GameObject::Create(name).AddComponent<Engine::Camera>();
    cam.SetMain(true);
    return cam;
}

}  // namespace RenderTest
