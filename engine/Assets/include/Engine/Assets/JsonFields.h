#pragma once
// Reading designer data from JSON with one set of rules:
// - a key the JSON leaves out keeps the field's value;
// - a value of the wrong type fails with the key path ("_steps[2]._duration: expected a number, found
// string");
// - vectors are {"x", "y"[, "z"[, "w"]]} (an axis left out keeps its value), colours {"r", "g", "b"[, "a"]}
//   (a channel left out is 0, alpha 1), enumerations by name or by number;
// - keys nobody read can be warned about (almost always typos that silently keep a default).
//
// Two ways in: a struct that lists its fields once
//     template <class Self, class V> static void Fields(Self& self, V& v) { v("itemName", self.itemName); ...
//     }
// is read with Json::Read, written with Json::Write and its keys listed with Json::Keys; or a Json::Fields
// reader walks one object key by key and remembers which keys were read.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Math/Color.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Math/Vector4.h>

namespace Engine::Json {

// Data that does not match what reads it: where (a key path, "" for the value itself) and what.
class FieldError : public std::runtime_error {
public:
    FieldError(std::string path, std::string message);
    const std::string& Path() const { return path_; }
    const std::string& Message() const { return message_; }

private:
    std::string path_;
    std::string message_;
};

struct Options {
    // Treat null like a missing key (editors write null for an unset reference); otherwise null is a wrong
    // type.
    bool nullIsAbsent = false;
    // "expected a whole number" for a fraction, without naming what was found (older content checks pin it).
    bool terseWholeNumber = false;
    // A field whose value does not convert is logged as a warning with its key path and keeps its value;
    // the other fields are still read. For settings files a player cannot mend, where one bad value must
    // not throw away the rest. Off, the first bad field fails the whole read.
    bool keepBadFields = false;
};

// "number", "string", "list", "object", "boolean" or "null".
const char* KindOf(const nlohmann::json& value);
// "a" + "b" is "a.b"; "a" + "[2]" is "a[2]"; either side may be empty.
std::string JoinPath(std::string_view outer, std::string_view inner);
// "[i]", the key path segment of a list element.
std::string IndexSegment(size_t i);
[[noreturn]] void Fail(std::string_view message);
[[noreturn]] void Expected(std::string_view what, const nlohmann::json& found);

// Runs f; a failure below comes out with `where` put in front of its key path.
template <class F>
void At(std::string_view where, F&& f) {
    try {
        f();
    } catch (const FieldError& e) {
        throw FieldError(JoinPath(where, e.Path()), e.Message());
    } catch (const std::exception& e) {
        throw FieldError(std::string(where), e.what());
    }
}

// Logs a field that keepBadFields skipped.
void WarnKeptField(const FieldError& e);

// At(where, f), except that with keepBadFields a failure is logged and swallowed.
template <class F>
void AtField(std::string_view where, const Options& o, F&& f) {
    if (!o.keepBadFields) return At(where, std::forward<F>(f));
    try {
        At(where, std::forward<F>(f));
    } catch (const FieldError& e) {
        WarnKeptField(e);
    }
}

// One value each; throw FieldError with an empty path. Numbers must be finite; a float must fit a float
// (so a time or a duration from outside is never infinite).
void ReadValue(const nlohmann::json& j, bool& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, std::string& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, float& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, double& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, Vector2& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, Vector3& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, Vector4& out, const Options& o = {});
void ReadValue(const nlohmann::json& j, Color& out, const Options& o = {});
// A whole number that fits [min, max].
int64_t ReadInteger(const nlohmann::json& j, int64_t min, int64_t max, const Options& o = {});
// A 32-bit pattern such as a layer mask, written signed (-1 for all bits) or unsigned.
uint32_t ReadBits(const nlohmann::json& j, const Options& o = {});

// A value by name or by number: `parse` turns a name into the value, `known` says whether a number is one.
// Messages: unknown <what> "Name", or N is not a known value.
int64_t ReadNamed(const nlohmann::json& j, std::string_view what,
                  const std::function<bool(const std::string&, int64_t&)>& parse,
                  const std::function<bool(int64_t)>& known, const Options& o = {});

template <class E>
using NameTable = std::initializer_list<std::pair<std::string_view, E>>;

// An enumeration by one of its names or numbers.
template <class E>
E ReadEnum(const nlohmann::json& j, NameTable<E> names, const Options& o = {}) {
    auto parse = [&](const std::string& name, int64_t& v) {
        for (const auto& [n, e] : names)
            if (n == name) return (v = static_cast<int64_t>(e)), true;
        return false;
    };
    auto known = [&](int64_t v) {
        for (const auto& [n, e] : names)
            if (static_cast<int64_t>(e) == v) return true;
        return false;
    };
    return static_cast<E>(ReadNamed(j, "name", parse, known, o));
}

// Flags by number (only known bits) or as a list of names (["Complete", "Restart"]).
template <class E>
E ReadFlags(const nlohmann::json& j, NameTable<E> names, const Options& o = {}) {
    int64_t all = 0;
    for (const auto& [n, e] : names) all |= static_cast<int64_t>(e);
    auto one = [&](const nlohmann::json& item) { return static_cast<int64_t>(ReadEnum<E>(item, names, o)); };
    if (j.is_array()) {
        int64_t v = 0;
        for (const auto& item : j) {
            if (!item.is_string()) Expected("a name", item);
            v |= one(item);
        }
        return static_cast<E>(v);
    }
    if (j.is_string()) return static_cast<E>(one(j));
    const int64_t v =
        ReadInteger(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), o);
    if ((v & ~all) != 0) Fail(std::to_string(v).append(" is not a known value"));
    return static_cast<E>(v);
}

