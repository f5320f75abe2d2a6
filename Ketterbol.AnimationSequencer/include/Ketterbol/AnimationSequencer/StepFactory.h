#pragma once
// Step types by the name designer data gives in a step's "type" tag. The built-in steps are known from
// the start; a module with steps of its own registers them once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Ketterbol/AnimationSequencer/AnimationSequenceStep.h>

namespace Ketterbol::AnimationSequencer::StepFactory {

using Maker = std::function<std::unique_ptr<AnimationSequenceStep>()>;

// Adds or replaces a step type.
void Register(std::string typeName, Maker maker);
// A new step of that type, or null for an unknown name.
std::unique_ptr<AnimationSequenceStep> Create(std::string_view typeName);
// Every known type name, sorted.
std::vector<std::string> TypeNames();

}  // namespace Ketterbol::AnimationSequencer::StepFactory
