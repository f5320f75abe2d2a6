#pragma once
// The switches the game hands the kit.
namespace Game::Glue {

// Tells the kit whether ads are removed (the saved interstitial switch, negated).
void SetRemoveAds(bool removeAds);
// The remote switch of the rating prompt.
bool RatingEnabled();

}  // namespace Game::Glue
