/*
 * Forwards values from the screen to one device control, remembering in written_ whether that
 * control must be zeroed when the path changes or the component is disabled.
 */
#include <Engine/Input/OnScreenControl.h>

#include <Engine/Core/Log.h>

namespace Engine {

void OnScreenControl::SetControlPath(std::string_view path) {
    // Must happen before control_ is replaced, or the old control would keep the last value sent.
    if (control_ && written_) control_->Write(Vector2::Zero());
    written_ = false;
    path_ = std::string(path);
    control_ = InputControl::Parse(path);
    if (!control_ && !path.empty())
        Log::Error("On-screen control '{}': '{}' is not a known control path", Name(), path);
}

void OnScreenControl::SendValueToControl(Vector2 value) {
    if (!control_) return;
    control_->Write(value);
    written_ = true;
}

void OnScreenControl::OnDisable() {
    if (control_ && written_) control_->Write(Vector2::Zero());
    written_ = false;
}

}  // namespace Engine
