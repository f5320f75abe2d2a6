#pragma once
// Content by resource path: "<root>/<path>.json" read once into a typed struct and shared from a cache.
//
// A type is loadable when nlohmann's from_json exists for it and leaves absent fields alone (declare it
// with NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT, or write from_json with j.value(...)), so a field
// missing from the file keeps its default. A missing file gives null silently and is not remembered, so
// a later call finds a file that appears. A malformed file, or one that does not convert to the type,
// is an error in the log naming the path, and gives null. Main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include <nlohmann/json.hpp>

namespace Engine {

class AsyncOperation;

class Resources {
public:
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path);

    // The raw text of "<root>/<path>.json", or nothing when it is missing or the path is refused.
    static std::optional<std::string> LoadText(std::string_view path);

    // The parsed JSON of "<root>/<path>.json"; a malformed file is logged and gives nothing.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);

    // Where resources are read from: the assets folder unless set (tests); an empty path restores it.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // Forgets every cached resource; holders keep theirs.
    static void ClearCache();
    // Drops the cached resources that nothing outside the cache holds any more; returns how many.
    static std::size_t DropUnused();
    static std::size_t CachedCount();
    // DropUnused on a later frame (the asset loader's), so what this frame still releases goes too.
    static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

private:
    static std::shared_ptr<void> Cached(std::string_view path, std::type_index type);
    static void Remember(std::string_view path, std::type_index type, std::shared_ptr<void> object);
    static void LogConversionError(std::string_view path, const char* what);
};

template <class T>
std::shared_ptr<T> Resources::Load(std::string_view path) {
    if (auto hit = Cached(path, typeid(T))) return std::static_pointer_cast<T>(hit);
    std::optional<nlohmann::json> json = LoadJson(path);
    if (!json) return nullptr;
    auto object = std::make_shared<T>();
    try {
        json->get_to(*object);
    } catch (const std::exception& e) {
        LogConversionError(path, e.what());
        return nullptr;
    }
    Remember(path, typeid(T), object);
    return object;
}

}  // namespace Engine
