#pragma once
// The game's debug pages (development builds only): the ad switches and buttons, the look-sensitivity
// slider, and the tools (monitor, log console, the engine's built-in pages).
#if KT_DEVELOPMENT
#include <Engine/DebugPages/DebugPage.h>

namespace Game {

class DebugPageAds final : public Engine::DebugPages::DebugPage {
public:
    static constexpr const char* kTitle = "Ads";
    // Shown under the reward switch: the record it sets is read by nothing in the game.
    static constexpr const char* kRewardNote =
        "Reward Enabled is saved, but nothing in the game reads it yet.";
    DebugPageAds() : DebugPage(kTitle) {}
    void Configure() override;
};

class DebugPageGame final : public Engine::DebugPages::DebugPage {
public:
    static constexpr const char* kTitle = "Game";
    DebugPageGame() : DebugPage(kTitle) {}
    void Configure() override;
};

class DebugPageTools final : public Engine::DebugPages::DebugPage {
public:
    static constexpr const char* kTitle = "Tools";
    DebugPageTools() : DebugPage(kTitle) {}
    void Configure() override;
};

}  // namespace Game
#endif
