#pragma once
// The switches the game hands the kit.
namespace Game::Glue {

// Tells the kit whether ads are removed (the saved interstitial switch, negated).
void SetRemoveAds(bool removeAds);

}  // namespace Game::Glue