template <class T>
void Read(const nlohmann::json& j, T& out, const Options& o = {});

template <class T>
struct IsList : std::false_type {};
template <class T, class A>
struct IsList<std::vector<T, A>> : std::true_type {};

// The visitor that reads a struct's listed fields.
struct FieldReader {
    const nlohmann::json& j;
    Options options{};
    template <class T>
    void operator()(const char* key, T& field) const {
        const auto it = j.find(key);
        if (it == j.end() || (options.nullIsAbsent && it->is_null())) return;
        AtField(key, options, [&] { Read(*it, field, options); });
    }
};

struct FieldWriter {
    nlohmann::json& j;
    template <class T>
    void operator()(const char* key, const T& field) const;
};

struct KeyLister {
    std::vector<std::string_view> keys;
    template <class T>
    void operator()(const char* key, const T&) {
        keys.emplace_back(key);
    }
};

template <class T>
void Read(const nlohmann::json& j, T& out, const Options& o) {
    if (o.nullIsAbsent && j.is_null()) return;
    if constexpr (IsList<T>::value) {
        if (!j.is_array()) Expected("a list", j);
        T result;
        result.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            At(IndexSegment(i), [&] { Read(j[i], result.emplace_back(), o); });
        out = std::move(result);
    } else if constexpr (requires(T & t, FieldReader & r) { T::Fields(t, r); }) {
        if (!j.is_object()) Expected("an object", j);
        FieldReader reader{j, o};
        T::Fields(out, reader);
    } else if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T> ||
                         std::is_same_v<T, std::string> || std::is_same_v<T, Vector2> ||
                         std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                         std::is_same_v<T, Color>) {
        ReadValue(j, out, o);
    } else if constexpr (std::is_integral_v<T>) {
        out = static_cast<T>(
            ReadInteger(j, static_cast<int64_t>(std::numeric_limits<T>::min()),
                        static_cast<int64_t>(std::min<uint64_t>(std::numeric_limits<T>::max(),
                                                                std::numeric_limits<int64_t>::max())),
                        o));
    } else {
        j.get_to(out);  // a type with its own from_json
    }
}

template <class T>
nlohmann::json Write(const T& value) {
    if constexpr (IsList<T>::value) {
        auto list = nlohmann::json::array();
        for (const auto& e : value) list.push_back(Write(e));
        return list;
    } else if constexpr (requires(const T& t, FieldWriter& w) { T::Fields(t, w); }) {
        auto obj = nlohmann::json::object();
        FieldWriter writer{obj};
        T::Fields(value, writer);
        return obj;
    } else if constexpr (std::is_same_v<T, Color>) {
        return {{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}};
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return {{"x", value.x}, {"y", value.y}};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return {{"x", value.x}, {"y", value.y}, {"z", value.z}};
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return {{"x", value.x}, {"y", value.y}, {"z", value.z}, {"w", value.w}};
    } else {
        return nlohmann::json(value);
    }
}

template <class T>
void FieldWriter::operator()(const char* key, const T& field) const {
    j[key] = Write(field);
}

template <class T>
std::vector<std::string_view> Keys() {
    KeyLister lister;
    T probe{};
    T::Fields(probe, lister);
    return lister.keys;
}

// Reads one object key by key, remembering what was asked for.
class Fields {
public:
    // `path` names the object in messages ("" for the top level). Throws unless `object` is an object.
    explicit Fields(const nlohmann::json& object, std::string path = {}, Options options = {});

    // Reads the key when present; `out` keeps its value when the key is absent.
    template <class T>
    void Read(std::string_view key, T& out) {
        if (const nlohmann::json* v = Find(key))
            AtField(PathOf(key), options_, [&] { Json::Read(*v, out, options_); });
    }
    template <class E>
    void ReadEnum(std::string_view key, E& out, NameTable<E> names) {
        if (const nlohmann::json* v = Find(key))
            AtField(PathOf(key), options_, [&] { out = Json::ReadEnum<E>(*v, names, options_); });
    }
    template <class E>
    void ReadFlags(std::string_view key, E& out, NameTable<E> names) {
        if (const nlohmann::json* v = Find(key))
            AtField(PathOf(key), options_, [&] { out = Json::ReadFlags<E>(*v, names, options_); });
    }
    void ReadBits(std::string_view key, uint32_t& out);

    // The raw value, or null when absent (or null and null counts as absent); marks the key as read.
    const nlohmann::json* Find(std::string_view key);
    const nlohmann::json& Object() const { return object_; }
    const Options& GetOptions() const { return options_; }
    // "path.key", for messages and nested readers.
    std::string PathOf(std::string_view key) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
    // Keys no reader asked for.
    std::vector<std::string> Unread() const;
    // Logs each unread key as a warning ("path.key: unknown key, ignored").
    void WarnUnread() const;

private:
    const nlohmann::json& object_;
    std::string path_;
    Options options_;
    std::vector<std::string> read_;
};

}  // namespace Engine::Json
