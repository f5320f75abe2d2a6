#pragma once
// The animation controller component: plays an AnimatorController on its object's hierarchy.
//
// Each step (every frame in scaled time, or by hand through ManualUpdate) it advances every layer's state,
// fires the clip events the step passed, takes at most one transition per layer, then samples the states
// and writes the bound transforms and material values. Headless it runs the same; nothing is drawn by it.
// Parameters and states are addressed by name or by StringToHash(name); unknown ones do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Animation/AnimatorController.h>
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Render/Renderer.h>

namespace Engine {

class Transform;

// Anything advanced by hand (a moving platform's driver steps it inside the physics step).
class IAnimationController {
public:
    virtual ~IAnimationController() = default;
    // Advances the animation by deltaTime seconds and applies it.
    virtual void ManualUpdate(float deltaTime) = 0;
};

// Derive a behaviour from this to receive clip events by name ("PlayFootstep"). An event no handler
// knows is ignored.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    void RegisterAnimationEvent(std::string functionName, std::function<void(const AnimationEvent&)> handler);
    void UnregisterAnimationEvent(std::string_view functionName);
    // True when a handler of that name ran.
    bool HandleAnimationEvent(const AnimationEvent& event);

private:
    std::vector<std::pair<std::string, std::function<void(const AnimationEvent&)>>> handlers_;
};

struct AnimatorStateInfo {
    int nameHash = 0;
    float normalizedTime = 0;  // passes completed plus the fraction of the current one
    float length = 0;          // seconds of one pass
    float speed = 1;
    bool loop = true;
    bool IsName(std::string_view name) const;
};

enum class AnimatorUpdateMode : uint8_t { Normal, UnscaledTime };

class Animator final : public Behaviour, public IAnimationController {
public:
    // A stable 32-bit hash of a name (FNV-1a), the id parameters and states are addressed by.
    static int StringToHash(std::string_view name);

    const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }
    // Binds the tracks to this object's hierarchy, resets parameters to their defaults and every layer
    // to its default state. Null stops animating (values stay where they were).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    // Binds again after the hierarchy changed (a child added or renamed).
    void Rebind();

    // ---- parameters (unknown names and ids, or a type that does not match, do nothing; reads give 0)
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    bool HasParameter(int id) const;

    // ---- states. layer -1: the first layer that has the state. Unknown states do nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    void CrossFade(std::string_view state, float seconds, int layer = -1);
    void CrossFade(int stateHash, float seconds, int layer = -1);
    bool HasState(int layer, int stateHash) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Seconds of one pass of the current state of the layer (0 without one).
    float CurrentStateLength(int layer = 0) const { return GetCurrentStateInfo(layer).length; }

    // ---- layers
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    // The base layer's weight is always 1.
    void SetLayerWeight(int layer, float weight);

    float Speed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode UpdateMode() const { return updateMode_; }
    void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

    // Advances by deltaTime (scaled by Speed) and applies; works while the component is disabled, which
    // is how a driver that owns the timing uses it.
    void ManualUpdate(float deltaTime) override;

    // Folded into state hashes by the owner's tests: states, times and parameter values.
    uint64_t StateHash() const;

protected:
    void Awake() override;
    void Update() override;

private:
    struct Binding {
        std::string path;
        TrackProperty property;
        int propertyId;
        Ref<Transform> transform;
        Ref<Renderer> renderer;
        Vector4 rest;
        Vector4 value;
        Vector4 written;
        Vector4 scratch;
        float scratchWeight = 0;
        bool hasWritten = false;
    };
    struct ParameterValue {
        int id;
        AnimatorParameterType type;
        float value;
    };
    struct LayerState {
        int state = -1;
        float time = 0;  // normalised
        int previous = -1;
        float previousTime = 0;
        float fade = 0;  // seconds into the crossfade
        float fadeDuration = 0;
        float weight = 1;
    };

    void Step(float deltaTime);
    bool ShapeMatches() const;
    void Resync();
    void Advance(int layer, float deltaTime);
    void TakeTransition(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void StartState(int layer, int state, float normalizedTime, float fade);
    void SampleState(int layer, int state, float normalizedTime, float weight);
    void FireEvents(int layer, int state, float from, float to);
    void Apply();
    // False when the binding's target is gone.
    bool Write(Binding& binding);
    ParameterValue* FindValue(int id);
    const ParameterValue* FindValue(int id) const;
    float BlendValue(const AnimatorState& s) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Binding> bindings_;
    // Per layer, per state, per motion: binding index of each track (-1 when unbound or masked out).
    std::vector<std::vector<std::vector<std::vector<int>>>> trackBindings_;
    std::vector<int> touched_;
    std::vector<ParameterValue> parameters_;
    std::vector<LayerState> layers_;
    std::vector<AnimationEventReceiver*> receivers_;
    MaterialOverrides overrideScratch_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
};

}  // namespace Engine
