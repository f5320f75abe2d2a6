#pragma once
// Base of the game's settings assets: one instance per type, loaded once from
// "ScriptableObjectSingleton/<qualified type name>" under the content folder.
//
// A missing asset is logged (once) and the class defaults stand in, so the game keeps running on sensible
// numbers; a malformed one is logged by the loader with the key path at fault.
#include <filesystem>
#include <memory>
#include <string>

#include <Ketterbol/SO/ScriptableObjectSingleton.h>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Runtime.h>

namespace Game::Json {
using namespace Engine::Json;
using ContentError = Engine::Json::FieldError;
// The content check reports a fraction given for a whole number in its own short words.
inline constexpr Options kContentOptions{.nullIsAbsent = false, .terseWholeNumber = true};
}  // namespace Game::Json

namespace Game {

// Loads a settings struct from a JSON file. Keys the file leaves out keep their class defaults.
// Throws Json::ContentError naming the file and the key path when the file is missing or malformed.
template <class T>
T LoadSettingsFile(const std::filesystem::path& file);

namespace Detail {
std::string ReadWholeFile(const std::filesystem::path& file);
void ReportMissingSettings(const std::string& resourcePath);
}  // namespace Detail

template <class T>
class SettingsAsset : public Ketterbol::SO::ScriptableObjectSingleton<T> {
    using Base = Ketterbol::SO::ScriptableObjectSingleton<T>;

public:
    // The loaded asset, loaded on first use; class defaults while it is missing.
    static const T& Current() { return Mutable(); }
    static T& Mutable() {
        Slots& slots = RunSlots();
        if (slots.override_) return *slots.override_;
        if (const auto& loaded = Base::Instance()) return *loaded;
        // Looked up again on the next use, so an asset that appears later is found.
        if (!slots.fallback) {
            Detail::ReportMissingSettings(Base::ResourcePath());
            slots.fallback = std::make_shared<T>();
        }
        return *slots.fallback;
    }
    // Tests: use this asset in place of the shipped one for the current run; none goes back to
    // loading it (again).
    static void SetInstanceForTests(std::shared_ptr<T> asset) {
        Slots& slots = RunSlots();
        slots.override_ = std::move(asset);
        slots.fallback.reset();
        Base::Forget();
    }

private:
    struct Slots {
        std::shared_ptr<T> override_;
        std::shared_ptr<T> fallback;
    };
    static Slots& RunSlots() { return Engine::Runtime::Current().template Service<Slots>(); }
};

template <class T>
T LoadSettingsFile(const std::filesystem::path& file) {
    T result{};
    Json::At(file.filename().string(), [&] {
        const auto text = Detail::ReadWholeFile(file);
        nlohmann::json j;
        try {
            j = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw Json::ContentError({}, std::string("not valid JSON (") + e.what() + ")");
        }
        Json::Read(j, result, Json::kContentOptions);
    });
    return result;
}

// Lets nlohmann read any settings struct that lists its fields.
template <class T>
requires requires(T& t, Json::FieldReader& r) {
    T::Fields(t, r);
}
void from_json(const nlohmann::json& j, T& value) {
    Json::Read(j, value, Json::kContentOptions);
}
template <class T>
requires requires(const T& t, Json::FieldWriter& w) {
    T::Fields(t, w);
}
void to_json(nlohmann::json& j, const T& value) {
    j = Json::Write(value);
}

}  // namespace Game
