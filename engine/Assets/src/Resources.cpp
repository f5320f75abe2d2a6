/*
 * Maps resource paths to JSON files under a root folder, reads and parses them, and keeps the
 * cache that Resources::Load works through. Load asks Cached first; on a miss, LoadJson gets its
 * text from LoadText, which resolves the path through FileFor, and the converted object is stored
 * by Remember. The root and cache live in one static state without a lock.
 */
#include <Engine/Assets/Resources.h>

#include <map>
#include <system_error>
#include <utility>

#include <Engine/Core/Log.h>
#include <Engine/Platform/JsonText.h>
#include <Engine/Platform/Paths.h>

namespace fs = std::filesystem;

namespace Engine {

namespace {

struct ResourceState {
    fs::path root;  // empty: the assets folder
    // The type is part of the key, so one file loaded as two types has two entries. Load's
    // static_pointer_cast depends on this.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>, std::less<>> cache;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

// Resource paths name files below the root; anything that could leave it is refused.
bool SafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    // Whole path parts are compared, so "a/../b" is refused but "a..b" is allowed.
    for (const fs::path& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

std::optional<fs::path> FileFor(std::string_view path) {
    if (!SafePath(path)) {
        Log::Error("Resources: '{}' is not a resource path (relative, without '..')", path);
        return std::nullopt;
    }
    fs::path file = Resources::Root() / fs::path(path);
    // Appends instead of replacing an extension, so "menu.v2" becomes "menu.v2.json".
    file += ".json";
    return file;
}

}  // namespace

std::optional<std::string> Resources::LoadText(std::string_view path) {
    std::optional<fs::path> file = FileFor(path);
    if (!file) return std::nullopt;
    return Paths::ReadFile(*file);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    std::optional<std::string> text = LoadText(path);
    if (!text) return std::nullopt;
    std::string error;
    std::optional<nlohmann::json> parsed = Json::ParseBounded(*text, Json::kMaxDepth, &error);
    // FileFor has a value here, because the text could only be read after the path was accepted.
    if (!parsed)
        Log::Error("Resources: '{}' is not valid JSON ({}): {}", path, FileFor(path)->string(), error);
    return parsed;
}

void Resources::SetRoot(fs::path root) {
    // Cached entries are not tied to a root, so resources loaded earlier are still returned until
    // ClearCache.
    State().root = std::move(root);
}

fs::path Resources::Root() {
    const fs::path& root = State().root;
    return root.empty() ? Paths::AssetsPath() : root;
}

void Resources::ClearCache() {
    State().cache.clear();
}

std::size_t Resources::DropUnused() {
    auto& cache = State().cache;
    // A count of 1 is the cache's own share. A resource held only by another cached one can
    // survive this pass if it is visited before its holder is dropped.
    return std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
}

std::size_t Resources::CachedCount() {
    return State().cache.size();
}

std::shared_ptr<void> Resources::Cached(std::string_view path, std::type_index type) {
    auto& cache = State().cache;
    auto it = cache.find(std::make_pair(std::string(path), type));
    return it == cache.end() ? nullptr : it->second;
}

void Resources::Remember(std::string_view path, std::type_index type, std::shared_ptr<void> object) {
    State().cache.insert_or_assign(std::make_pair(std::string(path), type), std::move(object));
}

void Resources::LogConversionError(std::string_view path, const char* what) {
    Log::Error("Resources: '{}' does not fit the type it was loaded as: {}", path, what);
}

}  // namespace Engine
