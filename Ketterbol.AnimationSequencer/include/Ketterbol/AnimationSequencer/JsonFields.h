#pragma once
// Reading designer data for sequences: the shared field reader, plus the tween enumerations by name.
#include <stdexcept>
#include <string>
#include <string_view>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>

namespace Ketterbol::AnimationSequencer {

// Bad designer data, or a sequence that cannot be built from it.
class AnimationSequenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Null counts as absent: the editor writes null for a reference left unset.
class JsonFields : public Engine::Json::Fields {
public:
    JsonFields(const nlohmann::json& object, std::string path)
        : Fields(object, std::move(path), Engine::Json::Options{.nullIsAbsent = true}) {}

    using Fields::Read;
    // By name ("OutQuad") or by number.
    void Read(std::string_view key, Engine::Ease& out);
    void Read(std::string_view key, Engine::LoopType& out);
    void Read(std::string_view key, Engine::UpdateType& out);
    void Read(std::string_view key, Engine::RotateMode& out);
};

}  // namespace Ketterbol::AnimationSequencer
