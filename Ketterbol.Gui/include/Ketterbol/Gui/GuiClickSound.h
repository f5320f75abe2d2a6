#pragma once
// Where a button's click sound goes. A sound is named by its AudioConfig asset ("Sfx/UIButtonClick");
// the audio service installs the player that plays it once, without loop. Until one is installed a
// click is silent.
#include <functional>
#include <string>

namespace Ketterbol::Gui::GuiClickSound {

using Player = std::function<void(const std::string& audioConfig)>;

// Installs the player (an empty one removes it) and returns the previous one.
Player SetPlayer(Player player);
// Plays the sound once; an empty name plays nothing.
void Play(const std::string& audioConfig);

}  // namespace Ketterbol::Gui::GuiClickSound
