#pragma once
// The window's small heads-up canvas over the placeholder scenes: a frame-rate label and a button that
// logs its clicks and plays a short tone.
#include <memory>

#include <Engine/Core/Core.h>

namespace Engine {
class AudioClip;
class Text;
}  // namespace Engine

namespace Delve {

// Shows the frames per second of the real clock, refreshed twice a second.
class FrameRateLabel final : public Engine::Behaviour {
public:
    static constexpr double kRefreshSeconds = 0.5;

protected:
    void Start() override;
    void Update() override;

private:
    double seconds_ = 0;
    int frames_ = 0;
};

// On the HUD button: a log line and a click tone per press.
class HudButtonClick final : public Engine::Behaviour {
public:
    static constexpr const char* kLogLine = "HUD button clicked";
    int Clicks() const { return clicks_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnClick();
    std::shared_ptr<const Engine::AudioClip> tone_;
    int clicks_ = 0;
};

// Builds the canvas in the current scene.
Engine::GameObject& AddHud();

}  // namespace Delve
