/*
 * Turns look input into yaw and pitch, then derives the focus, rotation and allowed distance that
 * position the camera. Start, Snap and LateUpdate all go through Place, which carries focus_ and
 * current_ between frames. Setters only store values, so they show at the next Place.
 */
#include <Engine/Camera/CameraRig.h>

#include <algorithm>
#include <cmath>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Physics/Physics.h>

namespace Engine {

void CameraRig::SetYaw(float degrees) {
    if (!std::isfinite(degrees)) return;
    yaw_ = Mathf::Repeat(degrees, 360.0f);
}

void CameraRig::SetPitch(float degrees) {
    if (!std::isfinite(degrees)) return;
    pitch_ = Mathf::Clamp(degrees, minPitch_, maxPitch_);
}

void CameraRig::SetPitchLimits(float minDegrees, float maxDegrees) {
    if (!std::isfinite(minDegrees) || !std::isfinite(maxDegrees)) return;
    if (minDegrees > maxDegrees) std::swap(minDegrees, maxDegrees);
    // Straight up or down would leave the view's up direction undefined.
    minPitch_ = Mathf::Clamp(minDegrees, -89.0f, 89.0f);
    maxPitch_ = Mathf::Clamp(maxDegrees, -89.0f, 89.0f);
    // The current pitch may lie outside the new limits: 60 with a new maximum of 45 becomes 45.
    pitch_ = Mathf::Clamp(pitch_, minPitch_, maxPitch_);
}

void CameraRig::AddLook(Vector2 look) {
    if (!std::isfinite(look.x) || !std::isfinite(look.y)) return;
    SetYaw(yaw_ + look.x * sensitivity_.x);
    SetPitch(pitch_ - look.y * sensitivity_.y);
}

void CameraRig::Snap() {
    Place(0.0f, true);
}

void CameraRig::Start() {
    Place(0.0f, true);
}

void CameraRig::LateUpdate() {
    if (look_ && look_->Enabled()) AddLook(look_->ReadValue<Vector2>());
    // Without a target at Start, placed_ is still false, so the first real placement snaps,
    // distance included.
    Place(Runtime::Current().Time().deltaTime, !placed_);
}

void CameraRig::Place(float deltaTime, bool snap) {
    const Transform* target = target_.Get();
    if (!target) return;
    const Vector3 goal = target->Position() + offset_;
    if (snap || smoothing_ <= 0.0f || !placed_) {
        focus_ = goal;
    } else {
        // Frame-rate independent exponential approach.
        const float k = 1.0f - std::exp(-deltaTime / smoothing_);
        // With smoothing_ and deltaTime both 0.25, k is about 0.63, closing 63% of the gap.
        focus_ = focus_ + (goal - focus_) * k;
    }
    placed_ = true;
    const Quaternion rotation = Quaternion::Euler(pitch_, yaw_, 0.0f);
    const Vector3 backward = rotation * Vector3::Forward() * -1.0f;
    float allowed = distance_;
    if (collisionMask_ != 0 && distance_ > 0.0f) {
        RaycastHit hit;
        // The near limit is capped at distance_, so a hit never pushes a closer rig outward:
        // distance 0.5 with minimum 1 stays 0.5.
        if (Physics::SphereCast(focus_, collisionRadius_, backward, hit, distance_, collisionMask_,
                                QueryTriggerInteraction::Ignore))
            allowed = std::max(std::min(minDistance_, distance_), hit.distance);
    }
    if (snap || allowed <= current_ || returnTime_ <= 0.0f) {
        current_ = allowed;
    } else {
        const float k = 1.0f - std::exp(-deltaTime / returnTime_);
        // The extra 1e-4 lets the ease reach allowed instead of creeping toward it; min prevents
        // overshoot.
        current_ = std::min(allowed, current_ + (allowed - current_) * k + 1e-4f);
    }
    GetTransform().SetPositionAndRotation(focus_ + backward * current_, rotation);
}

}  // namespace Engine
