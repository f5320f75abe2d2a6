#pragma once
// A designer-described timeline of steps, turned into one tween sequence when it is needed. The sequence
// is built lazily, rebuilt whenever the previous one is no longer alive, and can act by itself when the
// object is enabled or disabled. One per object. Semantics in docs/animation-sequences.md.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Core/Component.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tween.h>

#include <Ketterbol/AnimationSequencer/AnimationSequenceStep.h>
#include <Ketterbol/AnimationSequencer/Targets.h>

namespace Ketterbol::AnimationSequencer {

class AnimationSequence : public Engine::Behaviour {
public:
    enum class ActionOnEnable : int32_t {
        None = 0,
        Restart = 2,
        Complete = 4,
        PlayForward = 8,
        PlayBackwards = 16
    };
    enum class ActionOnDisable : int32_t { None = 0, Kill = 2, Pause = 4 };

    AnimationSequence() = default;
    ~AnimationSequence() override;

    // ---- playing
    // Builds the sequence if it is not alive, then returns it.
    Engine::Sequence Sequence();
    void Play();
    // From the beginning, start delay included.
    void Restart();
    // Does not build.
    void Pause();
    // Kills the sequence and forgets it; the next use builds a fresh one. A sequence nested into another
    // belongs to that one: it is forgotten here, not killed.
    void Stop();
    // The built sequence if one is alive (does not build).
    Engine::Sequence Current() const { return sequence_; }

    // ---- settings; changes apply from the next build
    Engine::UpdateType UpdateType() const { return config_.updateType; }
    void SetUpdateType(Engine::UpdateType type) { config_.updateType = type; }
    bool IsIndependentUpdate() const { return config_.isIndependentUpdate; }
    void SetIndependentUpdate(bool independent) { config_.isIndependentUpdate = independent; }
    ActionOnEnable OnEnableAction() const { return config_.actionOnEnable; }
    void SetOnEnableAction(ActionOnEnable action) { config_.actionOnEnable = action; }
    ActionOnDisable OnDisableAction() const { return config_.actionOnDisable; }
    void SetOnDisableAction(ActionOnDisable action) { config_.actionOnDisable = action; }
    bool IsAutoKill() const { return config_.isAutoKill; }
    void SetAutoKill(bool autoKill) { config_.isAutoKill = autoKill; }
    // -1 endless; 0 and 1 both mean one run.
    int32_t LoopCount() const { return config_.loopCount; }
    Engine::LoopType LoopType() const { return config_.loopType; }
    void SetLoops(int32_t count, Engine::LoopType type = Engine::LoopType::Restart) {
        config_.loopCount = count;
        config_.loopType = type;
    }
    float Delay() const { return config_.delay; }
    void SetDelay(float seconds) { config_.delay = seconds; }

    // ---- steps
    const std::vector<std::unique_ptr<AnimationSequenceStep>>& Steps() const { return steps_; }
    AnimationSequenceStep& AddStep(std::unique_ptr<AnimationSequenceStep> step);
    template <class S>
    requires std::is_base_of_v<AnimationSequenceStep, S> S& AddStep() {
        return static_cast<S&>(AddStep(std::make_unique<S>()));
    }
    void ClearSteps() { steps_.clear(); }

    // Replaces the settings and steps with designer data: the field names as keys, and "_steps" a list of
    // objects with a "type" tag. Throws AnimationSequenceError naming the key path on bad data, and then
    // changes nothing. Keys left out keep their current values.
    void LoadFromJson(const nlohmann::json& data);

    // ---- the own object's parts, looked up on first use and again once the cached one is gone
    Engine::Transform& TransformCached() { return GetTransform(); }
    Engine::GameObject& GameObjectCached() { return GetGameObject(); }
    IRectTransform* RectTransformCached();
    IGraphic* GraphicCached();

    // Checks that every step can be added (targets present, no sequence nested inside itself) before a
    // build changes anything. Throws AnimationSequenceError.
    void ValidateSteps(BuildChain& chain);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void InitSequence();

    // The serialised settings, kept together so that loading can replace them at once.
    struct Config {
        bool isAutoKill = true;
        ActionOnEnable actionOnEnable = ActionOnEnable::None;
        ActionOnDisable actionOnDisable = ActionOnDisable::None;
        int32_t loopCount = 0;
        Engine::LoopType loopType = Engine::LoopType::Restart;
        Engine::UpdateType updateType = Engine::UpdateType::Normal;
        bool isIndependentUpdate = false;
        float delay = 0;
    };
    static void ReadConfig(JsonFields& fields, Config& config);

    std::vector<std::unique_ptr<AnimationSequenceStep>> steps_;
    Config config_;
    Engine::Sequence sequence_;
    Engine::Ref<IRectTransform> rectTransform_;
    Engine::Ref<IGraphic> graphic_;
};

constexpr AnimationSequence::ActionOnEnable operator|(AnimationSequence::ActionOnEnable a,
                                                      AnimationSequence::ActionOnEnable b) {
    return static_cast<AnimationSequence::ActionOnEnable>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr AnimationSequence::ActionOnDisable operator|(AnimationSequence::ActionOnDisable a,
                                                       AnimationSequence::ActionOnDisable b) {
    return static_cast<AnimationSequence::ActionOnDisable>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
template <class E>
requires std::is_same_v<E, AnimationSequence::ActionOnEnable> ||
    std::is_same_v<E, AnimationSequence::ActionOnDisable>
constexpr bool HasFlag(E flags, E flag) {
    return (static_cast<int32_t>(flags) & static_cast<int32_t>(flag)) != 0;
}

}  // namespace Ketterbol::AnimationSequencer
