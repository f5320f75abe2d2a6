#pragma once
// Older character pieces kept for scene wiring; no game rule uses them: an animation front over fixed
// parameter ids, the ids themselves, and a ragdoll that explodes a figure into its rigid parts.
#include <array>
#include <vector>

#include <Engine/Animation/Animator.h>
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Rigidbody.h>

namespace Game {

struct HashDictionary {
    static int VelocityZ();
    static int ClimbY();
    static int Climb();
    static int Jump();
    static int Ground();
    static int OnGround();
    static int Win();
    static int Trap();
    static int JumpScare();
    static int Sit();
    static int Pistol_Idle();
    static int Pistol_Shoot();
    static int Idle();
    static int Aim();
    static int Shoot();
    static int Tug();
    static const std::array<int, 2>& Fall();  // "Fall_01", "Fall_02"
};

class CharacterAnimator : public Engine::Behaviour {
public:
    explicit CharacterAnimator(Engine::Ref<Engine::Animator> animator = {}) : animator_(animator) {}

    void SetSpeed(float v);
    void SetOnGround(bool b);
    void SetClimbY(float v);  // value x 0.5
    void SetVelocityZ(float v);
    void Climb() { Trigger(HashDictionary::Climb()); }
    void Ground() { Trigger(HashDictionary::Ground()); }
    void Jump() { Trigger(HashDictionary::Jump()); }
    void Fall();  // one of the two fall triggers at random
    // Plays a state after rebinding the controller: "Win", "Sit", "JumpScare", "Tug", "Pistol_Idle",
    // "Pistol_Shoot".
    void PlayState(int stateHash);
    void SetUpperLayerFull();  // layer 1's weight to 1

private:
    // A new trigger first resets the previous one.
    void Trigger(int id);

    Engine::Ref<Engine::Animator> animator_;
    int previousTrigger_ = 0;
};

class CharacterRagdoll : public Engine::Behaviour {
public:
    float explodeForce = 500.0f;
    float explodeRadius = 5.0f;

    // Records the rigid parts below, each made kinematic with its collider off.
    void GetParts();
    void Explode();
    std::size_t PartCount() const { return parts_.size(); }

private:
    struct Part {
        Engine::Ref<Engine::Rigidbody> body;
        Engine::Ref<Engine::Collider> collider;
    };
    std::vector<Part> parts_;
};

}  // namespace Game
