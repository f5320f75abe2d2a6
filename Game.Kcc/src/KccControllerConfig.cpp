#include <Game/Kcc/KccControllerConfig.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace Game::Kcc {

namespace {

using Json = nlohmann::json;
using Method = KccControllerConfig::OrientationBonusMethod;

[[noreturn]] void Refuse(const std::string& key, const char* expected, const Json& value) {
    throw std::invalid_argument(key + ": expected " + expected + ", found " + value.type_name());
}

// Reads one key when present; the target is left alone otherwise.
struct Reader {
    const Json& json;

    const Json* Find(const char* key) const {
        auto it = json.find(key);
        return it == json.end() ? nullptr : &*it;
    }
    void operator()(const char* key, float& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_number()) Refuse(key, "a number", *v);
            out = v->get<float>();
        }
    }
    void operator()(const char* key, int32_t& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_number_integer()) Refuse(key, "a whole number", *v);
            out = v->get<int32_t>();
        }
    }
    // A layer mask: any 32-bit pattern, written signed (-1 for every layer) or unsigned.
    void operator()(const char* key, uint32_t& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_number_integer()) Refuse(key, "a whole number", *v);
            out = v->is_number_unsigned() ? static_cast<uint32_t>(v->get<uint64_t>())
                                          : static_cast<uint32_t>(v->get<int64_t>());
        }
    }
    void operator()(const char* key, Engine::Vector3& out) const {
        if (const Json* v = Find(key)) {
            if (!v->is_object()) Refuse(key, "an object {x, y, z}", *v);
            Engine::Vector3 r = out;
            Reader inner{*v};
            inner("x", r.x);
            inner("y", r.y);
            inner("z", r.z);
            out = r;
        }
    }
    void operator()(const char* key, Method& out) const {
        const Json* v = Find(key);
        if (!v) return;
        if (v->is_string()) {
            const std::string name = v->get<std::string>();
            if (name == "None")
                out = Method::None;
            else if (name == "TowardsGravity")
                out = Method::TowardsGravity;
            else if (name == "TowardsGroundSlopeAndGravity")
                out = Method::TowardsGroundSlopeAndGravity;
            else
                throw std::invalid_argument(std::string(key) + ": unknown orientation method \"" + name + "\"");
        } else if (v->is_number_integer()) {
            const int64_t n = v->get<int64_t>();
            if (n < 0 || n > 2)
                throw std::invalid_argument(std::string(key) + ": unknown orientation method " + std::to_string(n));
            out = static_cast<Method>(n);
        } else {
            Refuse(key, "a method name", *v);
        }
    }
};

}  // namespace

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
    if (!json.is_object()) Refuse("KccControllerConfig", "an object", json);
    KccControllerConfig read = config;
    Reader reader{json};
    KccControllerConfig::Fields(read, reader);
    read.climbLadderDetectHeight_ = std::clamp(read.climbLadderDetectHeight_, 0.0f, 1.0f);
    read.climbLadderTowardAngleMax_ = std::clamp(read.climbLadderTowardAngleMax_, 0.0f, 90.0f);
    config = read;
}

}  // namespace Game::Kcc
