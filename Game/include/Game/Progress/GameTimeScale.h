#pragma once
// Two static time-scale utilities of the same behaviour; nothing in the game calls them (the settings page
// sets the time scale itself).
namespace Game {

class GameTimeScale {
public:
    GameTimeScale() = delete;
    static void Pause();
    static void Resume();
    // Every change of the active scene sets the time scale back to 1.
    static void InitOnStartup();
};

class TimeManager {
public:
    TimeManager() = delete;
    static void Pause() { GameTimeScale::Pause(); }
    static void Resume() { GameTimeScale::Resume(); }
    static void InitOnStartup() { GameTimeScale::InitOnStartup(); }
};

}  // namespace Game
