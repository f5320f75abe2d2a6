#pragma once
// The placeholder build list both front ends run until the game's own scenes take over.
#include <functional>
#include <vector>

#include <Engine/Core/Core.h>
#include <Engine/Scenes/SceneManager.h>

namespace Delve {

// Hooks a front end uses to add what it needs to show the scenes (cameras, meshes). They run after the
// placeholder objects are made, so the objects and their random draws stay the same with or without them.
struct PlaceholderHooks {
    std::function<void(Engine::Scene&)> scene;             // once per scene, after its objects
    std::function<void(Engine::GameObject&, int)> object;  // per placeholder object, with its index
};

// "SplashScene", "Home" and "Game", each with eight spinners whose speeds come from the shared random
// generator.
std::vector<Engine::SceneEntry> PlaceholderBuildList(PlaceholderHooks hooks = {});

}  // namespace Delve
