/*
 * Turns JSON text into a checked list of input entries. ReadInputScript parses the text, then
 * walks the list once: it settles an entry's frame first, then hands each of its keys to ReadKey,
 * which uses Numbers for the vectors. The helpers give only the reason for a refusal, and the
 * caller puts the entry's place in front of it. The first refusal ends the read, so the caller
 * gets the whole list or nothing.
 */
#include "InputScript.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace Delve::Replay {

namespace {

using Json = nlohmann::json;

// A list of `n` finite numbers, else an error text.
std::optional<std::vector<float>> Numbers(const Json& value, size_t n, std::string& error) {
    const std::string shape = "a list of " + std::to_string(n) + " numbers";
    if (!value.is_array() || value.size() != n) {
        error = "expected " + shape;
        return std::nullopt;
    }
    std::vector<float> out;
    for (const Json& item : value) {
        if (!item.is_number()) {
            error = "expected " + shape;
            return std::nullopt;
        }
        const double d = item.get<double>();
        // The range is checked while the value is still a double: 1e39 is finite there but beyond
        // float's maximum of about 3.4e38, so the cast below would be out of range.
        if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
            error = "expected " + shape + " (finite)";
            return std::nullopt;
        }
        out.push_back(static_cast<float>(d));
    }
    return out;
}

// Reads one key of an entry into `entry`; an error text when the key or its value is refused.
std::string ReadKey(const std::string& key, const Json& value, InputEntry& entry) {
    std::string error;
    if (key == "frame") return {};  // read first, by the caller
    if (key == "move" || key == "look") {
        auto v = Numbers(value, 2, error);
        if (!v) return "\"" + key + "\": " + error;
        (key == "move" ? entry.move : entry.look) = Engine::Vector2((*v)[0], (*v)[1]);
        return {};
    }
    if (key == "teleport") {
        auto v = Numbers(value, 3, error);
        if (!v) return "\"teleport\": " + error;
        entry.teleport = Engine::Vector3((*v)[0], (*v)[1], (*v)[2]);
        return {};
    }
    if (key == "jump") {
        if (!value.is_boolean()) return "\"jump\": expected true or false";
        entry.jump = value.get<bool>();
        return {};
    }
    if (key == "press") {
        if (!value.is_string() || value.get_ref<const std::string&>().empty())
            return "\"press\": expected the name of a button";
        entry.press = value.get<std::string>();
        return {};
    }
    // A misspelt key is refused rather than skipped, so an entry cannot silently do less than it
    // says.
    return "unknown key \"" + key + "\" (known: frame, move, look, jump, press, teleport)";
}

}  // namespace

// Both numbers count from 0, so the first entry reads "entry 0".
std::string InputEntry::Where() const {
    return "entry " + std::to_string(index) + " (frame " + std::to_string(frame) + ")";
}

std::optional<std::vector<InputEntry>> ReadInputScript(std::string_view text, int64_t frames,
                                                       std::string& error) {
    // With exceptions off, a syntax error or an empty text comes back as a discarded value.
    const Json list = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (list.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!list.is_array()) {
        error = "expected a list of entries";
        return std::nullopt;
    }
    std::vector<InputEntry> entries;
    // Equal frames pass the order check below and keep their file order: 5, 5, 7 is accepted,
    // while 5, 7, 6 is refused at entry 2.
    int64_t previous = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& item = list[i];
        InputEntry entry;
        entry.index = static_cast<int>(i);
        const std::string at = "entry " + std::to_string(i);
        if (!item.is_object()) {
            error = at + ": expected an object";
            return std::nullopt;
        }
        const auto frame = item.find("frame");
        // A number above int64_t's maximum is held as unsigned and would change value when read as
        // signed, so it is refused before the read. A frame written 3.0 is a floating-point number
        // in JSON and is refused too.
        if (frame == item.end() || !frame->is_number_integer() ||
            (frame->is_number_unsigned() &&
             frame->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))) {
            error = at + ": \"frame\": expected a whole number";
            return std::nullopt;
        }
        entry.frame = frame->get<int64_t>();
        if (entry.frame < 0) {
            error = entry.Where() + ": \"frame\": must be 0 or more";
            return std::nullopt;
        }
        if (entry.frame < previous) {
            error = entry.Where() + ": comes before the previous entry's frame " + std::to_string(previous);
            return std::nullopt;
        }
        // With 10 frames the last usable one is 9. With 0 frames any entry is refused, but an
        // empty list still passes.
        if (entry.frame >= frames) {
            error = entry.Where() + (frames == 0 ? std::string(": the run has no frames")
                                                 : ": the run has only " + std::to_string(frames) +
                                                       " frames (0.." + std::to_string(frames - 1) + ")");
            return std::nullopt;
        }
        for (const auto& [key, value] : item.items())
            if (std::string why = ReadKey(key, value, entry); !why.empty()) {
                error = entry.Where() + ": " + why;
                return std::nullopt;
            }
        previous = entry.frame;
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace Delve::Replay
