#pragma once
// The one persistent scene loader. A change covers the screen (fade-in events), loads the next scene with
// its activation held until the cover is in, keeps the cover up for at least LoadMinDuration from the
// activation, reports progress for a loading bar (0.7 x the load's progress while loading, then rising
// to 1 frame by frame) and uncovers (fade-out events). Everything runs in real time, so a time scale of 0
// does not stop it. A Load while a change is under way is ignored.
//
// A change that cannot load (an unknown scene, a load abandoned by another one) or whose handler throws
// still raises the fade-out pair, so that the cover comes down, and clears the transit flag; failures
// other than a missing scene go to the log. The loader's destruction ends a change silently.
//
// What the fades show is up to the template's handlers; the loader only times them. Progress may pass 1
// by one frame's worth just before the final 1: clamp it in a bar.
#include <memory>
#include <string_view>

#include <Engine/Events/Event.h>
#include <Engine/Scenes/SceneManager.h>
#include <Engine/Tasks/Tasks.h>
#include <Ketterbol/Core/MonoSingleton.h>

namespace Ketterbol::SceneLoader {

class SceneLoader final : public Core::MonoSingleton<SceneLoader> {
public:
    static constexpr std::string_view kShortName = "SceneLoader";
    static constexpr std::string_view kQualifiedName = "Ketterbol.SceneLoader.SceneLoader";
    // The share of the progress bar given to the loading itself.
    static constexpr float s_loadSceneProgressMax = 0.7f;
    // The template registered by RegisterDefaultTemplate: a root with a SceneLoader and no visuals.
    static constexpr std::string_view kDefaultTemplateName = "SceneLoader";
    static void RegisterDefaultTemplate();

    bool PersistAcrossScenes() const override { return true; }

    Engine::Event<> EventFadeInStart;
    Engine::Event<> EventFadeInEnd;
    Engine::Event<> EventFadeOutStart;
    Engine::Event<> EventFadeOutEnd;
    Engine::Event<float> OnLoadProgress;

    // Seconds between fade-in start and end.
    float FadeInDuration() const { return fadeInDuration_; }
    void SetFadeInDuration(float seconds) { fadeInDuration_ = seconds; }
    // Seconds between fade-out start and end.
    float FadeOutDuration() const { return fadeOutDuration_; }
    void SetFadeOutDuration(float seconds) { fadeOutDuration_ = seconds; }
    // Least time from the start of the activation to the fade-out.
    float LoadMinDuration() const { return loadMinDuration_; }
    void SetLoadMinDuration(float seconds) { loadMinDuration_ = seconds; }

    bool IsTransiting() const { return isTransiting_; }

    void Load(int buildIndex);
    void Load(std::string_view sceneName);

private:
    void Begin(std::shared_ptr<Engine::SceneLoadOperation> operation);
    Engine::Task<> Change(std::shared_ptr<Engine::SceneLoadOperation> operation,
                          Engine::CancellationToken token);
    // Activation and the asset unload; false when the scene could not be loaded.
    Engine::Task<bool> LoadHeldScene(std::shared_ptr<Engine::SceneLoadOperation> operation,
                                     Engine::CancellationToken token);
    Engine::Task<> FillProgress(Engine::CancellationToken token);
    void ReportProgress(float progress);
    void ReportLoading(float loadProgress);

    float fadeInDuration_ = 0.3f;
    float fadeOutDuration_ = 0.3f;
    float loadMinDuration_ = 1.0f;
    bool isTransiting_ = false;
    double activationStart_ = 0;  // real seconds
    float lastProgress_ = 0;
};

}  // namespace Ketterbol::SceneLoader
