#pragma once
// Stored key-value settings: small integers, floats and texts that outlive the process.
//
// Kept as one JSON object in <persistent data>/prefs.json, read on first use and written atomically
// (owner-only permissions) by Save(), when the application pauses and when it quits. Each key has one
// type, the type of its last Set; a read with another type answers the default, as does a value of a
// type these settings never write. A corrupt file never stops start-up: it is logged, moved aside to
// prefs.json.corrupt and the settings start empty. The cache belongs to the current runtime: a new
// runtime reads the file again, as a new process would. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    // A value that is not finite cannot be stored as JSON: it is refused with a warning.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file if anything changed since it was last written or read; false when the write failed
    // (the changes stay pending for the next Save).
    static bool Save();

    // The file the settings live in (under the persistent-data folder of the moment).
    static std::filesystem::path FilePath();
};

}  // namespace Engine
