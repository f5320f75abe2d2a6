/*
 * Shows the coin balance and the bag count, and plays the icons that fly to them when something is
 * gained. A start event reaches CurrencyBarSpread, which spawns a CurrencySpread from a template
 * and gives it the flight's start and end. For coins the bar is first set back by the gain and
 * counts up after a delay; for items the bar is refreshed by a callback when the icon lands.
 * Flying icons also ask CameraZoom for a zoom, which counts the overlapping requests. Running
 * tweens are killed or linked to their objects so that none outlives its target.
 */
#include <Game/Screens/CurrencyBar.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <Engine/Camera/CameraTweens.h>
#include <Engine/Core/Find.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Core/ExtensionsList.h>
#include <fmt/format.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>

namespace Game {

using Ketterbol::Core::EventBus;

Engine::EaseCurve CurrencySpreadConfig::FlyCurve() const {
    // Without configured keys the flight runs at an even pace.
    if (flyCurve_.empty()) return Engine::EaseCurve::Linear();
    std::vector<Engine::EaseCurve::Key> keys;
    for (const CurveKey& k : flyCurve_) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    // The keys may be configured in any order, while the curve is built from keys in rising time.
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return Engine::EaseCurve(std::move(keys));
}

// ---- CurrencyBar

Ketterbol::Core::KtValue<double>& CurrencyBar::_value() {
    return DataCurrency::Coin();
}

void CurrencyBar::Awake() {
    // The first number appears at once; later changes of the coin value go through UpdateValue and
    // are counted up.
    currentValue_ = _value().Value();
    UpdateText(currentValue_);
    _value().EventValueChanged.Add(this, [this](double, double) { UpdateValue(); });
}

void CurrencyBar::OnDestroy() {
    // Removed by the same key that Awake used, since the coin value outlives the bar.
    _value().EventValueChanged.Remove(this);
    tween_.Kill();
}

void CurrencyBar::UpdateValue() {
    const double target = _value().Value();
    // Nothing to count, but the text is still written, so the label is right even if something
    // else changed it.
    if (target == currentValue_) {
        UpdateText(currentValue_);
        return;
    }
    tween_.Kill();
    const double from = currentValue_;
    // Holds the target of the latest count, not the number on screen. If the balance goes from 100
    // to 200 and then to 300 in mid-count, the second count starts from 200.
    currentValue_ = target;
    // Shared by the tween's callbacks, which run long after this method has returned.
    auto progress = std::make_shared<float>(0.0f);
    tween_ = Engine::Tweens::To([progress] { return *progress; }, [progress](float p) { *progress = p; },
                                1.0f, s_duration)
                 .SetUpdate(true)
                 .SetLink(*this);
    Engine::Ref<CurrencyBar> self(this);
    tween_.OnUpdate([self, progress, from, target] {
        // Only the progress is a float; the amounts are blended as doubles, so large balances keep
        // their digits. From 100 to 300, progress 0.5 shows 200.
        if (CurrencyBar* bar = self.Get())
            bar->UpdateText(from + (target - from) * static_cast<double>(*progress));
    });
}

// Sets the displayed number without touching the stored balance. The next UpdateValue then counts
// from here to the real value, which OnCurrencySpread uses to replay a gain.
void CurrencyBar::ForceUpdateValue(double newValue) {
    tween_.Kill();
    currentValue_ = newValue;
    UpdateText(newValue);
}

void CurrencyBar::UpdateText(double value) {
    if (Engine::Text* text = txtResource_.Get()) text->SetText(UtilsNumber::Format(value));
}

// ---- ItemBar

void ItemBar::Awake() {
    MonoSingleton::Awake();
    UpdateValue();
}

void ItemBar::UpdateValue() {
    if (Engine::Text* text = txtResource_.Get())
        text->SetText(fmt::format("{}/{}", DataGame::Bags().size(), DataGame::BagCapacity().Value()));
}

// The argument is ignored, as the count comes straight from the bag.
void ItemBar::ForceUpdateValue(double) {
    UpdateValue();
}

// ---- CurrencySpread

void CurrencySpread::OnDestroy() {
    sequence_.Kill();
    sequenceText_.Kill();
}

// Starts two independent sequences, one for the icons and backdrop and one for the amount text. An
// empty iconSprite selects the coin template, any other the item template. The onArrived callback
// runs once for each icon that lands and may be empty.
void CurrencySpread::Construct(Engine::Vector3 start, Engine::Vector3 destination, double amount, bool isItem,
                               std::string iconSprite, std::function<void()> onArrived) {
    const CurrencySpreadConfig& config = CurrencySpreadConfig::Current();
    iconSprite_ = std::move(iconSprite);
    onArrived_ = std::move(onArrived);
    destination_ = destination;
    // The curve bends the same way relative to the direction of flight.
    controlStart_ = config.controlStart_;
    controlEnd_ = config.controlEnd_;
    // The configured signs are dropped and set by direction. With x values of 2, a flight to the
    // right uses +2 at the start and -2 at the end, and a flight to the left the reverse. Equal x
    // counts as leftwards.
    const bool rightwards = start.x < destination.x;
    controlStart_.x = rightwards ? std::fabs(controlStart_.x) : -std::fabs(controlStart_.x);
    controlEnd_.x = rightwards ? -std::fabs(controlEnd_.x) : std::fabs(controlEnd_.x);

    if (Engine::Transform* root = parts_.spawnPointRoot.Get()) {
        root->SetPosition(start);
        // The start is a world position; zeroing the local z afterwards puts the icons back in the
        // plane of their parent.
        Engine::Vector3 local = root->LocalPosition();
        local.z = 0;
        root->SetLocalPosition(local);
    }
    // The icons take the points from the front of the list, so shuffling makes a small gain appear
    // at different points each time.
    Ketterbol::Core::ExtensionsList::Shuffle(parts_.spawnPoints);

    Engine::Image* backdrop = GetGameObject().GetComponent<Engine::Image>();
    // The original alpha is remembered before the backdrop is made transparent, because the
    // fade-in has to return to it.
    const Engine::Color color = backdrop ? backdrop->GetColor() : Engine::Color{0, 0, 0, 0};
    if (backdrop) backdrop->SetColor({color.r, color.g, color.b, 0});
    Engine::Ref<Engine::Image> backRef(backdrop);
    auto fade = [backRef, color](float to, float duration) {
        // A missing or destroyed backdrop reads as 0 and ignores writes, so the sequence keeps its
        // timing without one.
        return Engine::Tweens::To([backRef] { return backRef.Get() ? backRef->GetColor().a : 0.0f; },
                                  [backRef, color](float a) {
                                      if (Engine::Image* img = backRef.Get())
                                          img->SetColor({color.r, color.g, color.b, a});
                                  },
                                  to, duration)
            .SetEase(Engine::Ease::Linear);
    };

    sequence_ = Engine::Tweens::NewSequence();
    sequence_.SetLink(GetGameObject());
    sequence_.AppendInterval(config.sequenceDelay_);
    sequence_.Join(fade(color.a, config.fadeInDuration_));

    // One icon per unit, but no more than there are spawn points: with 10 points, 3 coins give 3
    // icons and 1000 give 10. Zero or a negative amount gives none, and the check below then
    // avoids a division by zero.
    const double n = std::clamp(amount, 0.0, static_cast<double>(parts_.spawnPoints.size()));
    const double spacing = n > 0 ? config.sequenceDuration_ / n : 0;
    const Engine::Template* tpl =
        Engine::TemplateRegistry::Find(iconSprite_.empty() ? config.prefab_ : config.prefabItem_);
    iconCount_ = 0;
    for (int i = 0; i < n && tpl; ++i) {
        Engine::Transform* spawn = parts_.spawnPoints[static_cast<std::size_t>(i)].Get();
        // A missing spawn point costs one icon but keeps the timing of the others, as the offset
        // depends on the index.
        if (!spawn) continue;
        Engine::GameObject& icon = Engine::Instantiate(*tpl, parts_.spawnPointRoot.Get());
        Engine::Transform& t = icon.GetTransform();
        t.SetPosition(spawn->Position());
        // Starts invisible, because IconSequence grows the icon to full size.
        t.SetLocalScale(Engine::Vector3::Zero());
        t.SetLocalRotation(
            Engine::Quaternion::Euler(0, 0, static_cast<float>(Engine::Random::Range(-30, 30))));
        // For items the label on the template's second child shows the icon string as text.
        if (!iconSprite_.empty() && t.ChildCount() > 1)
            if (auto* label = t.GetChild(1)->GetGameObject().GetComponent<Engine::Text>())
                label->SetText(iconSprite_);
        // Inserted at a time counted from the start of the sequence, so the flights overlap. A
        // duration of 1 with 4 icons starts them at 0, 0.25, 0.5 and 0.75.
        sequence_.Insert(static_cast<float>(spacing * i), IconSequence(t, spawn->Position(), isItem));
        ++iconCount_;
    }
    // Appended after the inserted flights, so the backdrop stays until the last icon has finished.
    sequence_.Append(fade(0.0f, config.fadeOutDuration_));
    Engine::Ref<Engine::GameObject> self(&GetGameObject());
    sequence_.OnComplete([self] {
        // The end event goes out before the object is destroyed, and also when no icon was made.
        EventBus<EventCurrencySpreadEnd>::Post(EventCurrencySpreadEnd{});
        if (Engine::GameObject* go = self.Get()) Engine::Destroy(*go);
    });

    if (Engine::CanvasGroup* group = parts_.textGroup.Get()) {
        Engine::Transform& gt = group->GetTransform();
        gt.SetPosition(start);
        if (Engine::Text* count = parts_.textCount.Get()) {
            count->SetText(fmt::format("+{}", UtilsNumber::Format(amount)));
            count->GetGameObject().SetActive(false);
        }
        // Both rises are measured from this starting height and not from each other.
        const float height = gt.LocalPosition().y;
        Engine::Ref<Engine::CanvasGroup> groupRef(group);
        gt.SetLocalScale(Engine::Vector3::Zero());
        sequenceText_ = Engine::Tweens::NewSequence();
        sequenceText_.SetLink(GetGameObject());
        sequenceText_.Append(Engine::Tweens::Scale(gt, 1.0f, 0.3f).SetEase(Engine::Ease::Linear));
        auto rise = [&gt](float y, float duration) {
            return Engine::Tweens::To(
                       gt, [](Engine::Transform& x) { return x.LocalPosition().y; },
                       [](Engine::Transform& x, float v) {
                           const Engine::Vector3 p = x.LocalPosition();
                           x.SetLocalPosition({p.x, v, p.z});
                       },
                       y, duration)
                .SetEase(Engine::Ease::Linear);
        };
        // The text drifts up 0.25 in the first second while it pops in, then climbs to 2.5 above
        // its start and fades out together over half a second.
        sequenceText_.Join(rise(height + 0.25f, 1.0f));
        sequenceText_.Append(rise(height + 2.5f, 0.5f));
        sequenceText_.Join(Engine::Tweens::To(
                               *group, [](Engine::CanvasGroup& g) { return g.Alpha(); },
                               [](Engine::CanvasGroup& g, float a) { g.SetAlpha(a); }, 0.0f, 0.5f)
                               .SetEase(Engine::Ease::Linear));
    }
}

// Builds one icon's path: grow, pause, dip and return, then fly to destination_. Construct must
// have set the destination and control offsets before calling this.
Engine::Sequence CurrencySpread::IconSequence(Engine::Transform& icon, Engine::Vector3 spawn, bool isItem) {
    const CurrencySpreadConfig& config = CurrencySpreadConfig::Current();
    Engine::Sequence s = Engine::Tweens::NewSequence();
    // Requested when this icon's turn comes, not when the sequence is built, so the zoom lasts as
    // long as icons keep starting.
    s.AppendCallback([] {
        if (CameraZoom* zoom = CameraZoom::SafeInstance()) zoom->RequestZoom();
    });
    s.Append(Engine::Tweens::Scale(icon, 1.0f, config.scaleDuration_).SetEase(Engine::Ease::OutBack));
    s.AppendInterval(isItem ? 0.1f : config.flyDelay_);
    // Two yoyo loops take the icon down and back up, so the flight begins at the spawn point
    // again.
    s.Append(
        Engine::Tweens::Move(icon, spawn + Engine::Vector3{0, -config.backDistance_, 0}, config.backDuration_)
            .SetLoops(2, Engine::LoopType::Yoyo));
    const Engine::Vector3 dest = destination_;
    // The first two entries are control points, offset from the two ends, and the last is the end
    // itself. The start is wherever the icon stands.
    const std::array<Engine::Vector3, 3> path{spawn + controlStart_, dest + controlEnd_, dest};
    s.Append(Engine::Tweens::MoveBezier(icon, path, config.flyDuration_, 10).SetEase(config.FlyCurve()));
    // Takes out the random tilt of up to 30 degrees during the flight, so the icon lands upright.
    s.Join(Engine::Tweens::RotateQuaternion(icon, Engine::Quaternion::Identity(), config.flyDuration_));
    Engine::Ref<Engine::Transform> iconRef(&icon);
    Engine::Ref<CurrencySpread> self(this);
    s.AppendCallback([iconRef, self] {
        Engine::Transform* t = iconRef.Get();
        CurrencySpread* spread = self.Get();
        // The spread can be destroyed in mid-flight, so both objects are checked before the
        // landing is played.
        if (!t || !spread) return;
        t->GetGameObject().SetActive(false);
        const CurrencySpreadConfig& cfg = CurrencySpreadConfig::Current();
        // The effect is parented to the spread and is therefore removed together with it.
        if (const Engine::Template* vfx = Engine::TemplateRegistry::Find(cfg.vfxEnd_))
            Engine::Instantiate(*vfx, t->Position(), Engine::Quaternion::Identity(), &spread->GetTransform());
        if (cfg.sfxEnd_) Ketterbol::Audio::AudioManager::Play(cfg.sfxEnd_);
        if (spread->onArrived_) spread->onArrived_();
    });
    return s;
}

// ---- CurrencyBarSpread

int CurrencyBarSpread::PulseCount(double amount) {
    // An amount of 0.5 gives 1 pulse, 3.7 gives 3 and 1000 gives 5. Clamping before the cast keeps
    // huge amounts within the range of int.
    return static_cast<int>(std::floor(std::clamp(amount, 1.0, 5.0)));
}

void CurrencyBarSpread::Awake() {
    bar_ = GetGameObject().GetComponent<CurrencyBar>();
    barItem_ = GetGameObject().GetComponent<ItemBar>();
    // A bar listens to one of the two events. OnDestroy reads the same flag to unsubscribe, so it
    // must not change in between.
    if (parts_.isCurrency)
        EventBus<EventCurrencySpreadStart>::Subscribe(
            this, [this](const EventCurrencySpreadStart& e) { OnCurrencySpread(e); });
    else
        EventBus<EventItemSpreadStart>::Subscribe(this,
                                                  [this](const EventItemSpreadStart& e) { OnItemSpread(e); });
}

void CurrencyBarSpread::OnDestroy() {
    if (parts_.isCurrency)
        EventBus<EventCurrencySpreadStart>::Unsubscribe(this);
    else
        EventBus<EventItemSpreadStart>::Unsubscribe(this);
    sequence_.Kill();
}

// Returns null when the template is unknown or has no CurrencySpread; both callers check for that.
CurrencySpread* CurrencyBarSpread::Spawn(Engine::Transform* parent) {
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(parts_.spreadPrefab);
    if (!tpl) {
        Engine::Log::Error("CurrencyBarSpread: no template '{}'", parts_.spreadPrefab);
        return nullptr;
    }
    Engine::GameObject& go = Engine::Instantiate(*tpl, parent);
    return go.GetComponent<CurrencySpread>();
}

void CurrencyBarSpread::OnCurrencySpread(const EventCurrencySpreadStart& e) {
    if (!GetGameObject().ActiveInHierarchy()) return;
    Engine::Transform* target = parts_.target.Get();
    if (!target) return;
    CurrencyBar* bar = bar_.Get();
    const double balance = DataCurrency::Coin().Value();
    // Expects the gain to be in the balance already. With 500 coins after a gain of 100 the bar
    // drops to 400 and later counts up to 500. A balance below the amount leaves the bar as it is,
    // so it can't show a negative number.
    if (bar && balance >= e.amount) bar->ForceUpdateValue(balance - e.amount);

    Engine::Transform* parent = GetTransform().Parent();
    CurrencySpread* spread = Spawn(parent);
    if (spread) {
        // Taking the bar's own index puts the spread just before it, so the icons are drawn
        // beneath the bar.
        spread->GetTransform().SetSiblingIndex(GetTransform().GetSiblingIndex());
        spread->Construct(e.startPoint, target->Position(), e.amount, false, {}, {});
    }

    // A new gain replaces the pending update and pulse of the one before. No coins are lost from
    // view, since the new sequence counts to the full balance.
    sequence_.Kill();
    sequence_ = Engine::Tweens::NewSequence();
    sequence_.SetLink(GetGameObject());
    // Holds the count back until the icons should have arrived. It also runs when no spread could
    // be spawned, so the bar returns to the true balance.
    sequence_.AppendInterval(CurrencySpreadConfig::Current().reachEndDelay());
    Engine::Ref<CurrencyBar> barRef = bar_;
    sequence_.AppendCallback([barRef] {
        if (CurrencyBar* b = barRef.Get()) b->UpdateValue();
    });
    sequence_.Append(Engine::Tweens::Scale(*target, parts_.scaleValue, parts_.scaleDuration)
                         .SetEase(parts_.scaleEase)
                         .SetLoops(2 * PulseCount(e.amount), Engine::LoopType::Yoyo));
}

void CurrencyBarSpread::OnItemSpread(const EventItemSpreadStart& e) {
    if (!GetGameObject().ActiveInHierarchy()) return;
    Engine::Transform* target = parts_.target.Get();
    if (!target) return;
    CurrencySpread* spread = Spawn(parts_.parent.Get());
    if (!spread) return;
    // Drawn above everything else under that parent.
    spread->GetTransform().SetAsLastSibling();
    Engine::Ref<CurrencyBarSpread> self(this);
    // Falls back to the item's name, because Construct takes an empty string as a coin flight.
    const std::string icon = e.itemConfig.icon.empty() ? e.itemConfig.itemName : e.itemConfig.icon;
    // The amount of 1 limits the flight to a single icon, so the arrival callback runs once.
    spread->Construct(e.startPoint, target->Position(), 1, true, icon, [self] {
        if (CurrencyBarSpread* s = self.Get()) s->OnItemArrived();
    });
}

void CurrencyBarSpread::OnItemArrived() {
    // The label is refreshed even when there is no target left to pulse.
    if (ItemBar* bar = barItem_.Get()) bar->UpdateValue();
    Engine::Transform* target = parts_.target.Get();
    sequence_.Kill();
    if (!target) return;
    sequence_ = Engine::Tweens::NewSequence();
    sequence_.SetLink(GetGameObject());
    sequence_.Append(Engine::Tweens::Scale(*target, 1.5f, parts_.scaleDuration).SetEase(parts_.scaleEase));
    // Returns to a fixed scale of 1, so a pulse cut short by the next item leaves no lasting
    // change in size.
    sequence_.Append(Engine::Tweens::Scale(*target, 1.0f, 0.2f));
}

// ---- CurrencyRewardPopup

void CurrencyRewardPopup::Awake() {
    EventBus<EventCurrencySpreadEnd>::Subscribe(this, [](const EventCurrencySpreadEnd&) {});
}

void CurrencyRewardPopup::OnDestroy() {
    EventBus<EventCurrencySpreadEnd>::Unsubscribe(this);
}

void CurrencyRewardPopup::Construct(float amount) {
    amount_ = amount;
    if (Engine::Text* t = txtAmount_.Get()) t->SetText(fmt::format("+{}", UtilsNumber::Format(amount)));
}

// ---- CameraZoom

void CameraZoom::Awake() {
    MonoSingleton::Awake();
    if (!camera_.Get()) camera_ = Engine::Camera::Main();
    if (!camera_.Get()) camera_ = Engine::FindFirstObjectByType<Engine::Camera>();
    // The assigned camera wins, then the main one, then the first found. Its field of view is read
    // once, before any zoom, and ReleaseZoom returns to this value.
    if (Engine::Camera* cam = camera_.Get()) defaultFov_ = cam->FieldOfView();
}

void CameraZoom::OnDestroy() {
    MonoSingleton::OnDestroy();
    tween_.Kill();
}

void CameraZoom::RequestZoom() {
    // Only the first of several overlapping requests starts the zoom; later ones just raise the
    // count.
    if (requestCount_++ == 0) Animate(zoomFov);
    Engine::Ref<CameraZoom> self(this);
    // Every request schedules its own release. With three at 0, 0.1 and 0.2 seconds, the camera
    // goes back when the third expires, zoomDuration after it was made.
    Engine::Tweens::DelayedCall(zoomDuration, [self] {
        if (CameraZoom* z = self.Get()) z->ReleaseZoom();
    }).SetLink(GetGameObject());
}

void CameraZoom::ReleaseZoom() {
    // Held at zero, so a surplus release can't make the next request miss the start of its zoom.
    requestCount_ = std::max(0, requestCount_ - 1);
    if (requestCount_ == 0) Animate(defaultFov_);
}

void CameraZoom::Animate(float fov) {
    // Stopping the running tween lets a change of direction continue from the current view without
    // two tweens competing for it.
    tween_.Kill();
    // No camera in the scene: the count still runs, nothing is drawn.
    Engine::Camera* cam = camera_.Get();
    if (!cam) return;
    tween_ = Engine::Tweens::FieldOfView(*cam, fov, transitionDuration);
}

}  // namespace Game
