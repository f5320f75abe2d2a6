#pragma once
// Values of the logging server's reports and their wire forms.
//
// A report's key-value list is flat: key, value, key, value... Each value is sent with a type tag
// ("_i" int32, "_l" int64, "_f" float, "_d" double, "_b" bool, upper case for arrays) except text,
// which goes untagged. Numbers are written in the C locale, shortest round-trip form, whatever the
// device's locale. A text that itself starts with a tag reads as that type at the server; no value the
// kit sends does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace TorvelSdk {

class LogValue {
public:
    using Storage = std::variant<std::monostate, int32_t, int64_t, float, double, bool, std::string,
                                 std::vector<int32_t>, std::vector<int64_t>, std::vector<float>,
                                 std::vector<double>, std::vector<bool>, std::vector<std::string>>;

    LogValue() = default;  // a missing value
    LogValue(std::nullptr_t) {}
    LogValue(int32_t v) : v_(v) {}
    LogValue(uint32_t v) : v_(static_cast<int64_t>(v)) {}
    LogValue(long v) : v_(static_cast<int64_t>(v)) {}
    LogValue(long long v) : v_(static_cast<int64_t>(v)) {}
    LogValue(float v) : v_(v) {}
    LogValue(double v) : v_(v) {}
    LogValue(bool v) : v_(v) {}
    LogValue(const char* v) {
        if (v) v_ = std::string(v);
    }
    LogValue(std::string v) : v_(std::move(v)) {}
    LogValue(std::string_view v) : v_(std::string(v)) {}
    LogValue(std::vector<int32_t> v) : v_(std::move(v)) {}
    LogValue(std::vector<int64_t> v) : v_(std::move(v)) {}
    LogValue(std::vector<float> v) : v_(std::move(v)) {}
    LogValue(std::vector<double> v) : v_(std::move(v)) {}
    LogValue(std::vector<bool> v) : v_(std::move(v)) {}
    LogValue(std::vector<std::string> v) : v_(std::move(v)) {}

    const Storage& Get() const { return v_; }
    bool IsMissing() const { return std::holds_alternative<std::monostate>(v_); }

private:
    Storage v_;
};

using KeyValues = std::vector<LogValue>;

// "1.5", "0.1", "1e+20": std::to_chars shortest form, "." as the decimal point.
std::string NumberText(float v);
std::string NumberText(double v);

// The value's wire form; nothing for a missing value.
std::optional<std::string> WireForm(const LogValue& value);
// A key's text: text as it is (not escaped), numbers in invariant form, a missing key "". Throws
// std::invalid_argument for an array key.
std::string KeyText(const LogValue& key);
// A value as plain text, without tag or escaping (analytics parameters, log lines).
std::string PlainText(const LogValue& value);

// "k=wire&k2=wire2": one value per key (a later pair replaces the value, the key keeps its first
// place). Throws std::invalid_argument for an odd number of items or a missing value.
std::string BuildQuery(const KeyValues& keyValues);

}  // namespace TorvelSdk
