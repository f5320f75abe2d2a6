/*
 * Runs a scene change as one detached coroutine: Begin starts Change, which waits out the fade-in,
 * lets LoadHeldScene activate the scene, has FillProgress complete the bar and then waits out the
 * fade-out. isTransiting_ is the gate that both Loads test and Change clears at its end. The
 * loader's destroy token goes into every wait, so a cancellation unwinds through the nested
 * coroutines.
 */
#include <Ketterbol/SceneLoader/SceneLoader.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include <Engine/Assets/Resources.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Template.h>

namespace Ketterbol::SceneLoader {
namespace {

// Call it from a catch block only: elsewhere std::current_exception() is null.
void LogFailure(std::string_view step) {
    Engine::Log::Exception(std::current_exception(), fmt::format("SceneLoader: {}", step));
}

}  // namespace

void SceneLoader::RegisterDefaultTemplate() {
    Engine::TemplateRegistry::Register(std::string(kDefaultTemplateName),
                                       [](Engine::GameObject& root) { root.AddComponent<SceneLoader>(); });
}

void SceneLoader::Load(int buildIndex) {
    // Tested before LoadSceneAsync, so that an ignored request does not start a load that could
    // displace the one under way.
    if (isTransiting_) return;
    Begin(Engine::SceneManager::Current().LoadSceneAsync(buildIndex));
}

void SceneLoader::Load(std::string_view sceneName) {
    if (isTransiting_) return;
    Begin(Engine::SceneManager::Current().LoadSceneAsync(sceneName));
}

void SceneLoader::Begin(std::shared_ptr<Engine::SceneLoadOperation> operation) {
    // A null operation is passed on as well: Change still plays the fades, and LoadHeldScene
    // answers false.
    if (operation) operation->SetAllowSceneActivation(false);
    // Runs up to its first wait here, so the transit flag is set before Load returns.
    Engine::Forget(Change(std::move(operation), Engine::DestroyToken(*this)));
}

Engine::Task<> SceneLoader::Change(std::shared_ptr<Engine::SceneLoadOperation> operation,
                                   Engine::CancellationToken token) {
    Engine::Ref<SceneLoader> self(this);
    // A cancellation means the loader is going: let it end the routine without touching the loader.
    try {
        GetGameObject().SetActive(true);
        isTransiting_ = true;
        ReportProgress(0);
        EventFadeInStart.Raise();
        co_await Engine::Delay(fadeInDuration_, Engine::TimeKind::Real, token);
        EventFadeInEnd.Raise();
        const bool loaded = co_await LoadHeldScene(operation, token);
        // After a failed load the bar stays where it was and the fade-out follows at once.
        if (loaded) co_await FillProgress(token);
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (...) {
        LogFailure("the scene change failed");
    }
    // A handler may have destroyed the loader at once before it threw.
    if (!self) co_return;
    // Uncover on failure too, so that a failed change never leaves the screen covered.
    try {
        EventFadeOutStart.Raise();
        co_await Engine::Delay(fadeOutDuration_, Engine::TimeKind::Real, token);
        EventFadeOutEnd.Raise();
    } catch (const Engine::OperationCanceled&) {
        throw;
    } catch (...) {
        LogFailure("the fade-out failed");
    }
    // Cleared last, so a Load called from an EventFadeOutEnd handler is still ignored. The handler
    // may also have destroyed the loader, hence the test.
    if (self) isTransiting_ = false;
}

Engine::Task<bool> SceneLoader::LoadHeldScene(std::shared_ptr<Engine::SceneLoadOperation> operation,
                                              Engine::CancellationToken token) {
    // An unknown scene: the scene manager has logged it.
    if (!operation) co_return false;
    // The minimum time counts from here, so the activation and the unload below use part of it up.
    activationStart_ = Engine::Time::UnscaledElapsed();
    operation->SetAllowSceneActivation(true);
    std::shared_ptr<Engine::AsyncOperation> loading = operation;
    std::function<void(float)> onProgress = [this](float p) { ReportLoading(p); };
    co_await Engine::Await(loading, onProgress, token);
    if (operation->IsAbandoned()) {
        Engine::Log::Warning("SceneLoader: the load of scene {} was abandoned for another load",
                             operation->BuildIndex());
        co_return false;
    }
    std::shared_ptr<Engine::AsyncOperation> unload = Engine::Resources::UnloadUnusedAssets();
    // Left empty, so the unload does not move the bar.
    std::function<void(float)> noProgress;
    co_await Engine::Await(unload, noProgress, token);
    co_return true;
}

Engine::Task<> SceneLoader::FillProgress(Engine::CancellationToken token) {
    // With a minimum of 1 s and 0.4 s already spent, 0.6 s is left to fill. At zero or less the
    // loop is skipped, which also keeps the division from a zero divisor, and the bar goes
    // straight to 1.
    const float remaining =
        loadMinDuration_ - static_cast<float>(Engine::Time::UnscaledElapsed() - activationStart_);
    float t = 0;
    while (t < remaining) {
        t += Engine::Time::UnscaledDeltaTime();
        co_await Engine::NextFrame(token);
        // With 0.6 s to fill and t at 0.3, this reports 0.7 + 0.5 x 0.3 = 0.85.
        ReportProgress(s_loadSceneProgressMax + t / remaining * (1 - s_loadSceneProgressMax));
    }
    ReportProgress(1);
}

void SceneLoader::ReportProgress(float progress) {
    lastProgress_ = progress;
    OnLoadProgress.Raise(progress);
}

void SceneLoader::ReportLoading(float loadProgress) {
    const float progress = s_loadSceneProgressMax * loadProgress;
    // A load progress of 0.5 is reported as 0.35. An unchanged value raises no event, such as a
    // first 0 after the one Change has already reported.
    if (progress != lastProgress_) ReportProgress(progress);
}

}  // namespace Ketterbol::SceneLoader
