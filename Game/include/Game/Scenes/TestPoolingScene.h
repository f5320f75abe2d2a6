#pragma once
// The shared pool's test scene (development builds): a camera, a light, a ground and the pool test, whose
// template is a small cube. Not in the game's build list; the window opens it with --test-pooling.
#if KT_DEVELOPMENT
#include <string_view>

#include <Engine/Core/Scene.h>

namespace Game::Scenes {

inline constexpr std::string_view kTestPoolingSceneName = "TestPooling";
inline constexpr std::string_view kTestPoolingTemplate = "TestPoolingCube";
void BuildTestPoolingScene(Engine::Scene& scene);

}  // namespace Game::Scenes
#endif
