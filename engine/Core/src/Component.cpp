/*
 * Component behaviour that leans on its owner: transform and name come from the game object, and
 * changes of enabled state or phase are passed to the current Runtime. gameObject_ must be set
 * before these calls.
 */
#include <Engine/Core/Component.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

Component::Component() = default;

Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

const std::string& Component::Name() const {
    return gameObject_->Name();
}

bool Component::IsDestroyRequested() const {
    // A component also counts as going away when its whole object is.
    return destroyRequested_ || gameObject_->IsDestroyRequested();
}

void Component::SetEnabled(bool enabled) {
    if (IsPinned() || enabled_ == enabled) return;
    enabled_ = enabled;
    // Before awakening, or under an inactive object, only the flag changes.
    if (awoken_ && gameObject_->ActiveInHierarchy()) Runtime::Current().RefreshEnabled(*this);
}

// Reached only by components that do not override the phase: they leave its list for good.
void Component::FixedUpdate() {
    phaseMask_ &= static_cast<uint8_t>(~kFixed);
    Runtime::Current().DropPhase(*this, 0);
}
void Component::Update() {
    phaseMask_ &= static_cast<uint8_t>(~kUpdate);
    Runtime::Current().DropPhase(*this, 1);
}
void Component::LateUpdate() {
    phaseMask_ &= static_cast<uint8_t>(~kLate);
    Runtime::Current().DropPhase(*this, 2);
}

}  // namespace Engine
