#pragma once
// Camera-shake impulse source: each impulse adds a short, decaying, pseudo-random offset to every
// camera (times the camera's shake gain). Impulses add up. The shake runs in unscaled time, so it dies
// out while the game is paused, and draws nothing from the shared random generator.
#include <Engine/Core/Component.h>

namespace Engine {

class CameraShake final : public Behaviour {
public:
    // Starts one impulse of the given strength (0 or less, or not a number, does nothing).
    void Impulse(float strength);

    // Peak offset in world units per unit of strength.
    float Amplitude() const { return amplitude_; }
    void SetAmplitude(float a) { amplitude_ = a; }
    // Seconds until an impulse has died out.
    float Duration() const { return duration_; }
    void SetDuration(float s) { duration_ = s; }

private:
    float amplitude_ = 0.5f;
    float duration_ = 0.3f;
};

}  // namespace Engine
