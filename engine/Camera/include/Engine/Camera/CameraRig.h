#pragma once
// The follow/orbit rig: keeps its camera at a fixed distance from a target point (the target's position
// plus a height offset), turned by yaw and pitch. Yaw and pitch move by the look action's value times
// the sensitivity each frame (the drag area and the mouse deliver one frame of motion at a time; a stick
// delivers a rate), pitch clamped to [MinPitch, MaxPitch]. Runs in LateUpdate, after the target moved,
// from frame inputs only (no clock of its own), so headless runs place the camera the same way.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Vector2.h>
#include <Engine/Math/Vector3.h>

namespace Engine {

class InputAction;

class CameraRig final : public Behaviour {
public:
    Transform* Target() const { return target_.Get(); }
    void SetTarget(Transform* target) { target_ = target; }
    // Read each frame; null reads nothing. The action must outlive the rig or be cleared.
    void SetLookAction(InputAction* action) { look_ = action; }
    InputAction* LookAction() const { return look_; }

    float Yaw() const { return yaw_; }      // degrees about +y; 0 looks along +z
    float Pitch() const { return pitch_; }  // degrees; positive looks down at the target
    void SetYaw(float degrees);
    void SetPitch(float degrees);  // clamped
    float MinPitch() const { return minPitch_; }
    float MaxPitch() const { return maxPitch_; }
    void SetPitchLimits(float minDegrees, float maxDegrees);
    float Distance() const { return distance_; }
    void SetDistance(float d) { distance_ = d > 0.0f ? d : 0.0f; }
    Vector3 TargetOffset() const { return offset_; }
    void SetTargetOffset(Vector3 offset) { offset_ = offset; }
    // Degrees per unit of look value: x turns yaw, y turns pitch (drag up looks up: pitch goes down).
    Vector2 Sensitivity() const { return sensitivity_; }
    void SetSensitivity(Vector2 s) { sensitivity_ = s; }
    // Seconds to close most of the gap to a moving target (0: follow exactly).
    float FollowSmoothing() const { return smoothing_; }
    void SetFollowSmoothing(float seconds) { smoothing_ = seconds > 0.0f ? seconds : 0.0f; }

    // Walls between the focus and the camera: with a layer mask, a sphere of CollisionRadius is cast from the
    // focus toward the camera against those layers (triggers ignored) and the camera comes in front of the
    // first hit, never nearer than MinDistance. It moves in at once and back out over ReturnTime seconds,
    // so a wall passing behind the player does not make it jump. 0, the default, turns this off.
    int CollisionMask() const { return collisionMask_; }
    void SetCollisionMask(int layerMask) { collisionMask_ = layerMask; }
    float CollisionRadius() const { return collisionRadius_; }
    void SetCollisionRadius(float r) { collisionRadius_ = r > 0.0f ? r : 0.0f; }
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = d > 0.0f ? d : 0.0f; }
    float ReturnTime() const { return returnTime_; }
    void SetReturnTime(float s) { returnTime_ = s > 0.0f ? s : 0.0f; }
    // The distance the camera stands at now (Distance, or less behind a wall).
    float CurrentDistance() const { return current_; }

    // Turns the rig now, as one frame of look input would.
    void AddLook(Vector2 look);
    // Places the camera for the current angles and target, skipping the smoothing.
    void Snap();
    // The point the camera orbits.
    Vector3 Focus() const { return focus_; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Place(float deltaTime, bool snap);

    Ref<Transform> target_;
    InputAction* look_ = nullptr;
    float yaw_ = 0;
    float pitch_ = 25;
    float minPitch_ = -20;
    float maxPitch_ = 75;
    float distance_ = 9;
    Vector3 offset_{0, 1.4f, 0};
    Vector2 sensitivity_{1, 1};
    float smoothing_ = 0;
    Vector3 focus_;
    int collisionMask_ = 0;
    float collisionRadius_ = 0.3f;
    float minDistance_ = 1.0f;
    float returnTime_ = 0.25f;
    float current_ = 9;
    bool placed_ = false;
};

}  // namespace Engine
