#pragma once
// The kit's splash scene (build index 0): the studio logo and the game icon, the kit's start-up, a fade
// to the loading view and its timed bar, then the load of build index 1 once the bar and the start-up
// are both done.
#include <functional>
#include <memory>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Scene.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Texture.h>

#include <TorvelSdk/Popups.h>

namespace TorvelSdk {

namespace Detail {
class Ramp;
}

// Full-screen overlay whose image alpha fades between two views.
class FadeView final : public Engine::Behaviour {
public:
    explicit FadeView(Engine::Ref<Engine::Image> fadeImage);
    ~FadeView() override;

    float fadeDuration = 0.5f;

    // Fade out, swap the views (each only when given), fade in; the overlay stays active, transparent.
    void FadeToView(Engine::GameObject* currentView, Engine::GameObject* nextView);
    float Alpha() const;
    bool Fading() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void SetAlpha(float a);
    void StartFade(float target);
    void StepFade();

    Engine::Ref<Engine::Image> fadeImage_;
    std::unique_ptr<Detail::Ramp> ramp_;
    float start_ = 0;
    float target_ = 0;
    Engine::Ref<Engine::GameObject> current_;
    Engine::Ref<Engine::GameObject> next_;
};

class SplashScene final : public Engine::Behaviour {
public:
    struct Views {
        Engine::Ref<Engine::GameObject> viewStudioLoading;
        Engine::Ref<Engine::GameObject> viewGameLoading;
        Engine::Ref<PopupPrivacy> viewPrivacy;
        Engine::Ref<Engine::Image> imgLoadingFill;
        Engine::Ref<FadeView> fadeView;
        Engine::Ref<Engine::Image> iconStudio;
        Engine::Ref<Engine::Image> iconGame;
        std::shared_ptr<Engine::Sprite> iconVXN;
        std::shared_ptr<Engine::Sprite> iconGrundVolk;
    };
    explicit SplashScene(Views views);

    static constexpr int kNextSceneIndex = 1;

    float timeStudioLoading = 2.0f;  // scaled seconds of the logo before the fade
    float timeGameLoading = 5.0f;    // scaled seconds the bar takes to fill
    // The kit's start-up; TorvelSdk::InitOnStartup unless replaced before the first frame.
    std::function<void()> startUp;

    // The splash is up (woken and not yet destroyed).
    static bool inSplash();

    const Views& GetViews() const { return views_; }
    bool LoadingComplete() const { return loadingComplete_; }
    bool InitComplete() const { return initComplete_; }
    // The next scene's load was requested.
    bool LoadRequested() const { return loadRequested_; }
    float TimeGameLoading() const { return timeGameLoadingElapsed_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Views views_;
    bool waitingLogo_ = false;
    double logoUntil_ = 0;
    bool loadingComplete_ = false;
    bool initComplete_ = false;
    bool loadRequested_ = false;
    float timeGameLoadingElapsed_ = 0;
};

// Builds the splash scene's objects: fit for the build list's index 0.
void BuildSplashScene(Engine::Scene& scene);

}  // namespace TorvelSdk
