#pragma once
// One field list per settings struct drives reading, writing and the content check's key list.
//
// A struct lists its fields once:
//     template <class Self, class V> static void Fields(Self& self, V& v) { v("itemName", self.itemName); ... }
// Reading keeps the default of every key the JSON leaves out. A value of the wrong type fails with the
// path of the offending key ("_itemConfigs[2].tier: ..."), so a designer sees where the mistake is.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Math/Color.h>

namespace Game::Json {

// A content file that does not match its struct: where (a key path) and what.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string path, std::string message)
        : std::runtime_error(path.empty() ? message : path + ": " + message), path_(std::move(path)),
          message_(std::move(message))
    {
    }
    const std::string& Path() const { return path_; }
    const std::string& Message() const { return message_; }

private:
    std::string path_;
    std::string message_;
};

template <class T>
void Read(const nlohmann::json& j, T& out);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

inline std::string JoinPath(std::string_view outer, std::string_view inner)
{
    if (inner.empty()) return std::string(outer);
    if (inner.front() == '[') return std::string(outer) + std::string(inner);
    return std::string(outer) + "." + std::string(inner);
}

// Runs f; a failure below comes out with `where` put in front of its key path.
template <class F>
void At(std::string_view where, F&& f)
{
    try {
        f();
    } catch (const ContentError& e) {
        throw ContentError(JoinPath(where, e.Path()), e.Message());
    } catch (const std::exception& e) {
        throw ContentError(std::string(where), e.what());
    }
}

struct FieldReader {
    const nlohmann::json& j;
    template <class T>
    void operator()(const char* key, T& field) const
    {
        const auto it = j.find(key);
        if (it == j.end()) return;
        At(key, [&] { Read(*it, field); });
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
    void operator()(const char* key, const T&) { keys.emplace_back(key); }
};

template <class T>
void Read(const nlohmann::json& j, T& out)
{
    if constexpr (IsVector<T>::value) {
        if (!j.is_array()) throw ContentError({}, "expected a list, found " + std::string(j.type_name()));
        T result;
        result.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            At("[" + std::to_string(i) + "]", [&] { Read(j[i], result.emplace_back()); });
        }
        out = std::move(result);
    } else if constexpr (requires(T& t, FieldReader& r) { T::Fields(t, r); }) {
        if (!j.is_object()) throw ContentError({}, "expected an object, found " + std::string(j.type_name()));
        FieldReader reader{j};
        T::Fields(out, reader);
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        // {"r":..,"g":..,"b":..,"a":..}; a missing channel is 0, a missing alpha is 1.
        if (!j.is_object()) throw ContentError({}, "expected a colour {r, g, b, a}, found " + std::string(j.type_name()));
        Engine::Color c{0.0f, 0.0f, 0.0f, 1.0f};
        FieldReader reader{j};
        reader("r", c.r);
        reader("g", c.g);
        reader("b", c.b);
        reader("a", c.a);
        out = c;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) throw ContentError({}, "expected a text, found " + std::string(j.type_name()));
        out = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) throw ContentError({}, "expected true or false, found " + std::string(j.type_name()));
        out = j.get<bool>();
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (!j.is_number()) throw ContentError({}, "expected a number, found " + std::string(j.type_name()));
        if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) throw ContentError({}, "expected a whole number");
        }
        j.get_to(out);
    } else {
        j.get_to(out);
    }
}

template <class T>
nlohmann::json Write(const T& value)
{
    if constexpr (IsVector<T>::value) {
        auto arr = nlohmann::json::array();
        for (const auto& e : value) arr.push_back(Write(e));
        return arr;
    } else if constexpr (requires(const T& t, FieldWriter& w) { T::Fields(t, w); }) {
        auto obj = nlohmann::json::object();
        FieldWriter writer{obj};
        T::Fields(value, writer);
        return obj;
    } else if constexpr (std::is_same_v<T, Engine::Color>) {
        return {{"r", value.r}, {"g", value.g}, {"b", value.b}, {"a", value.a}};
    } else {
        return nlohmann::json(value);
    }
}

template <class T>
void FieldWriter::operator()(const char* key, const T& field) const
{
    j[key] = Write(field);
}

template <class T>
std::vector<std::string_view> Keys()
{
    KeyLister lister;
    T probe{};
    T::Fields(probe, lister);
    return lister.keys;
}

}  // namespace Game::Json
