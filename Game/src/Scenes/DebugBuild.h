#pragma once
// The debug overlay of the game scene: development builds carry it, a release build has none.
namespace Game::Scenes {

#if KT_DEVELOPMENT
// The overlay (index: Tools, Ads, Game) with the frame-rate monitor and the log console beside it.
void BuildDebugOverlay();
#else
inline void BuildDebugOverlay() {}
#endif

}  // namespace Game::Scenes
