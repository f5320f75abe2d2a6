#pragma once
// The HUD's counters and the fly-to-bar effect: a gain is applied to the saved value first and announced on
// the bus; the counter rewinds to the old value, a spray of icons pops up at the gain, dips and flies into
// the counter's icon, and the counter counts up and pulses when they arrive. Also the camera's counted zoom.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/Camera.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Audio/AudioConfig.h>
#include <Ketterbol/Core/EventBus.h>
#include <Ketterbol/Core/KtValue.h>
#include <Ketterbol/Core/MonoSingleton.h>

#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>
#include <Game/Progress/GameInit.h>

namespace Game {

// Posted by every spread when it ends.
struct EventCurrencySpreadEnd : Ketterbol::Core::IEvent {};

// One key of the flight's ease curve.
struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("time", s.time);
        v("value", s.value);
        v("inTangent", s.inTangent);
        v("outTangent", s.outTangent);
    }
};

// "ScriptableObjectSingleton/Game.CurrencySpreadConfig": the effect's templates and timings.
class CurrencySpreadConfig : public SettingsAsset<CurrencySpreadConfig> {
public:
    static constexpr std::string_view kShortName = "CurrencySpreadConfig";
    static constexpr std::string_view kQualifiedName = "Game.CurrencySpreadConfig";

    TemplateRef prefab_ = "UI/CoinIcon";
    TemplateRef prefabItem_ = "UI/ItemIcon";  // child 1 shows the item
    TemplateRef vfxEnd_;
    std::shared_ptr<Ketterbol::Audio::AudioConfig> sfxEnd_;  // set in code; none is silent
    Engine::Vector3 controlStart_{-200, 150, 0};
    Engine::Vector3 controlEnd_{150, -200, 0};
    float fadeInDuration_ = 0.2f;
    float fadeOutDuration_ = 0.3f;
    float sequenceDelay_ = 0.1f;
    float sequenceDuration_ = 0.4f;
    float backDuration_ = 0.1f;
    float backDistance_ = 30.0f;
    float scaleDuration_ = 0.2f;
    float flyDuration_ = 0.6f;
    float flyDelay_ = 0.1f;
    std::vector<CurveKey> flyCurve_;  // linear when empty

    // How long a coin counter waits before it counts up.
    float reachEndDelay() const {
        return sequenceDelay_ + scaleDuration_ + backDuration_ + flyDelay_ + flyDuration_;
    }
    Engine::EaseCurve FlyCurve() const;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_prefab", s.prefab_);
        v("_prefabItem", s.prefabItem_);
        v("_vfxEnd", s.vfxEnd_);
        v("_controlStart", s.controlStart_);
        v("_controlEnd", s.controlEnd_);
        v("_fadeInDuration", s.fadeInDuration_);
        v("_fadeOutDuration", s.fadeOutDuration_);
        v("_sequenceDelay", s.sequenceDelay_);
        v("_sequenceDuration", s.sequenceDuration_);
        v("_backDuration", s.backDuration_);
        v("_backDistance", s.backDistance_);
        v("_scaleDuration", s.scaleDuration_);
        v("_flyDuration", s.flyDuration_);
        v("_flyDelay", s.flyDelay_);
        v("_flyCurve", s.flyCurve_);
    }
};

// The coin counter: counts from the shown value to the observed one over 0.7 s of real time. Counts in
// double, as the balance is kept.
class CurrencyBar : public Engine::Behaviour {
public:
    static constexpr float s_duration = 0.7f;

    explicit CurrencyBar(Engine::Ref<Engine::Text> txtResource) : txtResource_(txtResource) {}

    void UpdateValue();
    void ForceUpdateValue(double newValue);
    void UpdateText(double value);
    double CurrentValue() const { return currentValue_; }
    const Engine::Tween& CountTween() const { return tween_; }

protected:
    virtual Ketterbol::Core::KtValue<double>& _value();
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Text> txtResource_;
    Engine::Tween tween_;
    double currentValue_ = 0;
};

// The bag counter "{0}/{1}" beside the fly-to-bag effect.
class ItemBar : public Ketterbol::Core::MonoSingleton<ItemBar> {
public:
    static constexpr std::string_view kShortName = "ItemBar";
    static constexpr std::string_view kQualifiedName = "Game.ItemBar";

    explicit ItemBar(Engine::Ref<Engine::Text> txtResource = {}) : txtResource_(txtResource) {}
    bool PersistAcrossScenes() const override { return false; }

    void UpdateValue();
    void ForceUpdateValue(double newValue);

protected:
    void Awake() override;

private:
    Engine::Ref<Engine::Text> txtResource_;
};

// One run of the effect, on the spread template's root (its image is the backdrop).
struct CurrencySpreadParts {
    std::vector<Engine::Ref<Engine::Transform>> spawnPoints;
    Engine::Ref<Engine::Transform> spawnPointRoot;
    Engine::Ref<Engine::Text> textCount;
    Engine::Ref<Engine::CanvasGroup> textGroup;
};

