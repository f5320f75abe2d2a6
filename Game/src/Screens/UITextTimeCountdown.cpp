/*
 * Counts time down on a label, raising an event as seconds pass and another when time is up.
 * Construct sets the time and enables the component, Update runs the clock and disables it at
 * zero, and the derived classes turn the remaining time into text.
 */
#include <Game/Screens/UITextTimeCountdown.h>

#include <cmath>
#include <limits>

#include <Engine/Core/Runtime.h>

#include "CompositeFormat.h"

namespace Game {

namespace {

// Whole seconds kept within the 32-bit field (an endless countdown does not overflow it).
int32_t CeilSeconds(float t) {
    // Rounds up, so 2.1 counts as 3. The limits are tested in double first, because casting an
    // out-of-range value to an integer is undefined.
    const double c = std::ceil(static_cast<double>(t));
    if (c >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (c <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(c);
}

int64_t FloorWhole(double v) {
    const double f = std::floor(v);
    constexpr double kMax = 9.0e18;
    return static_cast<int64_t>(f > kMax ? kMax : (f < -kMax ? -kMax : f));
}

}  // namespace

void UITextTimeCountdown::Construct(float timeRemain) {
    if (std::isnan(timeRemain)) timeRemain = 0.0f;
    _timeRemain = timeRemain;
    _timeInSecond = CeilSeconds(timeRemain);
    UpdateTimeDisplay(timeRemain);
    // A start at zero or below leaves the component disabled, so EventTimeUp isn't raised for it.
    SetEnabled(timeRemain > 0.0f);
}

void UITextTimeCountdown::Update() {
    _timeRemain -= _unscaledTime ? Engine::Time::UnscaledDeltaTime() : Engine::Time::DeltaTime();
    const int32_t whole = CeilSeconds(_timeRemain);
    // One long frame raises a single tick: from 10 to 6.4 the whole second drops to 7 with one
    // event.
    if (whole < _timeInSecond) {
        EventTickSecond.Raise();
        _timeInSecond = whole;
    }
    if (_timeRemain <= 0.0f) {
        _timeRemain = 0.0f;
        // Cleared and disabled before the event, so a handler may call Construct to restart; the
        // display below then shows the new time.
        SetEnabled(false);
        EventTimeUp.Raise();
    }
    UpdateTimeDisplay(_timeRemain);
}

void UITextTimeCountdownHMS::SetStringHeader(const std::string& header) {
    _strFormat = header + " " + s_timeFormat;
}

void UITextTimeCountdownHMS::UpdateTimeDisplay(float timeToDisplay) {
    // Adding a second before flooring makes a part second count as a full one: 59.5 becomes 60.5,
    // giving 0 hours, 1 minute, 0 seconds.
    const double u = static_cast<double>(timeToDisplay) + 1.0;
    const int64_t h = FloorWhole(u / 3600.0);
    const int64_t m = FloorWhole((u - 3600.0 * static_cast<double>(h)) / 60.0);
    const int64_t s = FloorWhole(std::fmod(u, 60.0));
    if (Engine::Text* text = Text())
        text->SetText(Detail::FormatComposite(_strFormat.empty() ? s_timeFormat : _strFormat, {h, m, s}));
}

void UITextTimeCountdownMS::UpdateTimeDisplay(float timeToDisplay) {
    // Minutes aren't split into hours: 3725 seconds give 62 and 5.
    const int64_t n = CeilSeconds(timeToDisplay);
    if (Engine::Text* text = Text())
        text->SetText(
            Detail::FormatComposite(_textFormat.empty() ? s_format : _textFormat, {n / 60, n % 60}));
}

}  // namespace Game
