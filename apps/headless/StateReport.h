#pragma once
// The state the runner writes after the last frame (docs/headless.md lists the keys).
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace Delve::Headless {

class KitRecorder;

nlohmann::ordered_json CollectState(const KitRecorder& kit);

// One JSON object and a line end; false with `error` set when the file cannot be written.
bool WriteState(const std::filesystem::path& path, const nlohmann::ordered_json& state, std::string& error);

}  // namespace Delve::Headless
