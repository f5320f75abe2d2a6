/*
 * Reads JSON values into typed C++ values and reports bad ones as a FieldError that carries a path
 * and a message. The readers check the kind and range first and assign their target last, so a
 * failed read leaves the old value in place. Fields wraps one JSON object: it looks keys up,
 * builds their paths and notes which were asked for, so that the leftover keys can be warned about
 * once reading is done.
 */
#include <Engine/Assets/JsonFields.h>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <Engine/Core/Log.h>

namespace Engine::Json {

using nlohmann::json;

// The text of what() is "path: message", or just the message without a path. The base class is
// built first, so it copies both strings before the members move them.
FieldError::FieldError(std::string path, std::string message)
    : std::runtime_error(path.empty() ? message : path + ": " + message),
      path_(std::move(path)),
      message_(std::move(message)) {}

const char* KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "number";
        case json::value_t::string:
            return "string";
        case json::value_t::array:
            return "list";
        case json::value_t::object:
            return "object";
        // Reached by the library's binary and discarded values.
        default:
            return "value";
    }
}

std::string IndexSegment(size_t i) {
    return fmt::format("[{}]", i);
}

// Indexes attach directly and names get a dot: "items" and "[2]" give "items[2]", and adding
// "name" gives "items[2].name". With an empty outer path, a leading dot is dropped, so ".name"
// becomes "name".
std::string JoinPath(std::string_view outer, std::string_view inner) {
    if (inner.empty()) return std::string(outer);
    if (outer.empty()) return std::string(inner.front() == '.' ? inner.substr(1) : inner);
    if (inner.front() == '[') return std::string(outer) + std::string(inner);
    return std::string(outer) + "." + std::string(inner);
}

// The path is left empty because a reader does not know where its value sits.
void Fail(std::string_view message) {
    throw FieldError({}, std::string(message));
}

void Expected(std::string_view what, const json& found) {
    Fail(fmt::format("expected {}, found {}", what, KindOf(found)));
}

void ReadValue(const json& j, bool& out, const Options&) {
    if (!j.is_boolean()) Expected("true or false", j);
    out = j.get<bool>();
}

void ReadValue(const json& j, std::string& out, const Options&) {
    if (!j.is_string()) Expected("a text", j);
    out = j.get<std::string>();
}

void ReadValue(const json& j, double& out, const Options&) {
    if (!j.is_number()) Expected("a number", j);
    const double d = j.get<double>();
    if (!std::isfinite(d)) Fail("the number is not finite");
    out = d;
}

// The message holds for the readers here because each assigns its target only after its last
// check.
void WarnKeptField(const FieldError& e) {
    Log::Warning("{}; the field keeps its value", e.what());
}

void ReadValue(const json& j, float& out, const Options&) {
    if (!j.is_number()) Expected("a number", j);
    const double d = j.get<double>();
    // Checked as a double before narrowing, because converting an out-of-range double to float is
    // undefined. 1e39 is refused, while a tiny value such as 1e-60 passes and becomes 0.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail("the number does not fit a 32-bit float");
    out = static_cast<float>(d);
}

namespace {

// Reads the listed components of an object into `values`; one left out keeps its value.
void ReadComponents(const json& j, std::initializer_list<std::pair<const char*, float*>> components,
                    std::string_view shape, const Options& o) {
    if (!j.is_object()) Expected(shape, j);
    for (const auto& component : components) {
        const auto it = j.find(component.first);
        // Without nullIsAbsent, a null component goes on to ReadValue and is refused as not being
        // a number.
        if (it == j.end() || (o.nullIsAbsent && it->is_null())) continue;
        At(component.first, [&] { ReadValue(*it, *component.second, o); });
    }
}

}  // namespace

void ReadValue(const json& j, Vector2& out, const Options& o) {
    // Components are read into a copy, so a bad y does not leave out with a new x and an old y.
    // Components left out keep the values out had.
    Vector2 v = out;
    ReadComponents(j, {{"x", &v.x}, {"y", &v.y}}, "an object {x, y}", o);
    out = v;
}

void ReadValue(const json& j, Vector3& out, const Options& o) {
    Vector3 v = out;
    ReadComponents(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}, "an object {x, y, z}", o);
    out = v;
}

