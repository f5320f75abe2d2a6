#pragma once
// A serialisable reference to an asset the loader can instantiate: the name of a registered template.
// In content files it is a plain string ("GuiPageSettings"); null or "" is an empty reference.
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Engine {

struct AssetReference {
    std::string key;

    AssetReference() = default;
    explicit AssetReference(std::string k) : key(std::move(k)) {}

    bool RuntimeKeyIsValid() const { return !key.empty(); }
    const std::string& RuntimeKey() const { return key; }
    friend bool operator==(const AssetReference&, const AssetReference&) = default;
};

inline void to_json(nlohmann::json& j, const AssetReference& ref) {
    j = ref.key;
}

// Anything but a string or null is a content error, reported by whoever loads the file.
inline void from_json(const nlohmann::json& j, AssetReference& ref) {
    if (j.is_null())
        ref.key.clear();
    else
        ref.key = j.get<std::string>();
}

}  // namespace Engine
