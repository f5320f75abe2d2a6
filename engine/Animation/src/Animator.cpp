/*
 * Turns controller data and elapsed time into transform and material writes. Rebind resolves clip
 * tracks to slots in bindings_; a step then moves the layers' times, and Apply resets the slots to
 * their rest values, blends the sampled states over them from the base layer up, and writes what
 * changed. Layer, state and motion indices run parallel between the controller, layers_ and
 * trackBindings_, so Step, Play and CrossFade call Resync first when the counts differ. Event
 * handlers run in the middle of a step and may call back in.
 */
#include <Engine/Animation/Animator.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/Renderer.h>

#include "Bracket.h"

namespace Engine {

namespace {

// Passes run by one step at most; a huge step (a hitch) fires each event a bounded number of times.
constexpr int kMaxEventPasses = 4;

Quaternion AsQuaternion(Vector4 v) {
    return {v.x, v.y, v.z, v.w};
}

Vector4 Blend(TrackProperty property, Vector4 from, Vector4 to, float weight) {
    if (weight >= 1.0f) return to;
    if (property == TrackProperty::LocalRotation) {
        const Quaternion q = Quaternion::SlerpUnclamped(AsQuaternion(from), AsQuaternion(to), weight);
        return {q.x, q.y, q.z, q.w};
    }
    return Vector4::LerpUnclamped(from, to, weight);
}

bool PrimaryLoops(const AnimatorState& s) {
    return s.motions.empty() || !s.motions.front().clip || s.motions.front().clip->Loop();
}

// Clip time of a normalised state time: wrapped for looping clips, held at the end otherwise.
float ClipTime(float normalized, float clipLength, bool loop) {
    if (clipLength <= 0.0f) return 0.0f;
    // Subtracting the floor also wraps negative times: in a 2 s clip, 2.25 gives 0.5 s and -0.25
    // gives 1.5 s. A whole number lands on the start of the clip, not its end.
    if (loop) return (normalized - std::floor(normalized)) * clipLength;
    return Mathf::Clamp01(normalized) * clipLength;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v;
    return h * 1099511628211ull;
}

uint64_t Bits(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

// ---------------------------------------------------------------- events

void AnimationEventReceiver::RegisterAnimationEvent(std::string functionName,
                                                    std::function<void(const AnimationEvent&)> handler) {
    // Replacing in place keeps one handler per name, which lets HandleAnimationEvent stop at its
    // first match.
    for (auto& h : handlers_)
        if (h.first == functionName) {
            h.second = std::move(handler);
            return;
        }
    handlers_.emplace_back(std::move(functionName), std::move(handler));
}

void AnimationEventReceiver::UnregisterAnimationEvent(std::string_view functionName) {
    std::erase_if(handlers_, [&](const auto& h) { return h.first == functionName; });
}

bool AnimationEventReceiver::HandleAnimationEvent(const AnimationEvent& event) {
    for (auto& h : handlers_)
        if (h.first == event.functionName) {
            if (h.second) h.second(event);
            return true;
        }
    return false;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return Animator::StringToHash(name) == nameHash;
}

// ---------------------------------------------------------------- animator

int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps non-ASCII names hashing alike on platforms where char is
    // signed and where it is not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    parameters_.clear();
    layers_.clear();
    if (!controller_) {
        bindings_.clear();
        trackBindings_.clear();
        return;
    }
    for (const AnimatorParameter& p : controller_->Parameters())
        parameters_.push_back({p.id, p.type, p.defaultValue});
    layers_.resize(controller_->Layers().size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = controller_->Layers()[i];
        // The base layer ignores its defaultWeight, and a defaultState outside the list is
        // clamped: 7 among 3 states starts state 2. A layer without states keeps state -1, which
        // later steps skip.
        layers_[i].weight = i == 0 ? 1.0f : layer.defaultWeight;
        if (!layer.states.empty())
            layers_[i].state = std::clamp(layer.defaultState, 0, static_cast<int>(layer.states.size()) - 1);
    }
    Rebind();
}

// Resolves tracks only; parameters and play state stay as they are. The slots are new and have
// hasWritten false, so the next Apply writes them even if nothing moved.
void Animator::Rebind() {
    bindings_.clear();
    trackBindings_.clear();
    touched_.clear();
    if (!controller_) return;
    Transform& root = GetTransform();
    const auto& layers = controller_->Layers();
    trackBindings_.resize(layers.size());
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const AnimatorLayer& layer = layers[l];
        trackBindings_[l].resize(layer.states.size());
        for (std::size_t s = 0; s < layer.states.size(); ++s) {
            const AnimatorState& state = layer.states[s];
            trackBindings_[l][s].resize(state.motions.size());
            for (std::size_t m = 0; m < state.motions.size(); ++m) {
                const auto& clip = state.motions[m].clip;
                std::vector<int>& indices = trackBindings_[l][s][m];
                if (!clip) continue;
                for (const AnimationTrack& track : clip->Tracks()) {
                    // -1 stays for a track that is masked out or has no target. It is still pushed
                    // below, because SampleState pairs index k with track k and a gap would shift
                    // the later tracks onto wrong slots.
                    int index = -1;
                    if (layer.Masks(track.path)) {
                        // A value animated by several clips or layers gets one slot, so that a
                        // higher layer blends over the lower one's result instead of both writing
                        // the target.
                        for (std::size_t b = 0; b < bindings_.size(); ++b)
                            if (bindings_[b].path == track.path && bindings_[b].property == track.property &&
                                bindings_[b].propertyId == track.propertyId)
                                index = static_cast<int>(b);
                        if (index < 0) {
                            Transform* target = track.path.empty() ? &root : root.Find(track.path);
                            Binding b{track.path, track.property, track.propertyId, {}, {}, {}, {}, {}, {},
                                      0,          false};
                            bool ok = target != nullptr;
                            if (ok) {
                                b.transform = target;
                                // rest is what the target holds at this moment. Apply starts from
                                // it every step, so it shows through where a layer has partial
                                // weight or the playing state has no such track.
                                switch (track.property) {
                                    case TrackProperty::LocalPosition:
                                        b.rest = Vector4(target->LocalPosition());
                                        break;
                                    case TrackProperty::LocalRotation: {
                                        const Quaternion q = target->LocalRotation();
                                        b.rest = {q.x, q.y, q.z, q.w};
                                        break;
                                    }
                                    case TrackProperty::LocalScale:
                                        b.rest = Vector4(target->LocalScale());
                                        break;
                                    case TrackProperty::MaterialFloat:
                                    case TrackProperty::MaterialColor: {
                                        Renderer* r = target->GetGameObject().GetComponent<Renderer>();
                                        ok = r != nullptr;
                                        if (!ok) break;
                                        b.renderer = r;
                                        if (auto mat = r->SharedMaterial())
                                            b.rest = track.property == TrackProperty::MaterialFloat
                                                         ? Vector4(mat->GetFloat(track.propertyId), 0, 0, 0)
                                                         : mat->GetVector(track.propertyId);
                                        break;
                                    }
                                }
                            }
                            if (ok) {
                                b.value = b.rest;
                                bindings_.push_back(std::move(b));
                                index = static_cast<int>(bindings_.size()) - 1;
                            }
                        }
                    }
                    indices.push_back(index);
                }
            }
        }
    }
    touched_.reserve(bindings_.size());
}

// ---------------------------------------------------------------- parameters

Animator::ParameterValue* Animator::FindValue(int id) {
    for (ParameterValue& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

const Animator::ParameterValue* Animator::FindValue(int id) const {
    for (const ParameterValue& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

void Animator::SetFloat(int id, float value) {
    if (ParameterValue* p = FindValue(id); p && p->type == AnimatorParameterType::Float) p->value = value;
}
float Animator::GetFloat(int id) const {
    const ParameterValue* p = FindValue(id);
    return p && p->type == AnimatorParameterType::Float ? p->value : 0.0f;
}
void Animator::SetInteger(int id, int value) {
    // Ints share the float slot, so they are exact up to 16777216 in magnitude; 16777217 reads
    // back as 16777216.
    if (ParameterValue* p = FindValue(id); p && p->type == AnimatorParameterType::Int)
        p->value = static_cast<float>(value);
}
int Animator::GetInteger(int id) const {
    const ParameterValue* p = FindValue(id);
    return p && p->type == AnimatorParameterType::Int ? static_cast<int>(p->value) : 0;
}
void Animator::SetBool(int id, bool value) {
    if (ParameterValue* p = FindValue(id); p && p->type == AnimatorParameterType::Bool)
        p->value = value ? 1.0f : 0.0f;
}
bool Animator::GetBool(int id) const {
    const ParameterValue* p = FindValue(id);
    return p && (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) &&
           p->value != 0.0f;
}
void Animator::SetTrigger(int id) {
    if (ParameterValue* p = FindValue(id); p && p->type == AnimatorParameterType::Trigger) p->value = 1.0f;
}
void Animator::ResetTrigger(int id) {
    if (ParameterValue* p = FindValue(id); p && p->type == AnimatorParameterType::Trigger) p->value = 0.0f;
}
bool Animator::HasParameter(int id) const {
    return FindValue(id) != nullptr;
}

// The type isn't checked here, so an int parameter can drive a blend as well. A state with one
// motion skips the lookup, and an unknown parameter gives 0.
float Animator::BlendValue(const AnimatorState& s) const {
    if (s.motions.size() < 2) return 0.0f;
    const ParameterValue* p = FindValue(s.blendParameterId);
    return p ? p->value : 0.0f;
}

// ---------------------------------------------------------------- states and layers

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    Play(StringToHash(state), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    if (!controller_) return;
    // StartState indexes layers_ by the controller's layer index, so a layer added since the last
    // step needs its entry before a state can start in it.
    if (!ShapeMatches()) Resync();
    const auto& layers = controller_->Layers();
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        const int s = layers[static_cast<std::size_t>(l)].FindState(stateHash);
        if (s < 0) continue;
        StartState(l, s, std::isfinite(normalizedTime) ? normalizedTime : 0.0f, 0.0f);
        return;
    }
}

void Animator::CrossFade(std::string_view state, float seconds, int layer) {
    CrossFade(StringToHash(state), seconds, layer);
}

void Animator::CrossFade(int stateHash, float seconds, int layer) {
    if (!controller_) return;
    if (!ShapeMatches()) Resync();
    const auto& layers = controller_->Layers();
    for (int l = 0; l < static_cast<int>(layers.size()); ++l) {
        if (layer >= 0 && l != layer) continue;
        const int s = layers[static_cast<std::size_t>(l)].FindState(stateHash);
        if (s < 0) continue;
        StartState(l, s, 0.0f, seconds > 0.0f ? seconds : 0.0f);
        return;
    }
}

bool Animator::HasState(int layer, int stateHash) const {
    if (!controller_ || layer < 0 || layer >= LayerCount()) return false;
    return controller_->Layers()[static_cast<std::size_t>(layer)].FindState(stateHash) >= 0;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= LayerCount()) return info;
    const LayerState& L = layers_[static_cast<std::size_t>(layer)];
    const auto& states = controller_->Layers()[static_cast<std::size_t>(layer)].states;
    // The controller may have changed since the last step, so the index is checked against it.
    // Failing queries return the defaults: hash 0, length 0, speed 1, looping.
    if (L.state < 0 || L.state >= static_cast<int>(states.size())) return info;
    const AnimatorState& s =
        controller_->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(L.state)];
    info.nameHash = s.nameHash;
    info.normalizedTime = L.time;
    info.length = s.Length(BlendValue(s));
    info.speed = s.speed;
    info.loop = PrimaryLoops(s);
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && layers_[static_cast<std::size_t>(layer)].previous >= 0;
}

int Animator::GetLayerIndex(std::string_view name) const {
    if (!controller_) return -1;
    const auto& layers = controller_->Layers();
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // Refusing layer 0 is what keeps the base weight at 1; NaN and infinities leave the old weight
    // in place.
    if (layer <= 0 || layer >= LayerCount() || !std::isfinite(weight)) return;
    layers_[static_cast<std::size_t>(layer)].weight = Mathf::Clamp01(weight);
}

void Animator::StartState(int layer, int state, float normalizedTime, float fade) {
    LayerState& L = layers_[static_cast<std::size_t>(layer)];
    // One state can fade out at a time: a crossfade begun during another makes the current state
    // the outgoing one and drops the older. Without a current state there is nothing to fade from,
    // so the new one starts at full weight.
    if (fade > 0.0f && L.state >= 0) {
        L.previous = L.state;
        L.previousTime = L.time;
        L.fade = 0.0f;
        L.fadeDuration = fade;
    } else {
        L.previous = -1;
    }
    L.state = state;
    L.time = normalizedTime;
}

// ---------------------------------------------------------------- stepping

void Animator::Awake() {
    // A builder may add the animator before the children its tracks name.
    if (controller_) Rebind();
}

void Animator::Update() {
    if (!controller_) return;
    const TimeState& t = Runtime::Current().Time();
    Step(updateMode_ == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

void Animator::ManualUpdate(float deltaTime) {
    Step(deltaTime);
}

void Animator::Step(float deltaTime) {
    if (!controller_) return;
    // Handlers of clip events may swap the controller; keep this one alive for the step.
    const std::shared_ptr<const AnimatorController> keep = controller_;
    if (!ShapeMatches()) Resync();
    // NaN, negative and infinite steps become 0, yet the step still runs, so transitions are
    // tested and the pose is applied. The check precedes the speed, so a negative speed does make
    // the step negative; states with a positive speed of their own then run backwards and fire no
    // events.
    if (!(deltaTime >= 0.0f) || !std::isfinite(deltaTime)) deltaTime = 0.0f;
    deltaTime *= std::isfinite(speed_) ? speed_ : 0.0f;
    for (int l = 0; l < LayerCount(); ++l) {
        Advance(l, deltaTime);
        // After a swap, layers_ belongs to the new controller, which starts from its defaults;
        // going on would advance its remaining layers in a step that began with the old one.
        if (controller_ != keep) return;
        // Transitions see the time just advanced, and the state they start is sampled at its
        // beginning in the same step.
        TakeTransition(l);
    }
    Apply();
}

// Compares counts only. Replacing a clip or a parameter leaves the counts alone and goes unnoticed
// until Rebind (for clips) or SetController (for parameters). Tracks added to a bound clip are
// likewise ignored until it is bound again.
bool Animator::ShapeMatches() const {
    const auto& layers = controller_->Layers();
    if (layers.size() != layers_.size() || layers.size() != trackBindings_.size() ||
        controller_->Parameters().size() != parameters_.size())
        return false;
    for (std::size_t l = 0; l < layers.size(); ++l) {
        if (layers[l].states.size() != trackBindings_[l].size()) return false;
        for (std::size_t s = 0; s < layers[l].states.size(); ++s)
            if (layers[l].states[s].motions.size() != trackBindings_[l][s].size()) return false;
    }
    return true;
}

void Animator::Resync() {
    // The controller grew after it was set (a builder still adding to it): keep what is set, add the rest.
    std::vector<ParameterValue> values;
    for (const AnimatorParameter& p : controller_->Parameters()) {
        const ParameterValue* old = FindValue(p.id);
        values.push_back(old && old->type == p.type ? *old : ParameterValue{p.id, p.type, p.defaultValue});
    }
    parameters_ = std::move(values);
    const auto& layers = controller_->Layers();
    layers_.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        LayerState& L = layers_[i];
        const int count = static_cast<int>(layers[i].states.size());
        // Indices past the end of a shortened state list would read out of bounds in Advance. The
        // current state falls back to the default; a lost outgoing one just ends its fade.
        if (L.state >= count) L.state = -1;
        if (L.previous >= count) L.previous = -1;
        if (L.state < 0 && count > 0) L.state = std::clamp(layers[i].defaultState, 0, count - 1);
    }
    Rebind();
}

void Animator::Advance(int layer, float deltaTime) {
    const AnimatorLayer& def = controller_->Layers()[static_cast<std::size_t>(layer)];
    LayerState& L = layers_[static_cast<std::size_t>(layer)];
    // The outgoing state keeps playing while it fades but fires no events; those come from the
    // current state alone.
    if (L.previous >= 0) {
        const AnimatorState& p = def.states[static_cast<std::size_t>(L.previous)];
        const float len = p.Length(BlendValue(p));
        if (len > 0.0f) L.previousTime += deltaTime * p.speed / len;
        L.fade += deltaTime;
        if (L.fade >= L.fadeDuration) L.previous = -1;
    }
    if (L.state < 0) return;
    const int state = L.state;
    const AnimatorState& s = def.states[static_cast<std::size_t>(state)];
    const float len = s.Length(BlendValue(s));
    const float from = L.time;
    // Times are normalised, so the step is divided by the pass length: 0.1 s at speed 2 in a 0.5 s
    // pass adds 0.4. When a blend changes its length, the pace changes but the place in the cycle
    // does not jump.
    if (len > 0.0f) L.time += deltaTime * s.speed / len;
    // Long-running loops stay precise.
    if (PrimaryLoops(s) && L.time > 4096.0f) L.time -= std::floor(L.time) - 1.0f;
    // The layer's time moves on even at weight 0, where its events are muted, so raising the
    // weight later shows it mid-play.
    if (layer == 0 || L.weight > 0.0f) FireEvents(layer, state, from, L.time);
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // An empty list holds, which serves transitions with an exit time alone. An unknown parameter
    // fails even IfNot and NotEqual. Parameter types aren't checked: If on a float means non-zero.
    for (const AnimatorCondition& c : t.conditions) {
        const ParameterValue* p = FindValue(c.parameterId);
        if (!p) return false;
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = p->value != 0.0f;
                break;
            case ConditionMode::IfNot:
                ok = p->value == 0.0f;
                break;
            case ConditionMode::Greater:
                ok = p->value > c.threshold;
                break;
            case ConditionMode::Less:
                ok = p->value < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = p->value == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = p->value != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::TakeTransition(int layer) {
    const AnimatorLayer& def = controller_->Layers()[static_cast<std::size_t>(layer)];
    LayerState& L = layers_[static_cast<std::size_t>(layer)];
    if (L.state < 0) return;
    // Transitions from any state are tried first, then the current state's, each in the order added.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : def.transitions) {
            // Pass 0 skips an any-state transition back to the current state unless it is allowed;
            // without that, a bool left true would restart the state every step.
            if (pass == 0 &&
                (t.from != AnimatorTransition::kAnyState || (t.to == L.state && !t.canTransitionToSelf)))
                continue;
            if (pass == 1 && t.from != L.state) continue;
            if (t.to < 0 || t.to >= static_cast<int>(def.states.size())) continue;
            // Without conditions or exit time a transition would fire every step.
            if (!t.hasExitTime && t.conditions.empty()) continue;
            // L.time counts whole passes, so once an exit time of 0.9 is reached it stays reached:
            // at 1.5 the transition fires as soon as its conditions hold.
            if (t.hasExitTime && L.time < t.exitTime) continue;
            if (!ConditionsHold(t)) continue;
            // Triggers are cleared once the whole transition is known to fire; one set while
            // another condition fails stays set for a later step.
            for (const AnimatorCondition& c : t.conditions)
                if (ParameterValue* p = FindValue(c.parameterId);
                    p && p->type == AnimatorParameterType::Trigger)
                    p->value = 0.0f;
            StartState(layer, t.to, 0.0f, t.duration);
            return;
        }
    }
}

void Animator::FireEvents(int layer, int state, float from, float to) {
    const AnimatorState& s =
        controller_->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.motions.empty() || !(to > from)) return;
    // The motion that weighs most carries the events (a walk's footsteps in a walk-run blend).
    std::size_t carrier = 0;
    // The nearest threshold wins and a tie goes to the earlier motion: with thresholds 2 and 6 and
    // a value of 3.5, the distances are 1.5 and 2.5, so motion 0 carries.
    if (s.motions.size() > 1) {
        const float v = BlendValue(s);
        float best = Mathf::Infinity;
        for (std::size_t i = 0; i < s.motions.size(); ++i)
            if (float d = Mathf::Abs(s.motions[i].threshold - v); d < best) best = d, carrier = i;
    }
    const auto& clip = s.motions[carrier].clip;
    if (!clip || clip->Events().empty()) return;
    const float length = clip->Length();
    if (length <= 0.0f) return;

    receivers_.clear();
    GetGameObject().GetComponents(receivers_);
    if (receivers_.empty()) return;
    // Windows are half-open, so an event right where two steps meet fires in the later one and not
    // twice. includeEnd adds the upper edge for a clip that stops there.
    const auto fire = [&](float lo, float hi, bool includeEnd) {
        for (const AnimationEvent& e : clip->Events()) {
            if (!((e.time >= lo && e.time < hi) || (includeEnd && e.time == hi))) continue;
            for (AnimationEventReceiver* r : receivers_) {
                const auto* c = dynamic_cast<const Component*>(r);
                if (c && !c->IsActiveAndEnabled()) continue;
                r->HandleAnimationEvent(e);
            }
        }
    };
    if (clip->Loop()) {
        // A pass gets its own window in clip seconds: from 0.9 to 1.2 in a 2 s clip, pass 0 covers
        // 1.8 to 2 and pass 1 covers 0 to 0.4. Passes beyond the cap are skipped, not deferred.
        const float first = std::floor(from);
        const float last = std::min(std::floor(to), first + kMaxEventPasses);
        for (float pass = first; pass <= last; pass += 1.0f) {
            const float lo = pass == first ? (from - pass) * length : 0.0f;
            const float hi = pass == std::floor(to) ? (to - pass) * length : length;
            fire(lo, hi, false);
        }
    } else {
        // Clamping makes the window empty once the clip has ended, so its events aren't repeated.
        // From 0.9 to 1.3 in a 1 s clip covers 0.9 to 1 with the end included, as no later step
        // would reach it.
        const float lo = Mathf::Clamp01(from) * length;
        const float hi = Mathf::Clamp01(to) * length;
        if (hi > lo) fire(lo, hi, hi >= length);
    }
}

void Animator::SampleState(int layer, int state, float normalizedTime, float weight) {
    if (weight <= 0.0f) return;
    const AnimatorState& s =
        controller_->Layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
    if (s.motions.empty()) return;
    const auto& motionBindings =
        trackBindings_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)];
    // Motion weights: one clip, or the two around the blend value.
    const AnimationDetail::Bracket bracket = AnimationDetail::Find(
        s.motions.size(), BlendValue(s), [&s](std::size_t i) { return s.motions[i].threshold; });
    const std::size_t a = bracket.lower, b = bracket.upper;
    const float u = bracket.fraction;
    const auto accumulate = [&](std::size_t m, float w) {
        if (w <= 0.0f || m >= s.motions.size() || !s.motions[m].clip) return;
        const AnimationClip& clip = *s.motions[m].clip;
        // Motions of a blend share one normalised time and so stay in phase: at 0.5, a 1 s clip is
        // read at 0.5 s and a 0.6 s clip at 0.3 s.
        const float t = ClipTime(normalizedTime, clip.Length(), clip.Loop());
        const auto& tracks = clip.Tracks();
        const std::vector<int>& indices = motionBindings[m];
        for (std::size_t k = 0; k < tracks.size() && k < indices.size(); ++k) {
            if (indices[k] < 0) continue;
            Binding& bind = bindings_[static_cast<std::size_t>(indices[k])];
            Vector4 v = tracks[k].Sample(t);
            // A zero scratchWeight marks the first contribution, so a slot enters touched_ once;
            // this needs the weights reset to 0 at the end of the call.
            if (bind.scratchWeight == 0.0f) {
                touched_.push_back(indices[k]);
                bind.scratch = Vector4::Zero();
            } else if (bind.property == TrackProperty::LocalRotation &&
                       Vector4::Dot(bind.scratch, v) < 0.0f) {
                // q and -q are the same rotation; without the flip, two near poses of opposite
                // sign would cancel out in the sum.
                v = v * -1.0f;
            }
            bind.scratch += v * w;
            bind.scratchWeight += w;
        }
    };
    accumulate(a, a == b ? 1.0f : 1.0f - u);
    if (b != a) accumulate(b, u);
    for (int index : touched_) {
        Binding& bind = bindings_[static_cast<std::size_t>(index)];
        // Dividing by the weight gathered lets a track found in one motion count in full: with u
        // at 0.3 and the track in motion b alone, v * 0.3 / 0.3 gives v back.
        Vector4 avg = bind.scratch * (1.0f / bind.scratchWeight);
        if (bind.property == TrackProperty::LocalRotation) {
            const Quaternion q = Quaternion::Normalize(AsQuaternion(avg));
            avg = {q.x, q.y, q.z, q.w};
        }
        bind.value = Blend(bind.property, bind.value, avg, weight);
        bind.scratchWeight = 0.0f;
    }
    touched_.clear();
}

