#pragma once
// The settings asset of KccController: its tuning, shared by every controller that refers to it.
//
// Values come from the asset's JSON (keys are the field names, underscores included, e.g. "_jumpSpeed");
// a key left out keeps the default below. Units: world units, seconds, degrees.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include <Engine/Math/Vector3.h>

namespace Game::Kcc {

class KccControllerConfig {
public:
    // How the character's up direction turns. Stored as its number; JSON takes the name or the number.
    enum class OrientationBonusMethod : int32_t {
        None = 0,
        TowardsGravity = 1,
        TowardsGroundSlopeAndGravity = 2
    };

    OrientationBonusMethod OrientationBonus() const { return orientationBonusMethod_; }
    float OrientationSharpness() const { return orientationSharpness_; }
    float OrientationBonusSharpness() const { return orientationBonusSharpness_; }
    float GroundMoveSpeedMax() const { return groundMoveSpeedMax_; }
    float GroundMoveSharpness() const { return groundMoveSharpness_; }
    float AirMoveSpeedMax() const { return airMoveSpeedMax_; }
    float AirAccelerationSpeed() const { return airAccelerationSpeed_; }
    float AirDrag() const { return airDrag_; }
    float JumpSpeed() const { return jumpSpeed_; }
    int32_t JumpMultipleCount() const { return jumpMultipleCount_; }
    float JumpMultipleDelayBetween() const { return jumpMultipleDelayBetween_; }
    float JumpRequestBufferTime() const { return jumpRequestBufferTime_; }
    float JumpCoyoteTime() const { return jumpCoyoteTime_; }
    float JumpOffLadderSpeed() const { return jumpOffLadderSpeed_; }
    // Carried by the asset; the controller has no dash.
    float DashSpeed() const { return dashSpeed_; }
    float DashSharpness() const { return dashSharpness_; }
    float DashDuration() const { return dashDuration_; }
    int32_t DashMultipleCount() const { return dashMultipleCount_; }
    float DashGravityScale() const { return dashGravityScale_; }
    float DashCooldownDuration() const { return dashCooldownDuration_; }
    float DashRequestBufferTime() const { return dashRequestBufferTime_; }
    float ClimbLadderDetectDistance() const { return climbLadderDetectDistance_; }
    // Fraction of the capsule height, 0 to 1.
    float ClimbLadderDetectHeight() const { return climbLadderDetectHeight_; }
    uint32_t ClimbLadderDetectLayerMask() const { return climbLadderDetectLayerMask_; }
    float ClimbLadderSpeedMax() const { return climbLadderSpeedMax_; }
    float ClimbLadderSharpness() const { return climbLadderSharpness_; }
    // 0 to 90.
    float ClimbLadderTowardAngleMax() const { return climbLadderTowardAngleMax_; }
    Engine::Vector3 Gravity() const { return gravity_; }
    // Gravity is the one value scenes may change at run time.
    void SetGravity(Engine::Vector3 gravity) { gravity_ = gravity; }

    // Reads the keys present; the editor ranges are applied. A value of the wrong type throws
    // std::invalid_argument naming the key, and leaves the asset unchanged.
    friend void from_json(const nlohmann::json& json, KccControllerConfig& config);

private:
    template <class Self, class Visitor>
    static void Fields(Self& self, Visitor& visit);

    OrientationBonusMethod orientationBonusMethod_ = OrientationBonusMethod::TowardsGravity;
    float orientationSharpness_ = 10;
    float orientationBonusSharpness_ = 20;
    float groundMoveSpeedMax_ = 4.5f;
    float groundMoveSharpness_ = 30;
    float airMoveSpeedMax_ = 4.5f;
    float airAccelerationSpeed_ = 30;
    float airDrag_ = 0.1f;
    float jumpSpeed_ = 11;
    int32_t jumpMultipleCount_ = 2;
    float jumpMultipleDelayBetween_ = 0.35f;
    float jumpRequestBufferTime_ = 0.3f;
    float jumpCoyoteTime_ = 0.5f;
    float jumpOffLadderSpeed_ = 3;
    float dashSpeed_ = 10;
    float dashSharpness_ = 10;
    float dashDuration_ = 2;
    int32_t dashMultipleCount_ = 1;
    float dashGravityScale_ = 1;
    float dashCooldownDuration_ = 0.35f;
    float dashRequestBufferTime_ = 0.3f;
    float climbLadderDetectDistance_ = 0.1f;
    float climbLadderDetectHeight_ = 0.8f;
    uint32_t climbLadderDetectLayerMask_ = 0;
    float climbLadderSpeedMax_ = 4.5f;
    float climbLadderSharpness_ = 10;
    float climbLadderTowardAngleMax_ = 90;
    Engine::Vector3 gravity_{0, -30, 0};
};

}  // namespace Game::Kcc
