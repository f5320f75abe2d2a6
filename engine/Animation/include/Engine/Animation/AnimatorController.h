#pragma once
// The animation controller asset: named parameters, and layers of states joined by transitions on
// parameter conditions. A shared value; each Animator keeps its own parameter values and play state.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Animation/AnimationClip.h>

namespace Engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // floats and ints; bools and triggers: non-zero is set
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameterId = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

// A transition from a state (or from any state) to another. It fires when every condition holds and,
// with an exit time, once the source state's normalised time has reached it. The crossfade lasts
// `duration` seconds. Triggers used by a fired transition are consumed.
struct AnimatorTransition {
    int from = -1;  // a state index of the layer, or kAnyState
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.1f;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised: 1 is the end of the first pass
    bool canTransitionToSelf = false;  // from any state only

    static constexpr int kAnyState = -1;
    AnimatorTransition& When(std::string_view parameter, ConditionMode mode, float threshold = 0);
};

// A clip, or a 1D blend of clips by a float parameter (locomotion by speed).
struct AnimatorMotion {
    std::shared_ptr<const AnimationClip> clip;
    float threshold = 0;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::vector<AnimatorMotion> motions;  // one for a plain clip; sorted by threshold for a blend
    int blendParameterId = 0;             // used when there are two motions or more
    float speed = 1.0f;

    // Seconds of one pass: the clip's length, or the blend's weighted length at that parameter value.
    float Length(float blendValue) const;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;
    // Path prefixes the layer may animate ("Body/ArmR"); empty: everything its clips touch. A layer
    // above the base overrides the lower ones on what it animates, by its weight.
    std::vector<std::string> mask;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;

    int AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1.0f);
    // A state blending clips by a float parameter; each pair is (threshold, clip).
    int AddBlendState(std::string name, std::string_view parameter, std::vector<AnimatorMotion> motions,
                      float speed = 1.0f);
    AnimatorTransition& AddTransition(int from, int to, float duration = 0.1f);
    AnimatorTransition& AddAnyStateTransition(int to, float duration = 0.1f);
    // The index of a state by name or hash, -1 when none.
    int FindState(std::string_view name) const;
    int FindState(int nameHash) const;
    bool Masks(std::string_view path) const;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // A second parameter of the same name replaces the first.
    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const AnimatorParameter* FindParameter(int id) const;

    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1.0f);
    std::vector<AnimatorLayer>& Layers() { return layers_; }
    const std::vector<AnimatorLayer>& Layers() const { return layers_; }
    // Every clip used, once each, in first-use order.
    std::vector<std::shared_ptr<const AnimationClip>> Clips() const;

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorLayer> layers_;
};

}  // namespace Engine