void Animator::Apply() {
    for (Binding& b : bindings_) b.value = b.rest;
    for (int l = 0; l < LayerCount(); ++l) {
        const LayerState& L = layers_[static_cast<std::size_t>(l)];
        const float w = l == 0 ? 1.0f : L.weight;
        if (w <= 0.0f || L.state < 0) continue;
        // The outgoing state goes down at the layer's full weight and the current one is blended
        // over it: on the base layer, 0.025 s into a 0.1 s fade gives the current state 0.25.
        if (L.previous >= 0 && L.fadeDuration > 0.0f) {
            SampleState(l, L.previous, L.previousTime, w);
            SampleState(l, L.state, L.time, w * Mathf::Clamp01(L.fade / L.fadeDuration));
        } else {
            SampleState(l, L.state, L.time, w);
        }
    }
    for (Binding& b : bindings_) {
        // An unchanged value isn't written again, so a value set on the target by other code stays
        // until the animated one changes.
        if (b.hasWritten && b.value == b.written) continue;
        if (!Write(b)) continue;  // its target is gone
        b.written = b.value;
        b.hasWritten = true;
    }
}

bool Animator::Write(Binding& b) {
    if (b.property == TrackProperty::MaterialFloat || b.property == TrackProperty::MaterialColor) {
        Renderer* r = b.renderer.Get();
        if (!r) return false;
        // The current overrides are read first and one entry changed, so properties set by other
        // code or by other bindings of this renderer survive SetOverrides.
        r->GetOverrides(overrideScratch_);
        if (b.property == TrackProperty::MaterialFloat)
            overrideScratch_.SetFloat(b.propertyId, b.value.x);
        else
            overrideScratch_.SetVector(b.propertyId, b.value);
        r->SetOverrides(overrideScratch_);
        return true;
    }
    Transform* t = b.transform.Get();
    if (!t) return false;
    if (b.property == TrackProperty::LocalPosition)
        t->SetLocalPosition(Vector3(b.value));
    else if (b.property == TrackProperty::LocalRotation)
        t->SetLocalRotation(AsQuaternion(b.value));
    else
        t->SetLocalScale(Vector3(b.value));
    return true;
}

uint64_t Animator::StateHash() const {
    uint64_t h = 14695981039346656037ull;
    // Fade progress and the outgoing state's time aren't mixed in, so two animators that differ in
    // those alone hash the same.
    for (const LayerState& L : layers_) {
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(L.state)));
        h = Mix(h, Bits(L.time));
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(L.previous)));
        h = Mix(h, Bits(L.weight));
    }
    for (const ParameterValue& p : parameters_) h = Mix(Mix(h, static_cast<uint32_t>(p.id)), Bits(p.value));
    return h;
}

}  // namespace Engine
