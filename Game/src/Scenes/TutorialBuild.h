#pragma once
// The tutorial's guide in the game scene: line, arrow, goals, hint box, backdrop and step hints.
#include <Engine/Core/Object.h>

namespace Game {
class GuiGameplay;
class LevelMine;
}  // namespace Game

namespace Game::Scenes {

void BuildTutorial(Engine::Ref<GuiGameplay> hud, Engine::Ref<LevelMine> levelBelowFirst);

}  // namespace Game::Scenes
