/*
 * Builds the splash screen and drives it from the studio logo to the request for the next scene.
 * BuildSplashScene creates the canvas and hands its parts to SplashScene in a Views struct.
 * SplashScene::Start picks the icons, runs the start-up callback and sets the logo deadline;
 * Update then swaps the logo for the loading view, fills the bar and requests the load. The swap
 * goes through FadeView when there is one: it covers the screen in black, switches the two views
 * while opaque, then clears again.
 */
#include <TorvelSdk/Splash.h>

#include <exception>
#include <filesystem>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Scenes/SceneManager.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/TorvelConfig.h>
#include <TorvelSdk/TorvelSdk.h>

#include "PopupBuild.h"
#include "PopupRamp.h"

namespace TorvelSdk {

// ---- FadeView ----

FadeView::FadeView(Engine::Ref<Engine::Image> fadeImage)
    : fadeImage_(std::move(fadeImage)), ramp_(std::make_unique<Detail::Ramp>()) {}
// Destroying ramp_ needs the complete Ramp type, which PopupRamp.h brings into this file.
FadeView::~FadeView() = default;

void FadeView::Awake() {
    SetAlpha(0);
}

float FadeView::Alpha() const {
    const Engine::Image* image = fadeImage_.Get();
    return image != nullptr ? image->GetColor().a : 0.0f;
}

bool FadeView::Fading() const {
    return ramp_->Running();
}

void FadeView::SetAlpha(float a) {
    if (Engine::Image* image = fadeImage_.Get()) {
        Engine::Color c = image->GetColor();
        c.a = a;
        image->SetColor(c);
    }
}

// A call during a running fade replaces the stored pair of views and continues from the present
// alpha.
void FadeView::FadeToView(Engine::GameObject* currentView, Engine::GameObject* nextView) {
    current_ = currentView;
    next_ = nextView;
    // Activation comes first: if it wakes the component, Awake sets alpha to 0 before StartFade
    // reads it as the starting value.
    GetGameObject().SetActive(true);
    StartFade(1);
}

void FadeView::StartFade(float target) {
    start_ = Alpha();
    target_ = target;
    ramp_->Start(fadeDuration);
    StepFade();
}

void FadeView::StepFade() {
    const float k = ramp_->Step(Engine::Time::DeltaTime());
    if (k >= 0) {
        SetAlpha(start_ + (target_ - start_) * k);
        return;
    }
    SetAlpha(target_);
    // The comparison is exact because target_ holds the literal 1 or 0 given to StartFade. At 1
    // the image hides everything behind it, so the views switch unseen and the fade back begins.
    // That second fade ends with target_ at 0, so the calls between StartFade and StepFade cannot
    // go round again.
    if (target_ == 1) {
        if (Engine::GameObject* current = current_.Get()) current->SetActive(false);
        if (Engine::GameObject* next = next_.Get()) next->SetActive(true);
        current_ = nullptr;
        next_ = nullptr;
        StartFade(0);
    }
}

void FadeView::Update() {
    // StartFade already takes a step, so a fade begun earlier in this frame must not count the
    // same delta time twice.
    if (ramp_->Running() && !ramp_->SteppedThisFrame()) StepFade();
}

// ---- SplashScene ----

SplashScene::SplashScene(Views views) : startUp(&TorvelSdk::InitOnStartup), views_(std::move(views)) {}

bool SplashScene::inSplash() {
    return Kit().inSplash;
}

void SplashScene::Awake() {
    // Set in Awake so that it already holds when Start runs the start-up callback;
    // TorvelAppOpenManager::CheckShowAppOpenFirst shows its ad only while this is true.
    Kit().inSplash = true;
}

void SplashScene::OnDestroy() {
    Kit().inSplash = false;
}

void SplashScene::Start() {
    const TorvelConfig& config = TorvelConfig::CONFIG();
    if (Engine::Image* studio = views_.iconStudio.Get()) {
        studio->SetSprite(config.studio == GameStudio::VXN ? views_.iconVXN : views_.iconGrundVolk);
        studio->SetNativeSize();
    }
    if (Engine::Image* game = views_.iconGame.Get(); game != nullptr && !config.iconGame.empty()) {
        // The icon is a picture under the shipped content; a missing one leaves the slot empty.
        const std::filesystem::path path = Engine::Paths::AssetsPath() / config.iconGame;
        // With an error_code, a file system error yields false instead of an exception, which here
        // would end Start before the start-up callback runs.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) game->SetSprite(Engine::Sprite::Load(path));
    }

    if (Engine::GameObject* studioView = views_.viewStudioLoading.Get()) studioView->SetActive(true);
    if (Engine::GameObject* gameView = views_.viewGameLoading.Get()) gameView->SetActive(false);
    // Nothing below waits for the popup: start-up and the logo timer go ahead while it is open.
    if (PopupPrivacy::CheckNeedShow()) {
        if (PopupPrivacy* privacy = views_.viewPrivacy.Get()) privacy->PopupBase::Show();
    }
    // A failing start-up must not keep the player on the logo for good.
    try {
        if (startUp) startUp();
    } catch (...) {
        Engine::Log::Exception(std::current_exception(), "SplashScene start-up");
    }
    // Set even when start-up threw, because Update requests the next scene only once this is true.
    initComplete_ = true;
    waitingLogo_ = true;
    logoUntil_ = Engine::Time::Elapsed() + timeStudioLoading;
}

void SplashScene::Update() {
    if (waitingLogo_ && Engine::Time::Elapsed() >= logoUntil_) {
        waitingLogo_ = false;
        if (FadeView* fade = views_.fadeView.Get()) {
            fade->FadeToView(views_.viewStudioLoading.Get(), views_.viewGameLoading.Get());
        } else {
            if (Engine::GameObject* v = views_.viewStudioLoading.Get()) v->SetActive(false);
            if (Engine::GameObject* v = views_.viewGameLoading.Get()) v->SetActive(true);
        }
    }
    // Bar time counts only while the game view is active, so with a fade it starts at the opaque
    // midpoint, not when the logo time runs out.
    if (Engine::GameObject* gameView = views_.viewGameLoading.Get();
        gameView != nullptr && gameView->ActiveSelf()) {
        timeGameLoadingElapsed_ += Engine::Time::DeltaTime();
        float fill = 1;
        if (timeGameLoading <= 0) {
            // No bar time: full at once, never 0 / 0.
            timeGameLoadingElapsed_ = 0;
            loadingComplete_ = true;
        } else {
            // With timeGameLoading at 3, an elapsed 1.5 fills half the bar; 3.02 is cut back to 3,
            // fills it fully and completes the loading.
            if (timeGameLoadingElapsed_ > timeGameLoading) {
                timeGameLoadingElapsed_ = timeGameLoading;
                loadingComplete_ = true;
            }
            fill = timeGameLoadingElapsed_ / timeGameLoading;
        }
        if (Engine::Image* bar = views_.imgLoadingFill.Get()) bar->SetFillAmount(fill);
    }
    // The bar code above sets loadingComplete_ again on later frames, but only Start sets
    // initComplete_. Clearing both therefore keeps the load from being requested twice.
    if (loadingComplete_ && initComplete_) {
        loadingComplete_ = false;
        initComplete_ = false;
        loadRequested_ = true;
        Engine::SceneManager::Current().LoadSceneAsync(kNextSceneIndex);
    }
}

// ---- the scene ----

namespace {

std::shared_ptr<Engine::Sprite> LogoSprite(const char* file, int width, int height, const char* name) {
    const std::filesystem::path path = Engine::Paths::AssetsPath() / "TorvelSdk" / file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        if (auto sprite = Engine::Sprite::Load(path)) return sprite;
    }
    // No picture shipped: a blank stand-in of the logo's size.
    auto texture = std::make_shared<Engine::Texture2D>(width, height, name);
    return Engine::Sprite::Create(texture,
                                  Engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                  {0.5f, 0.5f}, 100.0f);
}

}  // namespace

