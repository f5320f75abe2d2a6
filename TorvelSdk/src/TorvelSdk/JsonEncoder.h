#pragma once
// The socket channel's message encoder: a list of values as JSON text and back.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include <TorvelSdk/LogValue.h>

namespace TorvelSdk {

class JsonEncoder {
public:
    // A JSON list, one element per value: a missing value is null, numbers and texts as they are (bytes
    // of a text that are not UTF-8 become U+FFFD), a number that is not finite null.
    static std::string Encode(const KeyValues& list);
    static nlohmann::json ToJson(const KeyValues& list);
    // The values of a JSON list: null as missing, whole numbers as 32-bit when they fit (else 64-bit),
    // other numbers as double, lists of one kind as lists of it. Nothing (with `error` set) for text that
    // is not a list, nests too deep, or holds an object or a mixed list.
    static std::optional<KeyValues> Decode(std::string_view json, std::string* error = nullptr);
    static std::optional<KeyValues> FromJson(const nlohmann::json& list, std::string* error = nullptr);
};

}  // namespace TorvelSdk
