/*
 * Connects the play button to BtnPlay_OnClick on start and disconnects it on destroy.
 */
#include <Game/Screens/Home.h>

namespace Game {

void Home::Start() {
    if (Engine::Button* play = playBtn_.Get()) play->onClick.Add(this, [this] { BtnPlay_OnClick(); });
}

void Home::OnDestroy() {
    if (Engine::Button* play = playBtn_.Get()) play->onClick.Remove(this);
}

}  // namespace Game
