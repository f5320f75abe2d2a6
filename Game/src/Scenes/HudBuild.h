#pragma once
// The game scene's interface: the HUD over the controls, the page templates the HUD and the stands push,
// and the page buttons of the stands.
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Core/Transform.h>

#include <Game/Scenes/Models.h>
#include <Game/Screens/GuiGameplay.h>

namespace Game::Scenes {

// Page template names.
inline constexpr const char* kPagePickaxe = "Page/Pickaxe";
inline constexpr const char* kPageAura = "Page/Aura";
inline constexpr const char* kPageUpgrade = "Page/Upgrade";
inline constexpr const char* kPageRebirth = "Page/Rebirth";
inline constexpr const char* kPageSkin = "Page/Skin";
inline constexpr const char* kPageMoreCoin = "Page/MoreCoin";
inline constexpr const char* kPageCoinShop = "Page/CoinShop";
inline constexpr const char* kPageItemIndex = "Page/ItemIndex";
inline constexpr const char* kPageSettings = "Page/Settings";
inline constexpr const char* kPageRating = "Page/Rating";

// Builds the HUD's labels, counters and buttons under the HUD canvas `root` and returns its GuiGameplay.
Engine::Ref<GuiGameplay> BuildHudInterface(Engine::GameObject& canvas);
// The page button a stand presses when the player walks in (none for the sell stand).
void AddStandPage(Engine::GameObject& stand, Models::StandKind kind);
// Registers the page templates (once).
void RegisterPageTemplates();

}  // namespace Game::Scenes
