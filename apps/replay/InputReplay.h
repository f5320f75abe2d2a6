#pragma once
// Applies input entries the way the devices and the pointer would: the move stick, the look stick and the
// jump button of the gamepad feed the game's input actions; a press is a touch down and up at the centre
// of the named button, routed by the UI event system; a teleport moves the player's motor.
#include <string>

#include "InputScript.h"

namespace Ketterbol::Kcc {
class KccMotor;
}

namespace Delve::Replay {

// The player's motor: the first active object named "Player" that has one, else null.
Ketterbol::Kcc::KccMotor* FindPlayerMotor();

class InputReplay {
public:
    // Call once at the start of every frame, before the entries of that frame: ends last frame's look.
    void BeginFrame();
    // False with `error` naming the entry when it cannot be applied (no such active button, a button
    // covered by another object, an event system that takes no input, no player). A press on a button
    // that is not interactable is still a press: it does nothing, as it would for a finger.
    bool Apply(const InputEntry& entry, std::string& error);

private:
    bool lookHeld_ = false;
};

}  // namespace Delve::Replay