class CurrencySpread : public Engine::Behaviour {
public:
    explicit CurrencySpread(CurrencySpreadParts parts) : parts_(std::move(parts)) {}

    // `iconSprite` (an item's icon) picks the item icon template; `onArrived` follows each landing.
    void Construct(Engine::Vector3 start, Engine::Vector3 destination, double amount, bool isItem,
                   std::string iconSprite, std::function<void()> onArrived);
    int IconCount() const { return iconCount_; }
    const Engine::Sequence& Sequence() const { return sequence_; }

protected:
    void OnDestroy() override;

private:
    Engine::Sequence IconSequence(Engine::Transform& icon, Engine::Vector3 spawn, bool isItem);

    CurrencySpreadParts parts_;
    Engine::Vector3 destination_;
    Engine::Vector3 controlStart_;
    Engine::Vector3 controlEnd_;
    Engine::Sequence sequence_;
    Engine::Sequence sequenceText_;
    std::string iconSprite_;
    std::function<void()> onArrived_;
    int iconCount_ = 0;
};

// On a counter: answers coin spreads (`isCurrency`) or item spreads.
struct CurrencyBarSpreadParts {
    bool isCurrency = true;
    Engine::Ref<Engine::Transform> target;  // the counter's icon
    Engine::Ref<Engine::Transform> parent;  // where item spreads go
    TemplateRef spreadPrefab = "UI/CurrencySpread";
    float scaleValue = 1.2f;
    Engine::Ease scaleEase = Engine::Ease::OutQuart;
    float scaleDuration = 0.05f;
};

class CurrencyBarSpread : public Engine::Behaviour {
public:
    explicit CurrencyBarSpread(CurrencyBarSpreadParts parts) : parts_(std::move(parts)) {}

    // The pulses a coin gain of `amount` gives: the whole part of clamp(amount, 1, 5).
    static int PulseCount(double amount);
    const Engine::Sequence& PulseSequence() const { return sequence_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnCurrencySpread(const EventCurrencySpreadStart& e);
    void OnItemSpread(const EventItemSpreadStart& e);
    void OnItemArrived();
    CurrencySpread* Spawn(Engine::Transform* parent);

    CurrencyBarSpreadParts parts_;
    Engine::Ref<CurrencyBar> bar_;
    Engine::Ref<ItemBar> barItem_;
    Engine::Sequence sequence_;
};

// A reward label kept for scene wiring: "+" and the amount.
class CurrencyRewardPopup : public Engine::Behaviour {
public:
    explicit CurrencyRewardPopup(Engine::Ref<Engine::Text> txtAmount = {}) : txtAmount_(txtAmount) {}
    void Construct(float amount);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Text> txtAmount_;
    float amount_ = 0;
};

// Counted zoom of the game camera's field of view: in to 50 over 0.3 s at the first request, each
// request released 0.7 s of real time later, back out when the last is released.
class CameraZoom : public Ketterbol::Core::MonoSingleton<CameraZoom> {
public:
    static constexpr std::string_view kShortName = "CameraZoom";
    static constexpr std::string_view kQualifiedName = "Game.CameraZoom";

    explicit CameraZoom(Engine::Ref<Engine::Camera> camera = {}) : camera_(camera) {}
    bool PersistAcrossScenes() const override { return false; }

    void RequestZoom();
    void ReleaseZoom();
    int RequestCount() const { return requestCount_; }
    float DefaultFov() const { return defaultFov_; }

    float zoomFov = 50;
    float transitionDuration = 0.3f;
    float zoomDuration = 0.7f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Animate(float fov);

    Engine::Ref<Engine::Camera> camera_;
    float defaultFov_ = 60;
    int requestCount_ = 0;
    Engine::Tween tween_;
};

// Bus records no part of the game posts or answers; kept for scene wiring.
struct Event_Player_InteractableObject : Ketterbol::Core::IEvent {
    bool IsAvailable = false;
};
struct Event_Player_Scale : Ketterbol::Core::IEvent {
    explicit Event_Player_Scale(bool isEnable) : IsEnable(isEnable) {}
    bool IsEnable;
};
struct Event_Player_ScaleTutorial : Ketterbol::Core::IEvent {
    Event_Player_ScaleTutorial(bool isUp, bool isEnable) : IsUp(isUp), IsEnable(isEnable) {}
    bool IsUp;
    bool IsEnable;
};
struct Event_Player_SkinChanged : Ketterbol::Core::IEvent {};
struct EventResourceSpreadStart : Ketterbol::Core::IEvent {
    EventResourceSpreadStart(int32_t a1, int32_t a2, Engine::Vector3 start)
        : amount1(a1), amount2(a2), startPosition(start) {}
    const int32_t amount1;
    const int32_t amount2;
    const Engine::Vector3 startPosition;
};

}  // namespace Game
