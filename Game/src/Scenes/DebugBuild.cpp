/*
 * Puts the frame-rate monitor, log console and paged overlay on one object in development builds;
 * otherwise this compiles to nothing and the header's empty inline function serves the callers.
 */
#include "DebugBuild.h"

#if KT_DEVELOPMENT
#include <Engine/Core/GameObject.h>
#include <Engine/DebugPages/DebugOverlay.h>
#include <Engine/DebugPages/LogConsole.h>
#include <Engine/DebugPages/PerformanceMonitor.h>

#include <Game/Screens/DebugPages.h>

namespace Game::Scenes {

void BuildDebugOverlay() {
    using namespace Engine::DebugPages;
    Engine::GameObject& go = Engine::GameObject::Create("DebugOverlay");
    go.AddComponent<PerformanceMonitor>();
    go.AddComponent<LogConsole>();
    auto& overlay = go.AddComponent<DebugOverlay>();
    // Keep this order in step with the index given in the header.
    overlay.AddPage<DebugPageTools>();
    overlay.AddPage<DebugPageAds>();
    overlay.AddPage<DebugPageGame>();
}

}  // namespace Game::Scenes
#endif
