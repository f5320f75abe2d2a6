#pragma once
// The logging server's data text read as a record. Apart from TorvelSdk.h so that only the files
// that read the record pull in the JSON library.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include <Engine/Platform/JsonText.h>

#include <TorvelSdk/TorvelSdk.h>

namespace TorvelSdk {

// `defaultValue` when the text is empty, null or cannot be read as a T.
template <class T>
T ReadServerData(const std::string& text, T defaultValue) {
    if (text.empty()) return defaultValue;
    try {
        const std::optional<nlohmann::json> j = Engine::Json::ParseBounded(text);
        if (!j || j->is_null()) return defaultValue;
        T value = defaultValue;
        j->get_to(value);
        return value;
    } catch (const std::exception&) {
        return defaultValue;
    }
}

template <class T>
T TorvelSdk::GetData(T defaultValue) {
    return ReadServerData<T>(DataText(), std::move(defaultValue));
}

}  // namespace TorvelSdk
