/*
 * Builds three demo scenes of the same shape, differing only in name. Each builder makes eight
 * spinning objects, draws one random speed for each, then runs the optional hooks: first per
 * object, then once for the scene.
 */
#include "PlaceholderScenes.h"

#include <string>

#include <Engine/Platform/Random.h>

namespace Delve {

namespace {

// Deterministic per-seed motion until the game's own scenes take over the build list.
class Spinner : public Engine::Behaviour {
public:
    explicit Spinner(float speed) : speed_(speed) {}

protected:
    void FixedUpdate() override {
        // Scaled by the time step, so speed_ is an angle per second.
        GetTransform().Rotate(Engine::Vector3::Up(), speed_ * Engine::Time::DeltaTime());
        GetTransform().Translate(Engine::Vector3(0, 0, 0.1f * Engine::Time::DeltaTime()));
    }

private:
    float speed_;
};

}  // namespace

std::vector<Engine::SceneEntry> PlaceholderBuildList(PlaceholderHooks hooks) {
    auto demo = [hooks](const char* name) {
        // Captures the hooks by value, since the scene is built after this function has returned.
        return [name, hooks](Engine::Scene& scene) {
            std::vector<Engine::Ref<Engine::GameObject>> made;
            for (int i = 0; i < 8; ++i) {
                Engine::GameObject& go =
                    Engine::GameObject::Create(std::string(name) + "-" + std::to_string(i));
                go.AddComponent<Spinner>(Engine::Random::Range(0.0f, 360.0f));
                made.emplace_back(go);
            }
            // The references are resolved again here, so an object that is gone by now is skipped.
            if (hooks.object)
                for (int i = 0; i < static_cast<int>(made.size()); ++i)
                    if (Engine::GameObject* go = made[static_cast<std::size_t>(i)].Get())
                        hooks.object(*go, i);
            if (hooks.scene) hooks.scene(scene);
        };
    };
    return {{"SplashScene", demo("splash")}, {"Home", demo("home")}, {"Game", demo("game")}};
}

}  // namespace Delve
