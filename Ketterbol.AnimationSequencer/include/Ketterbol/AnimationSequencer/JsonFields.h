#pragma once
// Reading designer data: the fields of one JSON object, with errors that name the key path
// ("_steps[2]._duration: expected a number, found string").
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Tween/Ease.h>
#include <Engine/Tween/Tween.h>

namespace Ketterbol::AnimationSequencer {

// Bad designer data, or a sequence that cannot be built from it.
class AnimationSequenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonFields {
public:
    // `path` names the object in messages ("" for the top level). Throws unless `object` is an object.
    JsonFields(const nlohmann::json& object, std::string path);

    // Each reads the key when present and leaves `out` alone when it is absent or null.
    void Read(std::string_view key, bool& out);
    void Read(std::string_view key, int32_t& out);
    void Read(std::string_view key, float& out);
    void Read(std::string_view key, std::string& out);
    // {"x": .., "y": ..[, "z": ..]}; an axis left out is 0.
    void Read(std::string_view key, Engine::Vector2& out);
    void Read(std::string_view key, Engine::Vector3& out);
    // {"r": .., "g": .., "b": ..[, "a": ..]}; a missing alpha is 1.
    void Read(std::string_view key, Engine::Color& out);
    // By name ("OutQuad") or by number.
    void Read(std::string_view key, Engine::Ease& out);
    void Read(std::string_view key, Engine::LoopType& out);
    void Read(std::string_view key, Engine::UpdateType& out);
    void Read(std::string_view key, Engine::RotateMode& out);

    // An enumeration by name or by one of its numbers.
    template <class E>
    void ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        ReadTable(key, out, names, false);
    }
    // Flags by number or as a list of names (["Complete", "Restart"]).
    template <class E>
    void ReadFlags(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        ReadTable(key, out, names, true);
    }

    // The raw value, or null when absent; marks the key as read.
    const nlohmann::json* Find(std::string_view key);
    // "parent.key", for messages and nested readers.
    std::string PathOf(std::string_view key) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
    // Keys no reader asked for: almost always typos. Logged as warnings.
    void WarnUnread() const;

private:
    template <class E>
    void ReadTable(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names,
                   bool flags) {
        std::vector<std::pair<std::string_view, int64_t>> table;
        for (const auto& [name, value] : names) table.emplace_back(name, static_cast<int64_t>(value));
        int64_t v = 0;
        if (ReadNamed(key, table, flags, v)) out = static_cast<E>(v);
    }
    bool ReadNamed(std::string_view key, const std::vector<std::pair<std::string_view, int64_t>>& names, bool flags,
                   int64_t& out);
    float Number(const nlohmann::json& value, std::string_view key) const;

    const nlohmann::json& object_;
    std::string path_;
    std::vector<std::string> read_;
};

}  // namespace Ketterbol::AnimationSequencer
