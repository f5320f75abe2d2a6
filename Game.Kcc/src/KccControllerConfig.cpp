/*
 * Loads a controller config from JSON. One field list pairs each key with its member, a visitor
 * passes each pair to the shared field reader, and the loader works on a copy. Two values are then
 * clamped and the copy is assigned last, so a load that throws leaves the caller's config as it
 * was.
 */
#include <Game/Kcc/KccControllerConfig.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <Engine/Assets/JsonFields.h>

namespace Game::Kcc {

namespace {

using Method = KccControllerConfig::OrientationBonusMethod;

// The shared field reader, with the layer mask as a bit pattern and the method by name.
struct Reader {
    Engine::Json::Fields& fields;

    template <class T>
    void operator()(const char* key, T& out) const {
        fields.Read(key, out);
    }
    // An exact non-template match wins over the template, so the layer mask comes here while the
    // float fields go to the plain Read.
    void operator()(const char* key, uint32_t& out) const { fields.ReadBits(key, out); }
    void operator()(const char* key, Method& out) const {
        fields.ReadEnum(key, out,
                        {{"None", Method::None},
                         {"TowardsGravity", Method::TowardsGravity},
                         {"TowardsGroundSlopeAndGravity", Method::TowardsGroundSlopeAndGravity}});
    }
};

}  // namespace

// The visitor must accept a key with a reference to each member type used here. A setting without
// a line in this list is not loaded, and the keys are the data format, so renaming one breaks its
// link to existing data.
template <class Self, class Visitor>
void KccControllerConfig::Fields(Self& s, Visitor& v) {
    v("_orientationBonusMethod", s.orientationBonusMethod_);
    v("_orientationSharpness", s.orientationSharpness_);
    v("_orientationBonusSharpness", s.orientationBonusSharpness_);
    v("_groundMoveSpeedMax", s.groundMoveSpeedMax_);
    v("_groundMoveSharpness", s.groundMoveSharpness_);
    v("_airMoveSpeedMax", s.airMoveSpeedMax_);
    v("_airAccelerationSpeed", s.airAccelerationSpeed_);
    v("_airDrag", s.airDrag_);
    v("_jumpSpeed", s.jumpSpeed_);
    v("_jumpMultipleCount", s.jumpMultipleCount_);
    v("_jumpMultipleDelayBetween", s.jumpMultipleDelayBetween_);
    v("_jumpRequestBufferTime", s.jumpRequestBufferTime_);
    v("_jumpCoyoteTime", s.jumpCoyoteTime_);
    v("_jumpOffLadderSpeed", s.jumpOffLadderSpeed_);
    v("_dashSpeed", s.dashSpeed_);
    v("_dashSharpness", s.dashSharpness_);
    v("_dashDuration", s.dashDuration_);
    v("_dashMultipleCount", s.dashMultipleCount_);
    v("_dashGravityScale", s.dashGravityScale_);
    v("_dashCooldownDuration", s.dashCooldownDuration_);
    v("_dashRequestBufferTime", s.dashRequestBufferTime_);
    v("_climbLadderDetectDistance", s.climbLadderDetectDistance_);
    v("_climbLadderDetectHeight", s.climbLadderDetectHeight_);
    v("_climbLadderDetectLayerMask", s.climbLadderDetectLayerMask_);
    v("_climbLadderSpeedMax", s.climbLadderSpeedMax_);
    v("_climbLadderSharpness", s.climbLadderSharpness_);
    v("_climbLadderTowardAngleMax", s.climbLadderTowardAngleMax_);
    v("_gravity", s.gravity_);
}

void from_json(const nlohmann::json& json, KccControllerConfig& config) {
    // Starts from the values config already holds, not from defaults.
    KccControllerConfig read = config;
    try {
        Engine::Json::Fields fields(json, "KccControllerConfig");
        Reader reader{fields};
        KccControllerConfig::Fields(read, reader);
    } catch (const Engine::Json::FieldError& e) {
        throw std::invalid_argument(e.what());
    }
    // The ladder check multiplies this by the capsule height, so 1.4 becomes 1 and the upper ray
    // starts no higher than the capsule's top.
    read.climbLadderDetectHeight_ = std::clamp(read.climbLadderDetectHeight_, 0.0f, 1.0f);
    // At 90 a push straight along the ladder's face still counts; a larger limit would let a push
    // away from it start a climb.
    read.climbLadderTowardAngleMax_ = std::clamp(read.climbLadderTowardAngleMax_, 0.0f, 90.0f);
    config = read;
}

}  // namespace Game::Kcc
