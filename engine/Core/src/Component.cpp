#include <Engine/Core/Component.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>

namespace Engine {

Component::Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

const std::string& Component::Name() const { return gameObject_->Name(); }

bool Component::IsDestroyRequested() const { return destroyRequested_ || gameObject_->IsDestroyRequested(); }

void Component::SetEnabled(bool enabled) {
    if (IsPinned() || enabled_ == enabled) return;
    enabled_ = enabled;
    if (awoken_ && gameObject_->ActiveInHierarchy()) Runtime::Current().RefreshEnabled(*this);
}

void Component::FixedUpdate() { phaseMask_ &= static_cast<uint8_t>(~kFixed); }
void Component::Update() { phaseMask_ &= static_cast<uint8_t>(~kUpdate); }
void Component::LateUpdate() { phaseMask_ &= static_cast<uint8_t>(~kLate); }

}  // namespace Engine
