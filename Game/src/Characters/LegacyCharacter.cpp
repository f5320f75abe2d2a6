/*
 * Drives a character's animator through hashed names and turns its body into loose physics parts.
 * Each name is hashed once and then reused, and animator calls do nothing when the animator is
 * gone. The ragdoll works in two steps: its parts must be collected and frozen first, then
 * released and pushed outwards.
 */
#include <Game/Characters/LegacyCharacter.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/Random.h>

namespace Game {

namespace {
int Id(const char* name) {
    return Engine::Animator::StringToHash(name);
}
}  // namespace

// The function-local static delays hashing until the first call and keeps the result for later
// ones.
#define KT_HASH_ID(fn, text)            \
    int HashDictionary::fn() {          \
        static const int id = Id(text); \
        return id;                      \
    }
KT_HASH_ID(VelocityZ, "VelocityZ")
KT_HASH_ID(ClimbY, "ClimbY")
KT_HASH_ID(Climb, "Climb")
KT_HASH_ID(Jump, "Jump")
KT_HASH_ID(Ground, "Ground")
KT_HASH_ID(OnGround, "OnGround")
KT_HASH_ID(Win, "Win")
KT_HASH_ID(Trap, "Trap")
KT_HASH_ID(JumpScare, "JumpScare")
KT_HASH_ID(Sit, "Sit")
KT_HASH_ID(Pistol_Idle, "Pistol_Idle")
KT_HASH_ID(Pistol_Shoot, "Pistol_Shoot")
KT_HASH_ID(Idle, "Idle")
KT_HASH_ID(Aim, "Aim")
KT_HASH_ID(Shoot, "Shoot")
KT_HASH_ID(Tug, "Tug")
#undef KT_HASH_ID

const std::array<int, 2>& HashDictionary::Fall() {
    static const std::array<int, 2> ids{Id("Fall_01"), Id("Fall_02")};
    return ids;
}

void CharacterAnimator::SetSpeed(float v) {
    if (Engine::Animator* a = animator_.Get()) a->SetSpeed(v);
}

void CharacterAnimator::SetOnGround(bool b) {
    if (Engine::Animator* a = animator_.Get()) a->SetBool(HashDictionary::OnGround(), b);
}

void CharacterAnimator::SetClimbY(float v) {
    if (Engine::Animator* a = animator_.Get()) a->SetFloat(HashDictionary::ClimbY(), v * 0.5f);
}

void CharacterAnimator::SetVelocityZ(float v) {
    if (Engine::Animator* a = animator_.Get()) a->SetFloat(HashDictionary::VelocityZ(), v);
}

void CharacterAnimator::Trigger(int id) {
    Engine::Animator* a = animator_.Get();
    if (!a) return;
    // Clears the last trigger in case no transition consumed it; otherwise it could still fire
    // after the new one. Zero means none has been sent yet.
    if (previousTrigger_ != 0) a->ResetTrigger(previousTrigger_);
    previousTrigger_ = id;
    a->SetTrigger(id);
}

void CharacterAnimator::Fall() {
    // Relies on the upper bound being exclusive, since only indices 0 and 1 exist.
    Trigger(HashDictionary::Fall()[static_cast<std::size_t>(Engine::Random::Range(0, 2))]);
}

void CharacterAnimator::PlayState(int stateHash) {
    Engine::Animator* a = animator_.Get();
    if (!a) return;
    a->Rebind();
    a->Play(stateHash);
}

void CharacterAnimator::SetUpperLayerFull() {
    if (Engine::Animator* a = animator_.Get()) a->SetLayerWeight(1, 1.0f);
}

// Must run before Explode, which releases only the parts listed here. Until then they are
// kinematic with their colliders off, so physics does not disturb the animated pose.
void CharacterRagdoll::GetParts() {
    parts_.clear();
    for (Engine::Rigidbody* body : GetGameObject().GetComponentsInChildren<Engine::Rigidbody>(true)) {
        Engine::Collider* collider = body->GetGameObject().GetComponent<Engine::Collider>();
        body->SetIsKinematic(true);
        if (collider) collider->SetEnabled(false);
        parts_.push_back({body, collider});
    }
}

void CharacterRagdoll::Explode() {
    // An enabled animator would keep posing the bones against the physics.
    if (auto* animator = GetGameObject().GetComponentInChildren<Engine::Animator>(true))
        animator->SetEnabled(false);
    const Engine::Vector3 centre = GetTransform().Position();
    for (const Part& part : parts_) {
        Engine::Rigidbody* body = part.body.Get();
        if (!body) continue;
        if (Engine::Collider* collider = part.collider.Get()) collider->SetEnabled(true);
        body->SetIsKinematic(false);
        // Puts the parts side by side under the root, keeping their world positions, so that no
        // bone drags its former children along.
        body->GetTransform().SetParent(&GetTransform(), true);
        // An explosion force: along the way out from the centre, fading to nothing at the radius.
        Engine::Vector3 away = body->GetTransform().Position() - centre;
        const float distance = away.Magnitude();
        // Parts outside the radius still drop, but get no push. This also skips the division below
        // when the radius is zero.
        if (distance >= explodeRadius) continue;
        away = distance > 1e-5f ? away / distance : Engine::Vector3::Up();
        // With force 10 and radius 4, a part at distance 1 gets 10 * (1 - 0.25) = 7.5. A part
        // right at the centre goes up.
        body->AddForce(away * (explodeForce * (1.0f - distance / explodeRadius)), Engine::ForceMode::Impulse);
    }
}

}  // namespace Game
