#pragma once
// Observable value cell: setting a different value stores it and tells the listeners (old, new).
//
// Saved as an object of two members, the stored value and then Value (the same value twice). Reading
// always makes a new cell holding the second member, so listeners of the old cell stay with the old cell.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include <Engine/Events/Event.h>

namespace Ketterbol::Core {

template <class T>
concept KtValueElement = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double>;

namespace Detail {
template <class T>
constexpr std::string_view KtValueName() {
    if constexpr (std::is_same_v<T, bool>)
        return "Ketterbol.Core.KtValue<bool>";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "Ketterbol.Core.KtValue<int>";
    else if constexpr (std::is_same_v<T, float>)
        return "Ketterbol.Core.KtValue<float>";
    else
        return "Ketterbol.Core.KtValue<double>";
}
}  // namespace Detail

template <KtValueElement T>
class KtValue {
public:
    static constexpr std::string_view kShortName = "KtValue";
    static constexpr std::string_view kQualifiedName = Detail::KtValueName<T>();

    explicit KtValue(T _value = T{}) : value_(_value) {}
    KtValue(const KtValue&) = delete;
    KtValue& operator=(const KtValue&) = delete;

    static std::shared_ptr<KtValue> Make(T value = T{}) { return std::make_shared<KtValue>(value); }

    T Value() const { return value_; }
    // Equal values (NaN equals NaN, 0 equals -0) change nothing and raise nothing. A failing listener
    // stops the later ones; the new value stays stored.
    void SetValue(T value) {
        if (Same(value, value_)) return;
        const T old = value_;
        value_ = value;
        if (!EventValueChanged.Empty()) EventValueChanged.Raise(old, value);
    }

    // (old value, new value)
    Engine::Event<T, T> EventValueChanged;

    template <class Writer>
    static void Serialize(Writer& writer, const KtValue* cell) {
        if (!cell) return writer.WriteNullObject();
        writer.WriteObjectHeader(2, kQualifiedName);
        writer.Write(cell->value_);
        writer.Write(cell->Value());
    }

    // With one member the stored value is read and then replaced by the earlier cell's value (or the
    // default), as older files were read.
    template <class Reader>
    static void Deserialize(Reader& reader, std::shared_ptr<KtValue>& cell) {
        std::optional<int> count = reader.ReadObjectHeader(kQualifiedName, 2);
        if (!count) {
            cell = nullptr;
            return;
        }
        T a = cell ? cell->value_ : T{};
        T b = a;
        if (*count >= 1) reader.Read(a);
        if (*count >= 2) reader.Read(b);
        auto next = std::make_shared<KtValue>(a);
        next->SetValue(b);
        cell = std::move(next);
    }

private:
    static bool Same(T a, T b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }
    T value_;
};

}  // namespace Ketterbol::Core
