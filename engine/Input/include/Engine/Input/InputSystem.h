#pragma once
// When input is sampled.
//
// Once per frame, before anything of that frame reads it: at the start of the frame's first pass
// (the first fixed step when the frame has one, else the frame phase), by an updater component at
// execution order kUpdaterOrder on a persistent object "[Input]" that the runtime gets as soon as an
// action is enabled (or Attach is called). The window writes device state between frames, so every
// frame sees the events that came before it. On-screen controls write during a frame; what they write
// is sampled at the next frame's start. Without a runtime (plain tools), call Update() by hand.
#include <cstdint>
#include <vector>

namespace Engine {

class InputAction;
class Runtime;

class InputSystem {
public:
    static constexpr int kUpdaterOrder = -10000;

    static InputSystem& Instance();

    // Samples the devices (taking the accumulated deltas) and updates every enabled action in the
    // order they were enabled.
    void Update();
    // How many updates have run; the frame attribution of WasPressedThisFrame.
    uint64_t UpdateCount() const { return updates_; }

    // Gives the runtime its updater (idempotent; a destroyed updater is made again).
    void Attach(Runtime& runtime);

    // Devices back to rest (keys up, sticks centred, no deltas). Enabled actions keep their phase.
    void ResetDevices();

private:
    friend class InputAction;
    void Register(InputAction* action);
    void Unregister(InputAction* action);

    std::vector<InputAction*> actions_;  // enabled actions; null slots while an update walks them
    bool updating_ = false;
    uint64_t updates_ = 0;
};

}  // namespace Engine
