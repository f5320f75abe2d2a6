#include <Ketterbol/AnimationSequencer/JsonFields.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <Engine/Core/Log.h>

namespace Ketterbol::AnimationSequencer {

namespace {

using nlohmann::json;

const char* KindOf(const json& v) {
    switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "number";
    case json::value_t::string: return "string";
    case json::value_t::array: return "list";
    case json::value_t::object: return "object";
    default: return "value";
    }
}

template <class V>
void ReadAxes(JsonFields& outer, std::string_view key, V& out, std::initializer_list<std::string_view> axes) {
    const json* v = outer.Find(key);
    if (!v) return;
    JsonFields fields(*v, outer.PathOf(key));
    V result{};
    int i = 0;
    for (std::string_view axis : axes) {
        float value = (i == 3) ? 1.0f : 0.0f;  // a colour's missing alpha is opaque
        fields.Read(axis, value);
        result[i++] = value;
    }
    fields.WarnUnread();
    out = result;
}

}  // namespace

JsonFields::JsonFields(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object())
        throw AnimationSequenceError(fmt::format("{}: expected an object, found {}", path_.empty() ? "data" : path_,
                                                 KindOf(object_)));
}

std::string JsonFields::PathOf(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFields::Fail(std::string_view key, std::string_view message) const {
    throw AnimationSequenceError(fmt::format("{}: {}", PathOf(key), message));
}

const nlohmann::json* JsonFields::Find(std::string_view key) {
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    if (std::find(read_.begin(), read_.end(), key) == read_.end()) read_.emplace_back(key);
    return it->is_null() ? nullptr : &*it;
}

void JsonFields::WarnUnread() const {
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (std::find(read_.begin(), read_.end(), it.key()) == read_.end())
            Engine::Log::Warning("{}: unknown key, ignored", PathOf(it.key()));
}

float JsonFields::Number(const nlohmann::json& value, std::string_view key) const {
    if (!value.is_number()) Fail(key, fmt::format("expected a number, found {}", KindOf(value)));
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(key, "the number does not fit a 32-bit float");
    return static_cast<float>(d);
}

void JsonFields::Read(std::string_view key, bool& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) Fail(key, fmt::format("expected true or false, found {}", KindOf(*v)));
    out = v->get<bool>();
}

void JsonFields::Read(std::string_view key, int32_t& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_number_integer()) {
        if (v->is_number()) Fail(key, "expected a whole number, found a fraction");
        Fail(key, fmt::format("expected a whole number, found {}", KindOf(*v)));
    }
    const int64_t i = v->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
        Fail(key, "the number does not fit a 32-bit integer");
    out = static_cast<int32_t>(i);
}

void JsonFields::Read(std::string_view key, float& out) {
    if (const json* v = Find(key)) out = Number(*v, key);
}

void JsonFields::Read(std::string_view key, std::string& out) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_string()) Fail(key, fmt::format("expected a text, found {}", KindOf(*v)));
    out = v->get<std::string>();
}

void JsonFields::Read(std::string_view key, Engine::Vector2& out) { ReadAxes(*this, key, out, {"x", "y"}); }
void JsonFields::Read(std::string_view key, Engine::Vector3& out) { ReadAxes(*this, key, out, {"x", "y", "z"}); }
void JsonFields::Read(std::string_view key, Engine::Color& out) { ReadAxes(*this, key, out, {"r", "g", "b", "a"}); }

void JsonFields::Read(std::string_view key, Engine::Ease& out) {
    const json* v = Find(key);
    if (!v) return;
    if (v->is_string()) {
        if (!Engine::TryParseEase(v->get<std::string>(), out)) Fail(key, "unknown ease \"" + v->get<std::string>() + "\"");
        return;
    }
    int32_t n = 0;
    Read(key, n);
    if (Engine::EaseName(static_cast<Engine::Ease>(n)).empty() || n < 0) Fail(key, fmt::format("unknown ease {}", n));
    out = static_cast<Engine::Ease>(n);
}

void JsonFields::Read(std::string_view key, Engine::LoopType& out) {
    using L = Engine::LoopType;
    ReadEnum(key, out, {{"Restart", L::Restart}, {"Yoyo", L::Yoyo}, {"Incremental", L::Incremental}});
}

void JsonFields::Read(std::string_view key, Engine::UpdateType& out) {
    using U = Engine::UpdateType;
    ReadEnum(key, out, {{"Normal", U::Normal}, {"Late", U::Late}, {"Fixed", U::Fixed}, {"Manual", U::Manual}});
}

void JsonFields::Read(std::string_view key, Engine::RotateMode& out) {
    using R = Engine::RotateMode;
    ReadEnum(key, out,
             {{"Fast", R::Fast}, {"FastBeyond360", R::FastBeyond360}, {"WorldAxisAdd", R::WorldAxisAdd},
              {"LocalAxisAdd", R::LocalAxisAdd}});
}

bool JsonFields::ReadNamed(std::string_view key, const std::vector<std::pair<std::string_view, int64_t>>& names,
                           bool flags, int64_t& out) {
    const json* v = Find(key);
    if (!v) return false;
    auto byName = [&](const json& item) {
        if (!item.is_string()) Fail(key, fmt::format("expected a name, found {}", KindOf(item)));
        const std::string name = item.get<std::string>();
        for (const auto& [n, value] : names)
            if (n == name) return value;
        Fail(key, "unknown name \"" + name + "\"");
    };
    if (v->is_string()) {
        out = byName(*v);
        return true;
    }
    if (flags && v->is_array()) {
        out = 0;
        for (const json& item : *v) out |= byName(item);
        return true;
    }
    int32_t n = 0;
    Read(key, n);
    int64_t known = 0;
    bool listed = false;
    for (const auto& [name, value] : names) {
        known |= value;
        listed = listed || value == n;
    }
    if (flags ? (n & ~known) != 0 : !listed) Fail(key, fmt::format("{} is not a known value", n));
    out = n;
    return true;
}

}  // namespace Ketterbol::AnimationSequencer
