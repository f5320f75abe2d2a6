/*
 * Builds the data of an animation state machine and answers queries on it: layers hold states and
 * transitions, and states hold clips placed at blend thresholds. Names are hashed through
 * Animator::StringToHash as they are added, so later lookups compare integers. The index returned
 * when a state is added is what transitions take as their ends. Blend motions are sorted on entry
 * because the length query brackets a value between neighbours.
 */
#include <Engine/Animation/AnimatorController.h>

#include <algorithm>

#include <Engine/Animation/Animator.h>

#include "Bracket.h"

namespace Engine {

AnimatorTransition& AnimatorTransition::When(std::string_view parameter, ConditionMode mode,
                                             float threshold) {
    conditions.push_back({Animator::StringToHash(parameter), mode, threshold});
    return *this;
}

float AnimatorState::Length(float blendValue) const {
    if (motions.empty()) return 0.0f;
    // Find needs at least one element, hence the empty check above. With clips of 1 s at threshold
    // 0 and 2 s at threshold 4, a blend value of 1 gives fraction 0.25 and a length of 1.25 s. A
    // motion without a clip counts as 0 s.
    const AnimationDetail::Bracket b =
        AnimationDetail::Find(motions.size(), motions.size() > 1 ? blendValue : 0.0f,
                              [this](std::size_t i) { return motions[i].threshold; });
    const auto length = [this](std::size_t i) { return motions[i].clip ? motions[i].clip->Length() : 0.0f; };
    return length(b.lower) + (length(b.upper) - length(b.lower)) * b.fraction;
}

int AnimatorLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> clip, float speed) {
    AnimatorState s;
    // Hash before the move below empties the name.
    s.nameHash = Animator::StringToHash(stateName);
    s.name = std::move(stateName);
    s.motions.push_back({std::move(clip), 0.0f});
    s.speed = speed;
    states.push_back(std::move(s));
    return static_cast<int>(states.size()) - 1;
}

int AnimatorLayer::AddBlendState(std::string stateName, std::string_view parameter,
                                 std::vector<AnimatorMotion> motions, float speed) {
    AnimatorState s;
    s.nameHash = Animator::StringToHash(stateName);
    s.name = std::move(stateName);
    // Length relies on ascending thresholds; the stable sort keeps motions with equal thresholds
    // in the caller's order.
    std::stable_sort(motions.begin(), motions.end(), [](const AnimatorMotion& a, const AnimatorMotion& b) {
        return a.threshold < b.threshold;
    });
    s.motions = std::move(motions);
    s.blendParameterId = Animator::StringToHash(parameter);
    s.speed = speed;
    states.push_back(std::move(s));
    return static_cast<int>(states.size()) - 1;
}

AnimatorTransition& AnimatorLayer::AddTransition(int from, int to, float duration) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.duration = duration;
    transitions.push_back(std::move(t));
    // Refers to the stored element, so chained When calls add their conditions to the layer's own
    // transition.
    return transitions.back();
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(int to, float duration) {
    return AddTransition(AnimatorTransition::kAnyState, to, duration);
}

int AnimatorLayer::FindState(std::string_view stateName) const {
    return FindState(Animator::StringToHash(stateName));
}

// The first match wins if two states share a name; -1 means none.
int AnimatorLayer::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == nameHash) return static_cast<int>(i);
    return -1;
}

bool AnimatorLayer::Masks(std::string_view path) const {
    if (mask.empty()) return true;
    for (const std::string& prefix : mask) {
        if (path.size() < prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        // Matches whole path segments: "Body/Arm" covers "Body/Arm" and "Body/Arm/Hand", but not
        // "Body/Armor".
        if (path.size() == prefix.size() || path[prefix.size()] == '/') return true;
    }
    return false;
}

AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                     float defaultValue) {
    const int id = Animator::StringToHash(name);
    for (AnimatorParameter& p : parameters_)
        if (p.id == id) {
            // Adding a known id again replaces its type and default in place, so ids stay unique
            // and the order is kept.
            p = {std::move(name), id, type, defaultValue};
            return *this;
        }
    parameters_.push_back({std::move(name), id, type, defaultValue});
    return *this;
}

const AnimatorParameter* AnimatorController::FindParameter(int id) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
    AnimatorLayer layer;
    layer.name = std::move(name);
    layer.defaultWeight = defaultWeight;
    layers_.push_back(std::move(layer));
    return layers_.back();
}

std::vector<std::shared_ptr<const AnimationClip>> AnimatorController::Clips() const {
    std::vector<std::shared_ptr<const AnimationClip>> out;
    for (const AnimatorLayer& l : layers_)
        for (const AnimatorState& s : l.states)
            for (const AnimatorMotion& m : s.motions)
                if (m.clip && std::find(out.begin(), out.end(), m.clip) == out.end()) out.push_back(m.clip);
    return out;
}

}  // namespace Engine
