/*
 * Gathers controllers as they enter, drops them as they leave, and pushes the live ones along the
 * object's offset forward axis each tick.
 */
#include <Game/Kcc/KccForceArea.h>

#include <Engine/Core/Runtime.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>

#include "ControllerList.h"

namespace Game::Kcc {

void KccForceArea::TriggerEntered(KccController& controller) {
    controllers_.emplace_back(&controller);
}

void KccForceArea::TriggerExited(KccController& controller) {
    RemoveFirst(controllers_, controller);
}

void KccForceArea::Tick() {
    // Scaled by frame time: a force of 10 adds 10 units of speed per second.
    const Engine::Vector3 push = Engine::Quaternion::Euler(rotationOffset_) * GetTransform().Forward() *
                                 force_ * Engine::Time::DeltaTime();
    ForEachLive(controllers_, [&](KccController& c) { c.AddVelocity(push, true); });
}

}  // namespace Game::Kcc
