#pragma once
// Visual models of the game's templates, composed from primitive meshes and materials (no imported art).
// Each function builds the visual hierarchy under a given parent and returns the markers the game's
// components look up. No game behaviour here: the scene builders add the components and register the
// templates; RegisterSkinTemplates and RegisterEffectTemplates register the purely visual ones.
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Animation/Animator.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Math/Color.h>
#include <Engine/Particles/ParticleSystem.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Render/WorldText.h>

namespace Game::Models {

// Names of the marker children.
inline constexpr std::string_view kSkinRoot = "SkinRoot";
inline constexpr std::string_view kWeaponHand = "WeaponHand";

// The character's animation controller: parameters "MoveSpeed", "ClimbLadderY" (floats), "Air",
// "Ground", "ClimbLadder", "Dig" (bools); base layer states "Locomotion" (idle-walk-run blend by
// MoveSpeed, footstep events "PlayFootstep"), "Air", "ClimbLadder", "Idle1", "Idle2", "Win"; layer
// "Dig" (arms only) with states "Empty" and "Dig", entered while "Dig" is true. Shared by every character.
std::shared_ptr<const Engine::AnimatorController> CharacterController();
// Length in seconds of the dig swing clip.
float DigClipLength();

struct CharacterMarkers {
    Engine::GameObject* skinRoot = nullptr;   // carries the Animator and receives its clip events
    Engine::Transform* weaponHand = nullptr;  // the pickaxe goes under it
    Engine::MeshRenderer* body = nullptr;     // the renderer the damage flash writes to
    Engine::Animator* animator = nullptr;
};

// A figure in the look of the named skin ("Miner", "Explorer", "Robot", "Knight", "Ninja", "Astronaut";
// another name gets the miner's look) under `parent`: a child named kSkinRoot, with the animator, body,
// head, arms (the right one holds kWeaponHand) and legs.
CharacterMarkers BuildCharacter(Engine::Transform& parent, std::string_view skinName);
// Fills a skin template's root: the root itself becomes the skin root (animator and parts on it).
CharacterMarkers BuildSkin(Engine::GameObject& root, std::string_view skinName);

// A pickaxe for tier 0..7 (wood, stone, copper, iron, gold, diamond, obsidian, starforged): handle and
// head, coloured and sized by tier, its grip at the parent's origin. Returns the model's root.
Engine::GameObject& BuildPickaxe(Engine::Transform& parent, int tier);
// The tier of a pickaxe by its weapon name ("Iron Pickaxe" -> 3); 0 when unknown.
int PickaxeTier(std::string_view weaponName);

// A looping ring of particles around the feet in the aura's colour (index 0..4 of the shipped auras).
Engine::ParticleSystem& BuildAura(Engine::Transform& parent, int auraIndex);
// The aura index of a shipped aura name; 0 when unknown.
int AuraIndex(std::string_view auraName);

struct ItemMarkers {
    Engine::GameObject* model = nullptr;  // a gem in the rarity colour, spinning is the game's
    Engine::WorldText* nameLabel = nullptr;
    Engine::WorldText* valueLabel = nullptr;
    Engine::WorldText* rarityLabel = nullptr;
};
ItemMarkers BuildItem(Engine::Transform& parent, Engine::Color rarityColor);

struct BlockMarkers {
    Engine::GameObject* root = nullptr;  // the visible 4 x 4 x 4 cube, its top at the parent's origin
    Engine::MeshRenderer* renderer = nullptr;
    Engine::WorldText* hitPoints = nullptr;       // above the top face
    Engine::Transform* barFill = nullptr;         // scale x 0..1 is the fill
    Engine::MeshRenderer* barRenderer = nullptr;  // its colour comes from the gradient
};
// A mine block in the level's colour.
BlockMarkers BuildMineBlock(Engine::Transform& parent, Engine::Color levelColor);
// The level's block colour (index 0..7), darker and warmer with depth.
Engine::Color LevelColor(int levelIndex);

struct TrainingMarkers {
    Engine::GameObject* model = nullptr;  // a 2 x 2 x 2 block standing on the parent's origin
    Engine::WorldText* multiplierLabel = nullptr;
    Engine::WorldText* rebirthLabel = nullptr;
};
TrainingMarkers BuildTrainingBlock(Engine::Transform& parent, Engine::Color color);

enum class StandKind { Sell, Pickaxe, Aura, Skin, Upgrade, Rebirth };
struct StandMarkers {
    Engine::GameObject* plinth = nullptr;
    Engine::WorldText* sign = nullptr;
};
// A plinth and a sign with the stand's title.
StandMarkers BuildStand(Engine::Transform& parent, StandKind kind);

// Registers each shipped skin's template under its addressable reference ("Characters/SkinMiner", ...),
// for the asynchronous skin load.
void RegisterSkinTemplates();
// Registers the effects: "VfxMineBlock", "VfxPickItem", "Dig", "VfxRebirth", and one per rarity effect
// ("Vfx/RarityCommon", "Vfx/RarityUncommon", "Vfx/RarityRare", "Vfx/RarityEpic", "Vfx/RarityLegendary",
// "Vfx/RarityMythic", "Vfx/RaritySecret"), each a ParticleSystem on the template root.
void RegisterEffectTemplates();

// Primitive parts shared by the models and the scene builders.
Engine::GameObject& AddPart(Engine::Transform& parent, std::string name, Engine::PrimitiveType type,
                            Engine::Color color, Engine::Vector3 localPosition, Engine::Vector3 localScale);
std::shared_ptr<Engine::RenderMaterial> LitMaterial(Engine::Color color);

}  // namespace Game::Models
