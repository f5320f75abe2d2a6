// The one registration of every template the settings assets and content lists name.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Particles/ParticleSystem.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Render/Outline.h>
#include <Ketterbol/SceneLoader/SceneLoader.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/CharacterComponents.h>
#include <Game/Config/FactoryCharacter.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/FactoryPrefab.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Progress/GameInit.h>
#include <Game/Scenes/BuildList.h>
#include <Game/Screens/GuiNotificationText.h>
#include <Game/World/Item.h>

#include <Game/Scenes/Models.h>

#include "GameSounds.h"

namespace Game {

namespace {

// Registers the game's world templates: skins, effects, the miner, the game initialiser, loot
// items, pickaxes and auras. Most names come from the config lists, so those lists must be
// available when RegisterGameTemplates runs. Values that differ per entry are worked out in the
// loops and copied into the builders, which use them when an object is built. Empty or taken names
// are skipped, so entries that share a prefab all get the first one's look.
void RegisterOnce(const std::string& name, std::function<void(Engine::GameObject&)> build) {
    if (name.empty() || Engine::TemplateRegistry::Contains(name)) return;
    Engine::TemplateRegistry::Register(name, std::move(build));
}

// A loot item: its trigger on the root, the model and labels, the outline off until the player stands in it.
void BuildItemTemplate(Engine::GameObject& root, RarityType rarity) {
    auto& trigger = root.AddComponent<Engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    // With a height of 1.5 and its centre at 0.75, the box reaches from the root's origin up to
    // 1.5.
    trigger.SetCenter({0, 0.75f, 0});
    trigger.SetSize({1.8f, 1.5f, 1.8f});
    // The rarity colour is read when the item is built, not when its template is registered.
    Models::ItemMarkers m =
        Models::BuildItem(root.GetTransform(), FactoryConfig::Current().GetColorRarity(rarity));
    // Without a model there is nothing to outline, and Item then receives a null pointer.
    Engine::Outline* outline = m.model ? &m.model->AddComponent<Engine::Outline>() : nullptr;
    if (outline) outline->SetEnabled(false);
    root.AddComponent<Item>(ItemParts{m.nameLabel, m.rarityLabel, m.valueLabel, outline});
    if (m.model) m.model->AddComponent<Rotate>();
}

}  // namespace

void RegisterGameTemplates() {
    if (!Engine::TemplateRegistry::Contains(Ketterbol::SceneLoader::SceneLoader::kDefaultTemplateName))
        Ketterbol::SceneLoader::SceneLoader::RegisterDefaultTemplate();
    Gui::RegisterDefaultTemplates();
    // Each skin under its addressable reference, with the markers the game looks up.
    for (const CharacterSkinConfig& skin : FactoryCharacter::Skins()) {
        // Keeps what follows the last "Skin" in the reference, 4 being the length of that word: a
        // reference ending in "SkinA" gives "A". Without the word the whole reference is used.
        std::string look = skin.Prefab();
        if (const auto slash = look.rfind("Skin"); slash != std::string::npos) look = look.substr(slash + 4);
        RegisterOnce(skin.Prefab(), [look](Engine::GameObject& root) {
            Models::CharacterMarkers m = Models::BuildSkin(root, look);
            if (m.weaponHand) m.weaponHand->GetGameObject().AddComponent<WeaponHand>();
            root.AddComponent<CharacterSfxFootstep>(Scenes::Sounds().footstep);
        });
    }
    // "Dig" stands for the whole effect set. If it is already registered, the block is skipped,
    // which also keeps the builders from being wrapped twice.
    if (!Engine::TemplateRegistry::Contains("Dig")) {
        Models::RegisterEffectTemplates();
        // The game's pool takes a one-shot effect back when it switches itself off.
        for (const char* name : {"VfxMineBlock", "VfxPickItem", "Dig", "VfxRebirth"})
            if (const Engine::Template* tpl = Engine::TemplateRegistry::Find(name)) {
                // Copied first, because the Register call below replaces the entry tpl points to.
                // RegisterOnce would not work here, as the name is already taken.
                auto build = tpl->build;
                Engine::TemplateRegistry::Register(name, [build](Engine::GameObject& root) {
                    build(root);
                    if (auto* particles = root.GetComponent<Engine::ParticleSystem>()) {
                        // The settings are changed on a copy and written back, so all other values
                        // stay as the effect's own builder set them.
                        Engine::ParticleSettings settings = particles->Settings();
                        settings.stopAction = Engine::ParticleStopAction::Disable;
                        particles->SetSettings(settings);
                    }
                });
            }
    }

    RegisterOnce("Miner", [](Engine::GameObject& root) { BuildMiner(root); });
    RegisterOnce(FactoryPrefab::GameInit(), [](Engine::GameObject& root) { root.AddComponent<GameInit>(); });
    for (const ItemConfig& item : FactoryItem::ItemConfigs()) {
        const RarityType rarity = item.rarityType;
        RegisterOnce(item.prefab, [rarity](Engine::GameObject& root) { BuildItemTemplate(root, rarity); });
    }
    for (const WeaponConfig& weapon : FactoryWeapon::weaponConfigs()) {
        // The tier is found once per weapon, and the builder keeps just the number rather than a
        // reference to the config.
        const int tier = Models::PickaxeTier(weapon.weaponName);
        RegisterOnce(weapon.prefab, [tier](Engine::GameObject& root) {
            root.AddComponent<Weapon>();
            Models::BuildPickaxe(root.GetTransform(), tier);
        });
    }
    for (const AuraConfig& aura : FactoryWeapon::auraConfigs()) {
        const int index = Models::AuraIndex(aura.auraName);
        RegisterOnce(aura.prefab,
                     [index](Engine::GameObject& root) { Models::BuildAura(root.GetTransform(), index); });
    }
}

}  // namespace Game
