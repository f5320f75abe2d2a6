/*
 * Converts between JSON and the SDK's own value types. User properties are read into a variant,
 * which the UserInfo getters query with a default for missing or unsuitable values. JsonEncoder
 * does the same for event parameters: ToJson and Encode write a list, and Decode parses text and
 * passes it to FromJson, which picks a C++ type for each element through Scalar or List.
 * DeviceTimeZoneName supplies the zone that a new CSInitSession starts with.
 */
#include <TorvelSdk/SocketRecords.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <type_traits>

#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/Paths.h>

#include <TorvelSdk/JsonEncoder.h>

namespace TorvelSdk {

// ---------------------------------------------------------------- user properties

void to_json(nlohmann::json& j, const UserProperty& p) {
    std::visit(
        [&](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                j = nullptr;
            else
                j = v;
        },
        p.value);
}

// The integer test must come before is_number, which is true for integers as well. Lists and
// objects become text, so [1,2] is written back later as the string "[1,2]", not as a list.
void from_json(const nlohmann::json& j, UserProperty& p) {
    if (j.is_null())
        p.value = std::monostate{};
    else if (j.is_boolean())
        p.value = j.get<bool>();
    else if (j.is_number_integer())
        p.value = j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)
                      ? UserProperty{static_cast<double>(j.get<uint64_t>())}.value
                      : UserProperty{j.get<int64_t>()}.value;
    else if (j.is_number())
        p.value = j.get<double>();
    else if (j.is_string())
        p.value = j.get<std::string>();
    else
        p.value = j.dump();  // a list or an object, kept as its text
}

namespace {

// The pointer refers into u.properties and must not be kept across a change to it.
const UserProperty* Find(const UserInfo& u, std::string_view key) {
    const auto it = u.properties.find(std::string(key));
    return it == u.properties.end() ? nullptr : &it->second;
}

// A number property as double, or nothing.
std::optional<double> Number(const UserProperty* p) {
    if (!p) return std::nullopt;
    // Integers beyond 2^53 can be rounded here. Text is not converted: "12" counts as no number.
    if (const auto* i = std::get_if<int64_t>(&p->value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&p->value)) return *d;
    return std::nullopt;
}

}  // namespace

// A stored integer is tested as it is, without passing through double. Values out of range give
// the default instead of being clamped, so 3000000000 returns defaultValue. Fractions are cut
// towards zero: 2.9 gives 2 and -2.9 gives -2.
int32_t UserInfo::GetIntProperty(std::string_view key, int32_t defaultValue) const {
    const UserProperty* p = Find(*this, key);
    if (p)
        if (const auto* i = std::get_if<int64_t>(&p->value))
            return *i >= INT32_MIN && *i <= INT32_MAX ? static_cast<int32_t>(*i) : defaultValue;
    const std::optional<double> d = Number(p);
    // The range is checked before the cast because converting a double that does not fit an
    // int32_t is undefined behaviour.
    if (!d || !std::isfinite(*d) || std::trunc(*d) < INT32_MIN || std::trunc(*d) > INT32_MAX)
        return defaultValue;
    return static_cast<int32_t>(std::trunc(*d));
}

float UserInfo::GetFloatProperty(std::string_view key, float defaultValue) const {
    const std::optional<double> d = Number(Find(*this, key));
    return d ? static_cast<float>(*d) : defaultValue;
}

double UserInfo::GetDoubleProperty(std::string_view key, double defaultValue) const {
    return Number(Find(*this, key)).value_or(defaultValue);
}

// Accepts only a real boolean; 1 or "true" gives the default.
bool UserInfo::GetBooleanProperty(std::string_view key, bool defaultValue) const {
    const UserProperty* p = Find(*this, key);
    const bool* b = p ? std::get_if<bool>(&p->value) : nullptr;
    return b ? *b : defaultValue;
}

// Null counts as missing. Text is returned without quotes, and other values as their JSON text,
// for example true as "true".
std::string UserInfo::GetProperty(std::string_view key, std::string defaultValue) const {
    const UserProperty* p = Find(*this, key);
    if (!p || std::holds_alternative<std::monostate>(p->value)) return defaultValue;
    if (const auto* s = std::get_if<std::string>(&p->value)) return *s;
    return nlohmann::json(*p).dump();
}

// ---------------------------------------------------------------- init session

CSInitSession::CSInitSession() : timeZone(DeviceTimeZoneName()), packageName(Engine::AppInfo::Identifier()) {}

// Tries the TZ variable, the link behind /etc/localtime and the text in /etc/timezone, in that
// order, and falls back to UTC.
std::string DeviceTimeZoneName() {
    namespace fs = std::filesystem;
    // POSIX allows a leading colon, so ":Europe/Paris" becomes "Europe/Paris".
    auto zoneOf = [](std::string name) -> std::string {
        if (!name.empty() && name.front() == ':') name.erase(0, 1);
        // An Area/Location name, not a POSIX rule such as "CET-1CEST".
        if (name.empty() || name.find_first_of(",<>") != std::string::npos) return {};
        return name;
    };
    // The slash test also turns away rules that zoneOf lets through, such as "CET-1CEST"; the
    // search then goes on to the system files.
    if (const char* tz = std::getenv("TZ"))
        if (std::string z = zoneOf(tz); !z.empty() && z.find('/') != std::string::npos) return z;
    // With an error code, a missing file or one that is not a link leads on to the next source
    // instead of throwing.
    std::error_code ec;
    const fs::path link = fs::read_symlink("/etc/localtime", ec);
    if (!ec) {
        // The name is what follows "zoneinfo/", which is 9 characters long:
        // "/usr/share/zoneinfo/Europe/Paris" gives "Europe/Paris".
        const std::string s = link.string();
        if (const auto at = s.find("zoneinfo/"); at != std::string::npos) return s.substr(at + 9);
    }
    if (auto text = Engine::Paths::ReadFile("/etc/timezone")) {
        std::string z = *text;
        while (!z.empty() && (z.back() == '\n' || z.back() == ' ')) z.pop_back();
        if (!z.empty()) return z;
    }
    return "UTC";
}

