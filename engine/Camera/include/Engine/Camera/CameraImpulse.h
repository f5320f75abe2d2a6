#pragma once
// Camera impulses: a source fires decaying, additive shakes (a pickaxe hit at force 0.3); a listener on a
// camera decides how much of them it takes. Built on the render world's impulses, so the offset is in the
// camera's axes, in unscaled time, and draws nothing from the shared random generator.
#include <Engine/Core/Component.h>

namespace Engine {

class CameraImpulseSource final : public Behaviour {
public:
    float DefaultForce() const { return force_; }
    void SetDefaultForce(float force) { force_ = force; }
    // Peak offset in world units per unit of force, and seconds until an impulse has died out.
    float Amplitude() const { return amplitude_; }
    void SetAmplitude(float a) { amplitude_ = a; }
    float Duration() const { return duration_; }
    void SetDuration(float s) { duration_ = s; }

    void GenerateImpulse() { GenerateImpulse(force_); }
    // 0 or less, or not a number, does nothing.
    void GenerateImpulse(float force);

private:
    float force_ = 0.3f;
    float amplitude_ = 0.5f;
    float duration_ = 0.3f;
};

// On a camera: sets the camera's shake gain while enabled, 0 while disabled.
class CameraImpulseListener final : public Behaviour {
public:
    float Gain() const { return gain_; }
    void SetGain(float gain);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float gain_ = 1.0f;
};

}  // namespace Engine
