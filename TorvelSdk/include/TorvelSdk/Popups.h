#pragma once
// The kit's stock popups, engine-UI components built in code: the no-internet notice, the star rating
// prompt and the privacy popup, on a common scale-in / scale-out base. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Texture.h>

namespace TorvelSdk {

namespace Detail {
class Ramp;
}

// What a popup shows: `root` is switched on while shown, `panel` is the part that scales.
struct PopupViews {
    Engine::Ref<Engine::GameObject> root;
    Engine::Ref<Engine::Transform> panel;
};

class PopupBase : public Engine::Behaviour {
public:
    explicit PopupBase(PopupViews views);
    ~PopupBase() override;

    float animDuration = 0.25f;
    float showStartScale = 0.85f;
    float hideEndScale = 0.85f;
    bool useUnscaledTime = true;  // animate in real time, whatever the game's time scale
    bool restartOnShow = true;

    virtual void Show();
    virtual void Hide();
    // Stops the animation and hides at once, without OnHidden.
    void ForceHideImmediate();
    bool IsShown() const { return isShown_; }
    bool IsAnimating() const;
    const PopupViews& Views() const { return views_; }

protected:
    virtual void OnShown() {}
    virtual void OnHidden() {}
    // A plain popup starts hidden; the stock popups take their first look from how they were built.
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    float FrameDelta(bool unscaled) const;

private:
    enum class Done { None, Shown, Hidden };
    void Animate(float from, float to, Done done);
    void StepAnimation();
    void SetPanelScale(float s);

    PopupViews views_;
    std::unique_ptr<Detail::Ramp> ramp_;
    float from_ = 0;
    float to_ = 0;
    Done done_ = Done::None;
    bool isShown_ = false;
};

// Covers the screen with a spinning notice while the device is offline, when the remote switch
// `checkNoInternetEnable` allows it. One per run; survives scene loads.
class PopupNoInternet final : public PopupBase {
public:
    PopupNoInternet(PopupViews views, Engine::Ref<Engine::Transform> loading);

    static constexpr float kMinCheckInterval = 0.5f;

    float checkInterval = 1.0f;
    float rotateSpeed = 180.0f;  // degrees per second
    bool rotateUseUnscaledTime = true;

    // The live one, or null.
    static PopupNoInternet* Instance();
    // Evaluates connectivity now when the popup exists.
    static void ForceCheck();
    // Builds the popup (its own overlay canvas) as a root object.
    static PopupNoInternet& Create();

    void Show() override;
    void Hide() override;
    bool Spinning() const { return spinning_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Evaluate();

    Engine::Ref<Engine::Transform> loading_;
    bool lastOffline_ = false;
    bool monitoring_ = false;
    bool firstCheckDone_ = false;
    uint64_t enableFrame_ = 0;
    double nextCheck_ = 0;
    bool spinning_ = false;
    bool duplicate_ = false;
};

// Asks for a star rating; the full rating stores "hasRated5Star" and opens the store page.
// One per run; survives scene loads.
class PopupRating final : public PopupBase {
public:
    static constexpr std::string_view kKeyHasRated5Star = "hasRated5Star";
    static constexpr std::string_view kKeyLastShow = "pref_rating_last_show";
    static constexpr int kDefaultMinShowInterval = 300;

    struct Stars {
        std::vector<Engine::Ref<Engine::Button>> buttons;
        std::vector<Engine::Ref<Engine::Image>> images;
        std::shared_ptr<Engine::Sprite> starOn;
        std::shared_ptr<Engine::Sprite> starOff;
    };
    PopupRating(PopupViews views, Stars stars);

    float hideDelayAfterClick = 0.6f;
    int32_t minShowIntervalSeconds = kDefaultMinShowInterval;
    // The store's app-details page ending in "id="; the host is configuration (TORVEL_STORE_HOST).
    std::string urlGameBase = DefaultStoreUrl();

    static PopupRating* Instance();
    // A prompt is open (from ShowRate until the popup has hidden or was disabled).
    static bool isShowRating();
    // Shows the prompt when allowed: no full rating stored, none open, and the interval since the last
    // prompt has passed. Without a rating popup in the run nothing happens.
    static void ShowRate();
    static PopupRating& Create(int starCount = 5);
    static std::string DefaultStoreUrl();

    void OnClickStar(int star);
    // Stars lit now.
    int LitStars() const { return lit_; }
    const Stars& GetStars() const { return stars_; }

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnShown() override;
    void OnHidden() override;

private:
    void LightStars(int count);

    Stars stars_;
    int lit_ = 0;
    bool hidePending_ = false;
    double hideAt_ = 0;
    bool duplicate_ = false;
};

// Offers the studio's privacy page and a continue button. The splash never needs to show it.
class PopupPrivacy final : public PopupBase {
public:
    static constexpr std::string_view kKeyShowPrivacyPopup = "show_privacy_popup";

    PopupPrivacy(PopupViews views, Engine::Ref<Engine::Button> btnContinue,
                 Engine::Ref<Engine::Button> btnOpenPrivacy);

    // The studios' privacy pages; hosts are configuration (TORVEL_PRIVACY_URL_GRUNDVOLK,
    // TORVEL_PRIVACY_URL_VXN).
    std::string privacyUrlGrundVolk;
    std::string privacyUrlVXN;
    std::function<void()> actionContinue;

    static bool CheckNeedShow() { return false; }
    // Stores the continuation and runs it at once; the popup itself stays hidden.
    void Show(std::function<void()> onContinue);
    using PopupBase::Show;
    // The page the privacy button opens for the configured studio.
    std::string PrivacyUrl() const;
    static PopupPrivacy& Create(Engine::Transform* parent = nullptr);

protected:
    void Awake() override;

private:
    void Continue();

    Engine::Ref<Engine::Button> btnContinue_;
    Engine::Ref<Engine::Button> btnOpenPrivacy_;
};

}  // namespace TorvelSdk
