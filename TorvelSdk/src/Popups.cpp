/*
 * Runs the popups for lost connection, rating and privacy on top of a base that animates a panel's
 * scale. Show and Hide start a ramp and take its first step at once; Update then takes one step a
 * frame until the completion step calls OnShown or OnHidden. The connection and rating popups
 * register themselves in Awake as the single one of the run, and static calls reach them through
 * that entry. A subclass that overrides Update or OnDisable has to call the base version, or the
 * animation no longer advances or stops with its object.
 */
#include <TorvelSdk/Popups.h>
#include <TorvelSdk/TorvelSdk.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/Connectivity.h>
#include <Engine/Platform/PlayerPrefs.h>
#include <Engine/Platform/UrlOpener.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelConfig.h>

#include "PopupBuild.h"
#include "PopupRamp.h"

namespace TorvelSdk {

namespace {

// The popups of this run (one of each kind at a time) and whether the rating prompt is up.
struct PopupSingletons {
    Engine::Ref<PopupNoInternet> noInternet;
    Engine::Ref<PopupRating> rating;
    // Set by ShowRate and cleared when the rating popup is hidden, disabled or destroyed; while it
    // is true, ShowRate does nothing.
    bool isShowRating = false;
};

PopupSingletons& Run() {
    return Engine::Runtime::Current().Service<PopupSingletons>();
}

std::string Setting(const char* name, std::string_view fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset and gives the fallback.
    return v != nullptr && *v != '\0' ? std::string(v) : std::string(fallback);
}

// The identifier goes into a query value: escape everything but the unreserved characters.
std::string EscapeQueryValue(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are read as unsigned so that those above 127 give valid indexes into kHex. A slash,
    // 0x2F, splits into 2 and 15 and becomes %2F.
    for (unsigned char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The root covers the parent and is switched on and off, while only the panel inside it is scaled,
// so the dimmed background keeps its full size during the animation.
PopupViews BuildViews(Engine::Transform& parent, const std::string& panelName, Engine::Vector2 panelSize) {
    Engine::RectTransform& root = Detail::MakeFull("Root", &parent);
    Detail::AddImage(root, Engine::Color(0, 0, 0, 0.6f));  // dims and blocks the screen behind
    Engine::RectTransform& panel = Detail::MakeRect(panelName, &root.GetTransform(), panelSize);
    Detail::AddImage(panel, Engine::Color(1, 1, 1, 1));
    return {Engine::Ref<Engine::GameObject>(root.GetGameObject()),
            Engine::Ref<Engine::Transform>(panel.GetTransform())};
}

using Detail::MakeButton;

}  // namespace

// ---- PopupBase ----

PopupBase::PopupBase(PopupViews views) : views_(std::move(views)), ramp_(std::make_unique<Detail::Ramp>()) {}
PopupBase::~PopupBase() = default;

bool PopupBase::IsAnimating() const {
    return ramp_->Running();
}

float PopupBase::FrameDelta(bool unscaled) const {
    // Unscaled time keeps the popup moving while the game is paused with a time scale of 0.
    return unscaled ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
}

void PopupBase::SetPanelScale(float s) {
    if (Engine::Transform* panel = views_.panel.Get()) panel->SetLocalScale({s, s, s});
}

void PopupBase::Awake() {
    if (Engine::GameObject* root = views_.root.Get(); root != nullptr && root->ActiveSelf())
        root->SetActive(false);
    SetPanelScale(hideEndScale);
    isShown_ = false;
}

// A repeated call is ignored while the popup is shown, unless restartOnShow asks for the animation
// from the start. The panel gets its start scale before the root is activated, so it does not
// appear at its old size first.
void PopupBase::Show() {
    if (isShown_ && !restartOnShow) return;
    isShown_ = true;
    SetPanelScale(showStartScale);
    if (Engine::GameObject* root = views_.root.Get()) root->SetActive(true);
    Animate(showStartScale, 1.0f, Done::Shown);
}

void PopupBase::Hide() {
    if (!isShown_) return;
    isShown_ = false;
    Engine::Transform* panel = views_.panel.Get();
    // Starts from the scale the panel has now, so a hide that interrupts an opening does not jump.
    Animate(panel != nullptr ? panel->LocalScale().x : hideEndScale, hideEndScale, Done::Hidden);
}

void PopupBase::ForceHideImmediate() {
    ramp_->Stop();
    // Dropping the pending completion means that neither OnShown nor OnHidden runs on this path.
    done_ = Done::None;
    isShown_ = false;
    SetPanelScale(hideEndScale);
    if (Engine::GameObject* root = views_.root.Get()) root->SetActive(false);
}

// The fields are set before the first step because a duration of 0 or less completes inside this
// call, so OnShown or OnHidden can run before Show or Hide returns.
void PopupBase::Animate(float from, float to, Done done) {
    from_ = from;
    to_ = to;
    done_ = done;
    ramp_->Start(animDuration);
    StepAnimation();
}

void PopupBase::StepAnimation() {
    const float k = ramp_->Step(FrameDelta(useUnscaledTime));
    if (k >= 0) {
        // Halfway through, k is 0.5 and e is 0.75, so a scale going from 0.8 to 1 already stands
        // at 0.95.
        const float e = 1 - (1 - k) * (1 - k);  // ease-out quadratic
        SetPanelScale(from_ + (to_ - from_) * e);
        // A step that reaches k = 1 still returns here; completion follows on the next step, one
        // frame later.
        return;
    }
    SetPanelScale(to_);
    // Cleared before the callbacks, so an animation started inside one keeps the completion it set
    // for itself.
    const Done done = std::exchange(done_, Done::None);
    if (done == Done::Shown) {
        OnShown();
    } else if (done == Done::Hidden) {
        // OnHidden runs while the root is still active; the root is switched off right after it.
        OnHidden();
        if (Engine::GameObject* root = views_.root.Get()) root->SetActive(false);
    }
}

void PopupBase::Update() {
    // Show or Hide may already have taken this frame's step; without the second test the animation
    // would advance twice in its first frame.
    if (ramp_->Running() && !ramp_->SteppedThisFrame()) StepAnimation();
}

void PopupBase::OnDisable() {
    // The animation stops with its object, like any routine: the panel stays where it was and the
    // completion step never runs.
    ramp_->Stop();
    done_ = Done::None;
}

// ---- PopupNoInternet ----

PopupNoInternet::PopupNoInternet(PopupViews views, Engine::Ref<Engine::Transform> loading)
    : PopupBase(std::move(views)), loading_(std::move(loading)) {}

PopupNoInternet* PopupNoInternet::Instance() {
    return Run().noInternet.Get();
}

void PopupNoInternet::ForceCheck() {
    // Checks at once and leaves the timer in Update alone. Without a registered popup nothing
    // happens.
    if (PopupNoInternet* popup = Instance()) popup->Evaluate();
}

void PopupNoInternet::Awake() {
    if (Run().noInternet.Get() != nullptr && Run().noInternet.Get() != this) {
        // The flag keeps OnEnable from starting the checks on a copy that is already marked for
        // destruction.
        duplicate_ = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    Run().noInternet = this;
    Engine::DontDestroyOnLoad(GetGameObject());
}

void PopupNoInternet::OnDestroy() {
    // Only the registered popup clears the entry, so destroying a duplicate leaves the original
    // reachable.
    if (Run().noInternet.Get() == this) Run().noInternet = nullptr;
}

void PopupNoInternet::OnEnable() {
    if (duplicate_) return;
    monitoring_ = true;
    firstCheckDone_ = false;
    // Remembering this frame puts the first check off to a later one.
    enableFrame_ = Engine::Time::FrameCount();
}

void PopupNoInternet::OnDisable() {
    monitoring_ = false;
    spinning_ = false;
    PopupBase::OnDisable();
}

void PopupNoInternet::Evaluate() {
    const bool offline = !Engine::Connectivity::IsReachable();
    // Acts only when the state changes, so the regular checks do not show or hide the popup again
    // and again.
    if (offline == lastOffline_) return;
    lastOffline_ = offline;
    if (offline) {
        Show();
    } else {
        Hide();
    }
}

void PopupNoInternet::Show() {
    // The remote switch stops only the opening. Hide does not look at it, so a popup that is
    // already up can still close after the switch is turned off.
    if (!RemoteConfig::CONFIG().checkNoInternetEnable) return;
    spinning_ = true;
    PopupBase::Show();
}

void PopupNoInternet::Hide() {
    spinning_ = false;
    PopupBase::Hide();
}

void PopupNoInternet::Update() {
    PopupBase::Update();
    if (monitoring_) {
        const double now = Engine::Time::UnscaledElapsed();
        // The first check is due as soon as the frame differs from the enabling one; later checks
        // go by unscaled time, so a paused game is still checked.
        const bool due = firstCheckDone_ ? now >= nextCheck_ : Engine::Time::FrameCount() != enableFrame_;
        if (due) {
            firstCheckDone_ = true;
            Evaluate();
            // The lower bound keeps a zero or negative checkInterval from causing a check on every
            // frame.
            nextCheck_ = now + std::max(checkInterval, kMinCheckInterval);
        }
    }
    if (spinning_) {
        if (Engine::Transform* loading = loading_.Get()) {
            // Scaling by the frame's time makes rotateSpeed a rate per second, independent of the
            // frame rate.
            loading->Rotate(Engine::Vector3(0, 0, -rotateSpeed * FrameDelta(rotateUseUnscaledTime)),
                            Engine::Space::Self);
        }
    }
}

PopupNoInternet& PopupNoInternet::Create() {
    Engine::GameObject& go = Detail::MakeCanvas("PopupNoInternet", 1000);
    PopupViews views = BuildViews(go.GetTransform(), "Panel", {600, 400});
    Engine::RectTransform& spinner = Detail::MakeRect("Loading", views.panel.Get(), {96, 96});
    Detail::AddImage(spinner, Engine::Color(0.3f, 0.3f, 0.3f, 1));
    Detail::MakeLabel("Message", views.panel.Get(), {560, 80}, "No internet connection");
    // PopupNoInternet::Awake does not run the base Awake, so the hidden starting state is set
    // here, before the component is added.
    views.root->SetActive(false);
    views.panel->SetLocalScale({0.85f, 0.85f, 0.85f});
    return go.AddComponent<PopupNoInternet>(views, Engine::Ref<Engine::Transform>(spinner.GetTransform()));
}

// ---- PopupRating ----

PopupRating::PopupRating(PopupViews views, Stars stars)
    : PopupBase(std::move(views)), stars_(std::move(stars)) {}

PopupRating* PopupRating::Instance() {
    return Run().rating.Get();
}
bool PopupRating::isShowRating() {
    return Run().isShowRating;
}

// Ends in id= so that the escaped app identifier can be appended directly.
std::string PopupRating::DefaultStoreUrl() {
    return Setting("TORVEL_STORE_HOST", "https://store.example") + "/store/apps/details?id=";
}

void PopupRating::Awake() {
    if (Run().rating.Get() != nullptr && Run().rating.Get() != this) {
        duplicate_ = true;
        Engine::Destroy(GetGameObject());
        return;
    }
    Run().rating = this;
    Engine::DontDestroyOnLoad(GetGameObject());
    for (size_t i = 0; i < stars_.buttons.size(); ++i) {
        if (Engine::Button* button = stars_.buttons[i].Get()) {
            // Stars count from 1, so index 0 reports star 1. The number is copied into the handler
            // because i changes as the loop goes on.
            const int star = static_cast<int>(i) + 1;
            button->onClick.Add(this, [this, star] { OnClickStar(star); });
        }
    }
    LightStars(0);
}

void PopupRating::OnDestroy() {
    // A duplicate left Awake before adding handlers or registering, so it has nothing to undo.
    if (duplicate_) return;
    for (const auto& b : stars_.buttons) {
        if (Engine::Button* button = b.Get()) button->onClick.Remove(this);
    }
    if (Run().rating.Get() == this) {
        Run().rating = nullptr;
        Run().isShowRating = false;  // no popup left to close the prompt
    }
}

void PopupRating::LightStars(int count) {
    lit_ = count;
    for (size_t i = 0; i < stars_.images.size(); ++i) {
        if (Engine::Image* image = stars_.images[i].Get()) {
            // Indexes below count are lit: a count of 3 lights 0, 1 and 2, and 0 lights none.
            image->SetSprite(static_cast<int>(i) < count ? stars_.starOn : stars_.starOff);
        }
    }
}

void PopupRating::OnDisable() {
    PopupBase::OnDisable();
    // The prompt goes with the popup; a hide stopped on the way would otherwise hold it open for good.
    if (Run().rating.Get() == this) Run().isShowRating = false;
}

void PopupRating::OnShown() {
    // Clears the choice of an earlier showing once the opening animation has ended.
    LightStars(0);
}
void PopupRating::OnHidden() {
    Run().isShowRating = false;
}

void PopupRating::OnClickStar(int star) {
    const int count = static_cast<int>(stars_.images.size());
    if (count == 0) return;
    star = std::clamp(star, 0, count);
    LightStars(star);
    // Only the last star leads to the store, and it also stores the flag that stops later prompts.
    // With five stars, a click on the fourth just lights four and closes the popup.
    if (star == count && !urlGameBase.empty()) {
        Engine::PlayerPrefs::SetInt(kKeyHasRated5Star, 1);
        Engine::Application::OpenURL(urlGameBase + EscapeQueryValue(Engine::AppInfo::Identifier()));
    }
    hidePending_ = true;
    // The delay runs on unscaled time and leaves the chosen stars visible for a moment. Another
    // click during the wait starts it again, and a negative delay counts as 0.
    hideAt_ = Engine::Time::UnscaledElapsed() + std::max(hideDelayAfterClick, 0.0f);
}

void PopupRating::Update() {
    PopupBase::Update();
    if (hidePending_ && Engine::Time::UnscaledElapsed() >= hideAt_) {
        hidePending_ = false;
        Hide();
    }
}

void PopupRating::ShowRate() {
    if (Engine::PlayerPrefs::GetInt(kKeyHasRated5Star, 0) != 0 || Run().isShowRating) return;
    PopupRating* popup = Instance();
    if (popup == nullptr) {
        Engine::Log::Warning("PopupRating: no rating popup in this run");
        return;
    }
    // Compared in 64 bits so the prompt keeps working past 2038; the stored key stays 32-bit.
    const int64_t now = AppUtils::CurrentTimeSeconds();
    const int64_t last = Engine::PlayerPrefs::GetInt(kKeyLastShow, 0);
    // A negative setting counts as 0, which lets the prompt appear on every request.
    const int64_t interval = std::max<int32_t>(popup->minShowIntervalSeconds, 0);
    // A stored time of 0 or less means never shown. With an interval of 86400, a last showing at
    // 100000 blocks the prompt until 186400.
    if (last <= 0 || now - last >= interval) {
        Run().isShowRating = true;
        // The time is capped, not wrapped, because a negative number would read back as never
        // shown.
        Engine::PlayerPrefs::SetInt(
            kKeyLastShow, static_cast<int>(std::min<int64_t>(now, std::numeric_limits<int32_t>::max())));
        Engine::PlayerPrefs::Save();
        popup->Show();
    }
}

void TorvelSdk::ShowRating() {
    PopupRating::ShowRate();
}

PopupRating& PopupRating::Create(int starCount) {
    Engine::GameObject& go = Detail::MakeCanvas("PopupRating", 900);
    PopupViews views = BuildViews(go.GetTransform(), "Panel", {700, 420});
    Detail::MakeLabel("Title", views.panel.Get(), {640, 80}, "Enjoying the game? Rate us!");
    Stars stars;
    auto on = std::make_shared<Engine::Texture2D>(64, 64, "star_on");
    auto off = std::make_shared<Engine::Texture2D>(64, 64, "star_off");
    stars.starOn = Engine::Sprite::Create(on, Engine::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f);
    stars.starOff = Engine::Sprite::Create(off, Engine::Rect(0, 0, 64, 64), {0.5f, 0.5f}, 100.0f);
    for (int i = 0; i < starCount; ++i) {
        Engine::RectTransform& rect =
            Detail::MakeRect("Star" + std::to_string(i + 1), views.panel.Get(), {96, 96});
        // Centres the row on the panel with 110 units between stars: five stars land at -220,
        // -110, 0, 110 and 220.
        rect.SetAnchoredPosition(
            {(static_cast<float>(i) - static_cast<float>(starCount - 1) / 2) * 110.0f, -40});
        Engine::Image& image = Detail::AddImage(rect, Engine::Color(1, 0.85f, 0.2f, 1));
        stars.images.emplace_back(image);
        stars.buttons.emplace_back(rect.GetGameObject().AddComponent<Engine::Button>());
    }
    views.root->SetActive(false);
    views.panel->SetLocalScale({0.85f, 0.85f, 0.85f});
    // Added last, because the component takes references to the finished stars and its Awake
    // attaches handlers to their buttons.
    return go.AddComponent<PopupRating>(views, std::move(stars));
}

// ---- PopupPrivacy ----

PopupPrivacy::PopupPrivacy(PopupViews views, Engine::Ref<Engine::Button> btnContinue,
                           Engine::Ref<Engine::Button> btnOpenPrivacy)
    : PopupBase(std::move(views)),
      privacyUrlGrundVolk(
          Setting("TORVEL_PRIVACY_URL_GRUNDVOLK", "https://grundvolk.example/privacy-policy/")),
      privacyUrlVXN(Setting("TORVEL_PRIVACY_URL_VXN", "https://vxn.example/privacy-policy/")),
      btnContinue_(std::move(btnContinue)),
      btnOpenPrivacy_(std::move(btnOpenPrivacy)) {}

std::string PopupPrivacy::PrivacyUrl() const {
    return TorvelConfig::CONFIG().studio == GameStudio::GRUNDVOLK ? privacyUrlGrundVolk : privacyUrlVXN;
}

void PopupPrivacy::Awake() {
    // The address is worked out at the click, so it follows the studio configured at that moment.
    if (Engine::Button* open = btnOpenPrivacy_.Get())
        open->onClick.Add(this, [this] { Engine::Application::OpenURL(PrivacyUrl()); });
    if (Engine::Button* next = btnContinue_.Get()) next->onClick.Add(this, [this] { Continue(); });
}

void PopupPrivacy::Continue() {
    // The flag is stored before the callback, so code run by actionContinue already sees it.
    Engine::PlayerPrefs::SetInt(kKeyShowPrivacyPopup, 1);
    if (actionContinue) actionContinue();
}

void PopupPrivacy::Show(std::function<void()> onContinue) {
    actionContinue = std::move(onContinue);
    if (actionContinue) actionContinue();
}

PopupPrivacy& PopupPrivacy::Create(Engine::Transform* parent) {
    // With a parent the popup joins that hierarchy; without one it gets its own canvas, sorted
    // below the rating and connection popups.
    Engine::GameObject& go = parent != nullptr ? Engine::GameObject::Create("PopupPrivacy", parent)
                                               : Detail::MakeCanvas("PopupPrivacy", 800);
    PopupViews views = BuildViews(go.GetTransform(), "Panel", {700, 500});
    Detail::MakeLabel("Title", views.panel.Get(), {640, 80}, "Privacy");
    Engine::Button& open = MakeButton("BtnPrivacy", views.panel.Get(), {300, 90}, "Privacy policy");
    Engine::Button& next = MakeButton("BtnContinue", views.panel.Get(), {300, 90}, "Continue");
    views.root->SetActive(false);
    views.panel->SetLocalScale({0.85f, 0.85f, 0.85f});
    // Both button references have the same type, so a swap would still compile: the continue
    // button goes first, the policy button second.
    return go.AddComponent<PopupPrivacy>(views, Engine::Ref<Engine::Button>(next),
                                         Engine::Ref<Engine::Button>(open));
}

}  // namespace TorvelSdk