void ReadValue(const json& j, Vector4& out, const Options& o) {
    Vector4 v = out;
    ReadComponents(j, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}}, "an object {x, y, z, w}", o);
    out = v;
}

void ReadValue(const json& j, Color& out, const Options& o) {
    // Unlike the vectors, a colour starts from opaque black and not from out: {"g": 1} gives (0,
    // 1, 0, 1) whatever out held before.
    Color c{0.0f, 0.0f, 0.0f, 1.0f};
    ReadComponents(j, {{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}}, "a colour {r, g, b, a}", o);
    out = c;
}

int64_t ReadInteger(const json& j, int64_t min, int64_t max, const Options& o) {
    if (!j.is_number()) Expected("a number", j);
    // The stored kind decides, not the value, so 2.0 is refused as well as 2.5.
    if (!j.is_number_integer())
        Fail(o.terseWholeNumber ? "expected a whole number" : "expected a whole number, found a fraction");
    // Unsigned values are compared before the signed conversion, which would turn
    // 18446744073709551615 into -1 and let it pass a range that includes -1. The cast of max
    // relies on max being 0 or more.
    const bool tooBig = j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(max);
    const int64_t v = tooBig ? max : j.get<int64_t>();
    if (tooBig || v < min || v > max) Fail(fmt::format("the number is outside {} to {}", min, max));
    return v;
}

// Accepts a 32-bit mask in unsigned or signed form: 4294967295 and -1 both give all bits set. The
// parser stores non-negative whole numbers as unsigned, so the signed path mostly serves negative
// ones, down to -2147483648.
uint32_t ReadBits(const json& j, const Options& o) {
    if (j.is_number_unsigned()) {
        return static_cast<uint32_t>(ReadInteger(j, 0, std::numeric_limits<uint32_t>::max(), o));
    }
    return static_cast<uint32_t>(static_cast<int32_t>(
        ReadInteger(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), o)));
}

// A string is resolved by parse alone, while a number must fit a signed 32-bit integer and then be
// accepted by known.
int64_t ReadNamed(const json& j, std::string_view what,
                  const std::function<bool(const std::string&, int64_t&)>& parse,
                  const std::function<bool(int64_t)>& known, const Options& o) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        int64_t v = 0;
        if (!parse(name, v)) Fail(fmt::format("unknown {} \"{}\"", what, name));
        return v;
    }
    if (!j.is_number()) Expected("a name or a number", j);
    const int64_t v =
        ReadInteger(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), o);
    if (!known(v)) Fail(fmt::format("{} is not a known value", v));
    return v;
}

Fields::Fields(const json& object, std::string path, Options options)
    : object_(object), path_(std::move(path)), options_(options) {
    // An object without a path is reported as "data", for example "data: expected an object, found
    // list".
    if (!object_.is_object())
        throw FieldError(path_.empty() ? "data" : path_,
                         fmt::format("expected an object, found {}", KindOf(object_)));
}

std::string Fields::PathOf(std::string_view key) const {
    return JoinPath(path_, key);
}

void Fields::Fail(std::string_view key, std::string_view message) const {
    throw FieldError(PathOf(key), std::string(message));
}

const json* Fields::Find(std::string_view key) {
    const auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    // Noted before the null test, so a null field that counts as absent is not later reported as
    // unknown. Each key is noted once, however often it is looked up.
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    return options_.nullIsAbsent && it->is_null() ? nullptr : &*it;
}

void Fields::ReadBits(std::string_view key, uint32_t& out) {
    // A missing key leaves out untouched.
    if (const json* v = Find(key))
        AtField(PathOf(key), options_, [&] { out = Json::ReadBits(*v, options_); });
}

// Call this after all lookups: a key that has not been asked for yet counts as unread.
std::vector<std::string> Fields::Unread() const {
    std::vector<std::string> keys;
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end()) keys.push_back(it.key());
    return keys;
}

void Fields::WarnUnread() const {
    for (const std::string& key : Unread()) Log::Warning("{}: unknown key, ignored", PathOf(key));
}

}  // namespace Engine::Json
