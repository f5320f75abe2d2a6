#pragma once
// The kit's own test scene (not among the game's scenes): buttons that show an interstitial, a
// rewarded ad and the rating prompt, with the ad timings of the remote configuration's test mode and the
// banner shown. The window opens it with --kit-test-scene.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>

namespace Engine {
class Button;
class Scene;
class Text;
}  // namespace Engine

namespace TorvelSdk {

class TestScene : public Engine::Behaviour {
public:
    static TestScene* INSTANCE();

    static constexpr const char* kSceneName = "TorvelTestScene";
    // Builds the scene: a canvas with the five buttons, the size field and this component. Starts the
    // kit first when it is not started yet, so the buttons have ads to show.
    static void Build(Engine::Scene& scene);

    Engine::Ref<Engine::Button> btnTestShowInterstitial;
    Engine::Ref<Engine::Button> btnTestShowRewarded;
    Engine::Ref<Engine::Button> btnTestShowCollap;
    Engine::Ref<Engine::Button> btnTestHideCollap;
    Engine::Ref<Engine::Button> btnShowRate;
    // The size entry; the engine's UI has no text entry, so a label stands in and nothing reads it.
    Engine::Ref<Engine::Text> inputSize;

protected:
    // Test mode, the buttons wired, the banner shown.
    void Awake() override;
};

}  // namespace TorvelSdk