// ---------------------------------------------------------------- encoder

nlohmann::json JsonEncoder::ToJson(const KeyValues& list) {
    auto out = nlohmann::json::array();
    for (const LogValue& v : list) {
        // Each value adds exactly one element, null included, so names and values keep their
        // positions. JSON has no NaN or infinity; a single number of that kind becomes null.
        std::visit(
            [&](const auto& x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                    out.push_back(nullptr);
                else if constexpr (std::is_floating_point_v<std::decay_t<decltype(x)>>)
                    out.push_back(std::isfinite(x) ? nlohmann::json(x) : nlohmann::json(nullptr));
                else
                    out.push_back(x);
            },
            v.Get());
    }
    return out;
}

std::string JsonEncoder::Encode(const KeyValues& list) {
    // A text that is not UTF-8 is written with U+FFFD for its bad bytes rather than throwing.
    return ToJson(list).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Picks the narrowest fit for an integer: 5 becomes int32_t, 3000000000 long long, and anything
// above INT64_MAX double. Null gives an empty LogValue, which is a valid result; nullopt means
// that the value is a list or an object.
std::optional<LogValue> Scalar(const nlohmann::json& j) {
    if (j.is_null()) return LogValue{};
    if (j.is_boolean()) return LogValue(j.get<bool>());
    if (j.is_number_integer()) {
        if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            return LogValue(static_cast<double>(j.get<uint64_t>()));
        const int64_t v = j.get<int64_t>();
        if (v >= INT32_MIN && v <= INT32_MAX) return LogValue(static_cast<int32_t>(v));
        return LogValue(static_cast<long long>(v));
    }
    if (j.is_number()) return LogValue(j.get<double>());
    if (j.is_string()) return LogValue(j.get<std::string>());
    return std::nullopt;
}

// One element that fails the test refuses the whole list.
template <class T>
std::optional<LogValue> ListOf(const nlohmann::json& j, bool (nlohmann::json::*is)() const noexcept) {
    std::vector<T> out;
    for (const auto& e : j) {
        if (!(e.*is)()) return std::nullopt;
        out.push_back(e.get<T>());
    }
    return LogValue(std::move(out));
}

// The first element decides between booleans, text and numbers. An empty list offers no such hint
// and becomes a list of strings.
std::optional<LogValue> List(const nlohmann::json& j) {
    if (j.empty()) return LogValue(std::vector<std::string>{});
    const nlohmann::json& first = j.front();
    if (first.is_boolean()) return ListOf<bool>(j, &nlohmann::json::is_boolean);
    if (first.is_string()) return ListOf<std::string>(j, &nlohmann::json::is_string);
    if (!first.is_number()) return std::nullopt;
    // All the numbers are examined before a type is chosen, so the list gets one type that suits
    // them: [1,2] becomes int32_t, [1,3000000000] int64_t and [1,2.5] double.
    bool whole = true, small = true;
    for (const auto& e : j) {
        if (!e.is_number()) return std::nullopt;
        if (!e.is_number_integer() ||
            (e.is_number_unsigned() && e.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))) {
            whole = false;
        } else {
            const int64_t v = e.get<int64_t>();
            small = small && v >= INT32_MIN && v <= INT32_MAX;
        }
    }
    if (!whole) return ListOf<double>(j, &nlohmann::json::is_number);
    if (small) return ListOf<int32_t>(j, &nlohmann::json::is_number_integer);
    return ListOf<int64_t>(j, &nlohmann::json::is_number_integer);
}

}  // namespace

// Stops at the first element that cannot be converted and names its position, as in "[2]: an
// object"; no partial list is returned. error may be null.
std::optional<KeyValues> JsonEncoder::FromJson(const nlohmann::json& list, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<KeyValues> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (!list.is_array()) return fail("expected a list");
    KeyValues out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        std::optional<LogValue> v = e.is_array() ? List(e) : Scalar(e);
        if (!v) return fail("[" + std::to_string(i) + "]: " + (e.is_array() ? "a mixed list" : "an object"));
        out.push_back(std::move(*v));
    }
    return out;
}

// Types can change on the way through text: a long long 5 comes back as int32_t, and a NaN as an
// empty value.
std::optional<KeyValues> JsonEncoder::Decode(std::string_view json, std::string* error) {
    std::optional<nlohmann::json> j = Engine::Json::ParseBounded(json, Engine::Json::kMaxDepth, error);
    if (!j) return std::nullopt;
    return FromJson(*j, error);
}

}  // namespace TorvelSdk
