/*
 * Keeps one table from type name to maker, shared by registration, creation and listing. It is
 * filled with the built-in steps on first use.
 */
#include <Ketterbol/AnimationSequencer/StepFactory.h>

#include <map>

#include <Ketterbol/AnimationSequencer/AnimationSequenceSteps.h>

namespace Ketterbol::AnimationSequencer::StepFactory {

namespace {

// Builds a throwaway step just to ask for its name, so S must be default-constructible.
template <class S>
void Add(std::map<std::string, Maker, std::less<>>& table) {
    table[std::string(S().TypeName())] = [] { return std::make_unique<S>(); };
}

std::map<std::string, Maker, std::less<>>& Table() {
    // A function-local static is built on the first call, so Register also works from another
    // file's static initialisers, whatever their order.
    static std::map<std::string, Maker, std::less<>> table = [] {
        std::map<std::string, Maker, std::less<>> t;
        Add<AnimationSequenceStepCallback>(t);
        Add<AnimationSequenceStepInterval>(t);
        Add<AnimationSequenceStepOther>(t);
        Add<AnimationSequenceStepCanvasGroup>(t);
        Add<AnimationSequenceStepGraphicColor>(t);
        Add<AnimationSequenceStepSpriteRenderer>(t);
        Add<AnimationSequenceStepRectTransformAnchorPos>(t);
        Add<AnimationSequenceStepRectTransformAnchorPos3D>(t);
        Add<AnimationSequenceStepTransformMove>(t);
        Add<AnimationSequenceStepTransformRotate>(t);
        Add<AnimationSequenceStepTransformScale>(t);
        return t;
    }();
    return table;
}

}  // namespace

void Register(std::string typeName, Maker maker) {
    Table()[std::move(typeName)] = std::move(maker);
}

std::unique_ptr<AnimationSequenceStep> Create(std::string_view typeName) {
    auto& table = Table();
    auto it = table.find(typeName);
    // A name registered with an empty maker counts as unknown; calling it would throw
    // std::bad_function_call.
    return it == table.end() || !it->second ? nullptr : it->second();
}

std::vector<std::string> TypeNames() {
    std::vector<std::string> names;
    // The map iterates in key order, which is what makes the list sorted.
    for (const auto& [name, maker] : Table()) names.push_back(name);
    return names;
}

}  // namespace Ketterbol::AnimationSequencer::StepFactory
