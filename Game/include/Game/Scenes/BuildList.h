#pragma once
// The game's composition root: the scenes in build order and the one registration of every template the
// settings assets and content lists name.
#include <vector>

#include <Engine/Scenes/SceneManager.h>

namespace Game {

// 0 the kit's splash, 1 home, 2 game (GameConstants). Registers the templates (RegisterGameTemplates)
// before the first scene is built.
std::vector<Engine::SceneEntry> GameBuildList();

// Registers the builders of every template named in FactoryPrefab and the content lists (loot items,
// pickaxes, auras, skins, rarity effects, pool entries) that nothing has registered yet. Idempotent.
void RegisterGameTemplates();

}  // namespace Game
