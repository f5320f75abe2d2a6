#pragma once
// Countdown labels: Construct(seconds) starts them, each frame takes the frame time off (unscaled by
// default, so they run on while the game is paused at time scale 0), a tick is raised each time the
// remaining time passes a whole second, and "time up" once at 0, after which the label disables itself.
// The text shown is that of the label on the countdown's own object; without one it only counts.
#include <cstdint>
#include <string>

#include <Engine/Events/Event.h>
#include <Game/Screens/UITextBase.h>

namespace Game {

class UITextTimeCountdown : public KFramework::UITextBase {
public:
    Engine::Event<> EventTickSecond;
    Engine::Event<> EventTimeUp;

    float TimeRemain() const { return _timeRemain; }
    bool UnscaledTime() const { return _unscaledTime; }
    void SetUnscaledTime(bool unscaled) { _unscaledTime = unscaled; }

    // Enabled iff the time is above 0 (NaN counts as 0).
    void Construct(float timeRemain);

protected:
    void Update() override;
    virtual void UpdateTimeDisplay(float /*timeToDisplay*/) {}

private:
    bool _unscaledTime = true;
    float _timeRemain = 0.0f;
    int32_t _timeInSecond = 0;
};

// Hours, minutes and seconds of the remaining time plus one second (the label shows 00:01:00 with 59 s
// left), as the shipped labels always have.
class UITextTimeCountdownHMS : public UITextTimeCountdown {
public:
    static constexpr const char* s_timeFormat = "{0:00}:{1:00}:{2:00}";

    // Empty means s_timeFormat.
    const std::string& StrFormat() const { return _strFormat; }
    void SetStrFormat(std::string format) { _strFormat = std::move(format); }
    // The format becomes header + " " + s_timeFormat.
    void SetStringHeader(const std::string& header);

protected:
    void UpdateTimeDisplay(float timeToDisplay) override;

private:
    std::string _strFormat;
};

// Minutes and seconds of the remaining time rounded up to whole seconds.
class UITextTimeCountdownMS : public UITextTimeCountdown {
public:
    static constexpr const char* s_format = "{0:00}:{1:00}";

    // Empty means s_format.
    const std::string& TextFormat() const { return _textFormat; }
    void SetTextFormat(std::string format) { _textFormat = std::move(format); }

protected:
    void UpdateTimeDisplay(float timeToDisplay) override;

private:
    std::string _textFormat;
};

}  // namespace Game
