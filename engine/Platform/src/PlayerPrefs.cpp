/*
 * Stores settings as one JSON object in a file, cached in memory per runtime. Getters and setters
 * lock the state and go through Loaded, which reads the file on first use; setters change only the
 * cache and mark it dirty. Save writes the whole object back, either when called or through the
 * pause and quit hooks. A value keeps its kind, so reading it as another kind yields the caller's
 * default.
 */
#include <Engine/Platform/PlayerPrefs.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/Paths.h>

namespace fs = std::filesystem;
using JsonValue = nlohmann::json;

namespace Engine {

namespace {

struct PrefsState {
    std::recursive_mutex mutex;
    bool loaded = false;
    bool dirty = false;
    fs::path file;
    JsonValue values = JsonValue::object();
};

// One cache per runtime: a new runtime reads the file again, as a new process would.
PrefsState& State() {
    return Runtime::Current().Service<PrefsState>();
}

// Saves on pause and quit of each runtime that used the settings: the phone may kill a paused app.
class PrefsAutoSave final : public RuntimeService {
public:
    explicit PrefsAutoSave(Runtime& rt) {
        rt.applicationPause.Add(this, [](bool paused) {
            if (paused) PlayerPrefs::Save();
        });
        rt.applicationQuit.Add(this, [] { PlayerPrefs::Save(); });
    }
};

// Runs on each access, but only the first one in a runtime registers the pause and quit handlers.
void HookRuntime() {
    if (Runtime* rt = Runtime::TryCurrent(); rt && !rt->FindService<PrefsAutoSave>())
        rt->Service<PrefsAutoSave>();
}

// Moving the file away keeps the next Save from overwriting its content; an earlier .corrupt file
// is replaced.
void MoveAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt";
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec)
        Log::Error("Could not keep the corrupt settings file as '{}': {}", aside.string(), ec.message());
    else
        Log::Error("The settings file '{}' is corrupt; it was kept as '{}' and the settings start empty",
                   file.string(), aside.string());
}

// The caller must hold the state's mutex.
PrefsState& Loaded() {
    PrefsState& s = State();
    HookRuntime();
    if (s.loaded) return s;
    // Set before reading, so a missing or broken file is tried once and not on each access.
    s.loaded = true;
    s.dirty = false;
    s.values = JsonValue::object();
    s.file = PlayerPrefs::FilePath();
    std::error_code ec;
    if (!fs::exists(s.file, ec)) return s;
    std::optional<std::string> text = Paths::ReadFile(s.file);
    if (!text) {
        Log::Error("Could not read the settings file '{}'; the settings start empty", s.file.string());
        return s;
    }
    // The store writes one level; deeper foreign entries are kept, up to a bound the writer can recurse.
    std::optional<JsonValue> parsed = Json::ParseBounded(*text);
    // Valid JSON that is not an object, such as [1], also counts as corrupt, since settings are
    // looked up by key.
    if (!parsed || !parsed->is_object()) {
        MoveAside(s.file);
        return s;
    }
    s.values = std::move(*parsed);
    return s;
}

const JsonValue* Find(PrefsState& s, std::string_view key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : &*it;
}

void Put(PrefsState& s, std::string_view key, JsonValue value) {
    // A new key gets a null slot here. The setters never pass null, so the kinds differ and the
    // value is stored and marked dirty.
    JsonValue& slot = s.values[std::string(key)];
    // The kind matters: 1 and 1.0 compare equal but are different settings.
    const bool sameKind =
        slot.type() == value.type() || (slot.is_number_integer() && value.is_number_integer());
    // After a reload 5 is held as unsigned, while SetInt passes it as signed; both count as
    // integers, so setting 5 again leaves dirty alone.
    if (sameKind && slot == value) return;
    slot = std::move(value);
    s.dirty = true;
}

std::optional<int> AsInt(const JsonValue& v) {
    // Tested first because is_number_integer is also true for unsigned values. 2147483647 fits;
    // 2147483648 gives nullopt and so the default.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u <= static_cast<uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
            return static_cast<int>(i);
    }
    return std::nullopt;
}

std::optional<float> AsFloat(const JsonValue& v) {
    // An integer such as 3 is refused, although it would convert.
    if (!v.is_number_float()) return std::nullopt;
    double d = v.get<double>();
    // Converting a double beyond float's range is undefined, so 1e39 in an edited file gives the
    // default.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

std::optional<std::string> AsString(const JsonValue& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// convert returns nullopt for another kind or a number out of range; that and a missing key both
// give the default.
template <class T>
T Get(std::string_view key, T defaultValue, std::optional<T> (*convert)(const JsonValue&)) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    const JsonValue* v = Find(Loaded(), key);
    if (!v) return defaultValue;
    std::optional<T> value = convert(*v);
    return value ? std::move(*value) : std::move(defaultValue);
}

void Set(std::string_view key, JsonValue value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Put(Loaded(), key, std::move(value));
}

}  // namespace

fs::path PlayerPrefs::FilePath() {
    return Paths::PersistentDataPath() / kFileName;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get(key, defaultValue, AsInt);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, JsonValue(static_cast<int64_t>(value)));
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get(key, defaultValue, AsFloat);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // JSON has no number for NaN or infinity; the library would write null.
    if (!std::isfinite(value)) {
        Log::Warning("PlayerPrefs.SetFloat('{}'): {} cannot be stored; the setting is unchanged", key, value);
        return;
    }
    // JSON writes the double in full, so the float reads back bit for bit.
    Set(key, JsonValue(static_cast<double>(value)));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get(key, std::string(defaultValue), AsString);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, JsonValue(std::string(value)));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return Find(Loaded(), key) != nullptr;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // Loads the file if need be, so a key saved in an earlier run is found even when this is the
    // first access.
    PrefsState& l = Loaded();
    auto it = l.values.find(key);
    if (it == l.values.end()) return;
    l.values.erase(it);
    l.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    PrefsState& l = Loaded();
    if (l.values.empty()) return;
    l.values = JsonValue::object();
    l.dirty = true;
}

bool PlayerPrefs::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    // Nothing loaded means nothing changed, so Save succeeds without touching the file.
    if (!s.loaded || !s.dirty) return true;
    // Invalid UTF-8 in a text would make the writer throw; it is written as U+FFFD instead.
    std::string text = s.values.dump(2, ' ', false, JsonValue::error_handler_t::replace);
    text += '\n';
    if (const Paths::WriteResult written = Paths::WriteFileAtomic(s.file, text, Paths::kPrivateFilePerms);
        !written) {
        Log::Error("Could not save the settings to '{}': {}; the changes stay pending", s.file.string(),
                   written.error);
        return false;
    }
    // Cleared only after a successful write, so the next Save tries a failed one again.
    s.dirty = false;
    return true;
}

}  // namespace Engine