void BuildSplashScene(Engine::Scene&) {
    Engine::GameObject& canvas = Detail::MakeCanvas("SplashCanvas", 0);
    Engine::Transform* root = &canvas.GetTransform();
    Detail::AddImage(Detail::MakeFull("Background", root), Engine::Color(1, 1, 1, 1));

    Engine::RectTransform& studioView = Detail::MakeFull("ViewStudioLoading", root);
    Engine::Image& iconStudio = Detail::AddImage(
        Detail::MakeRect("IconStudio", &studioView.GetTransform(), {512, 256}), Engine::Color(1, 1, 1, 1));

    Engine::RectTransform& gameView = Detail::MakeFull("ViewGameLoading", root);
    Engine::RectTransform& iconRect = Detail::MakeRect("IconGame", &gameView.GetTransform(), {320, 320});
    iconRect.SetAnchoredPosition({0, 200});
    Engine::Image& iconGame = Detail::AddImage(iconRect, Engine::Color(1, 1, 1, 1));
    Engine::RectTransform& barBack = Detail::MakeRect("LoadingBar", &gameView.GetTransform(), {720, 40});
    barBack.SetAnchoredPosition({0, -300});
    Detail::AddImage(barBack, Engine::Color(0.2f, 0.2f, 0.2f, 1));
    Engine::Image& fill = Detail::AddImage(Detail::MakeFull("Fill", &barBack.GetTransform()),
                                           Engine::Color(0.3f, 0.8f, 0.3f, 1));
    fill.SetType(Engine::Image::Type::Filled);
    fill.SetFillMethod(Engine::Image::FillMethod::Horizontal);
    fill.SetFillOrigin(0);
    fill.SetFillAmount(0);
    // Starts inactive because SplashScene::Update takes an active game view as the signal to run
    // the bar.
    gameView.GetGameObject().SetActive(false);

    PopupPrivacy& privacy = PopupPrivacy::Create(root);

    Engine::RectTransform& fadeRect = Detail::MakeFull("FadeView", root);
    Engine::Image& fadeImage = Detail::AddImage(fadeRect, Engine::Color(0, 0, 0, 0));
    FadeView& fade = fadeRect.GetGameObject().AddComponent<FadeView>(Engine::Ref<Engine::Image>(fadeImage));

    SplashScene::Views views;
    views.viewStudioLoading = studioView.GetGameObject();
    views.viewGameLoading = gameView.GetGameObject();
    views.viewPrivacy = privacy;
    views.imgLoadingFill = fill;
    views.fadeView = fade;
    views.iconStudio = iconStudio;
    views.iconGame = iconGame;
    views.iconVXN = LogoSprite("logo_vxn.png", 512, 256, "logo_vxn");
    views.iconGrundVolk = LogoSprite("logo_grundvolk.png", 600, 200, "logo_grundvolk");
    // The views must be complete by now, as they are moved into the component's constructor.
    Engine::GameObject::Create("SplashScene").AddComponent<SplashScene>(std::move(views));
}

}  // namespace TorvelSdk
