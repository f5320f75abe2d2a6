#pragma once
// Loads every shipped settings asset and reports what the game relies on and the content lacks.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {

struct ContentIssue {
    std::string asset;    // "Game.FactoryItem"
    std::string message;  // "_itemConfigs[3].itemName: duplicate name "Pebble", first at [1]"
    std::string Text() const { return asset + ": " + message; }
};

struct ContentCheckOptions {
    // Number of mine levels the game scene builds; loot must sit on levels 1 .. mineLevels - 1.
    int mineLevels = 8;
    // When set, every template name the content uses must be known to it (e.g. the template registry).
    std::function<bool(std::string_view)> templateExists;
};

// `assetsRoot` is the content folder (the one holding "ScriptableObjectSingleton/"). No issues means
// the content is complete.
std::vector<ContentIssue> CheckContent(const std::filesystem::path& assetsRoot,
                                       const ContentCheckOptions& options = {});

}  // namespace Game
