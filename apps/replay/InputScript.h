#pragma once
// The input script of the headless runner and the window: a JSON list of entries {"frame": N, ...}, each
// applied at the start of its frame (frames count from 0). Read whole before the first frame, so a bad entry
// stops the run before it starts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Delve::Replay {

struct InputEntry {
    int index = 0;  // place in the list, for messages
    int64_t frame = 0;
    std::optional<Engine::Vector2> move;      // held until changed
    std::optional<Engine::Vector2> look;      // this frame only
    std::optional<bool> jump;                 // held until changed
    std::optional<std::string> press;         // a click on the named active UI button
    std::optional<Engine::Vector3> teleport;  // the player's motor

    // "entry 3 (frame 120)"
    std::string Where() const;
};

// Entries in file order. Refused (with `error` naming the entry): text that is not a JSON list, an entry
// that is not an object, a missing or bad "frame", an unknown key, a value of the wrong kind, a frame
// before the previous entry's, and a frame at or past `frames` (it would never be applied).
std::optional<std::vector<InputEntry>> ReadInputScript(std::string_view text, int64_t frames,
                                                       std::string& error);

}  // namespace Delve::Replay
