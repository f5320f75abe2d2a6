// The game scene, built from the shipped content: the surface at y = 0 with the shaft at the origin, eight
// mine levels whose block tops are 4 units apart, training blocks, stands, the player at (0, 0, 12), the
// camera rig and the HUD.
#include <array>
#include <string>

#include <Engine/Audio/AudioSource.h>
#include <Engine/Camera/CameraImpulse.h>
#include <Engine/Camera/CameraRig.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Render/Render.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/CharacterBuilder.h>
#include <Game/Characters/Player.h>
#include <Game/Characters/TouchControls.h>
#include <Game/Glue/AdsPlayerBanner.h>
#include <Game/Progress/GameManager.h>
#include <Game/Screens/GuiGameplay.h>
#include <Game/Screens/GuiNotificationText.h>
#include <Game/World/BlockMine.h>
#include <Game/World/BlockTraining.h>
#include <Game/World/LevelMine.h>
#include <Game/World/PoolManager.h>
#include <Game/World/ShopItem.h>
#include <Game/World/ShopPickaxe.h>

#include <Game/Scenes/Models.h>
#include "DebugBuild.h"
#include "GameGeometry.h"
#include "GameSounds.h"
#include "HudBuild.h"
#include "SceneBuilders.h"
#include "TutorialBuild.h"
#include "UiBuild.h"
#include "WorldBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;

namespace {

// A solid box: visual and collider, centred at `center` (world, under `parent`'s origin).
GameObject& SolidBox(Transform& parent, const std::string& name, Vector3 center, Vector3 size, Color color) {
    GameObject& go = Models::AddPart(parent, name, Engine::PrimitiveType::Cube, color, center, size);
    go.AddComponent<Engine::BoxCollider>();
    return go;
}

// A slab with a square hole at the origin: four boxes between y `bottom` and `top`, spanning x in
// [-halfX, halfX] and z in [minZ, maxZ], the hole being |x|, |z| < hole.
void SlabWithHole(Transform& parent, const std::string& name, float top, float bottom, float halfX,
                  float minZ, float maxZ, float hole, Color color) {
    const float h = top - bottom;
    const float y = (top + bottom) * 0.5f;
    SolidBox(parent, name + "W", {-(halfX + hole) * 0.5f, y, (minZ + maxZ) * 0.5f},
             {halfX - hole, h, maxZ - minZ}, color);
    SolidBox(parent, name + "E", {(halfX + hole) * 0.5f, y, (minZ + maxZ) * 0.5f},
             {halfX - hole, h, maxZ - minZ}, color);
    SolidBox(parent, name + "S", {0, y, (minZ - hole) * 0.5f}, {2 * hole, h, -hole - minZ}, color);
    SolidBox(parent, name + "N", {0, y, (maxZ + hole) * 0.5f}, {2 * hole, h, maxZ - hole}, color);
}

GameObject& TriggerBox(const std::string& name, Transform* parent, Vector3 position, Vector3 center,
                       Vector3 size) {
    GameObject& go = GameObject::Create(name, parent);
    go.GetTransform().SetPosition(position);
    auto& box = go.AddComponent<Engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetCenter(center);
    box.SetSize(size);
    return go;
}

// A thin ledge only the miners stand on, its top `top` above the block's top.
void MinerLedge(Transform& block, const std::string& name, float top) {
    using namespace Geometry;
    GameObject& ledge = GameObject::Create(name, &block);
    ledge.SetLayer(kMinerLedgeLayer);
    ledge.GetTransform().SetLocalPosition({0, top - kLedgeThickness * 0.5f, 0});
    ledge.AddComponent<Engine::BoxCollider>().SetSize({2 * kShaftHalf, kLedgeThickness, 2 * kShaftHalf});
}

Engine::Gradient BarGradient() {
    return Engine::Gradient::Of({{0.9f, 0.2f, 0.15f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.9f, 0.3f, 1}});
}

Engine::Ref<LevelMine> BuildLevel(int index) {
    using namespace Geometry;
    const float floorY = FloorY(index);
    GameObject& go = GameObject::Create("LevelMine" + std::to_string(index));
    go.GetTransform().SetPosition({0, floorY - kItemLocalY, 0});
    Transform& level = go.GetTransform();
    const Color rock = Models::LevelColor(index) * 0.55f + Color{0, 0, 0, 0.45f};

    // The rock around the column; its top is this level's chamber floor.
    GameObject& rockRoot = GameObject::Create("Rock", &level);
    rockRoot.GetTransform().SetPosition({0, 0, 0});
    // Level 0's floor is the surface ground itself: its rock starts under it.
    const float rockTop = index == 0 ? floorY - kSurfaceThickness : floorY;
    SlabWithHole(rockRoot.GetTransform(), "Slab", rockTop, floorY - kBlocksPerLevel * kBlockHeight,
                 kChamberHalfX, kChamberMinZ, kChamberMaxZ, kShaftHalf, rock);
    if (index > 0) {
        // The chamber's walls, up to the rock of the level above.
        const float y = floorY + kChamberHeight * 0.5f;
        const Color wall = rock * 0.8f + Color{0, 0, 0, 0.2f};
        SolidBox(rockRoot.GetTransform(), "WallW",
                 {-kChamberHalfX - 0.5f, y, (kChamberMinZ + kChamberMaxZ) * 0.5f},
                 {1, kChamberHeight, kChamberMaxZ - kChamberMinZ}, wall);
        SolidBox(rockRoot.GetTransform(), "WallE",
                 {kChamberHalfX + 0.5f, y, (kChamberMinZ + kChamberMaxZ) * 0.5f},
                 {1, kChamberHeight, kChamberMaxZ - kChamberMinZ}, wall);
        SolidBox(rockRoot.GetTransform(), "WallS", {0, y, kChamberMinZ - 0.5f},
                 {2 * kChamberHalfX + 2, kChamberHeight, 1}, wall);
        SolidBox(rockRoot.GetTransform(), "WallN", {0, y, kChamberMaxZ + 0.5f},
                 {2 * kChamberHalfX + 2, kChamberHeight, 1}, wall);
    }

    for (int k = 0; k < kBlocksPerLevel; ++k) {
        const Vector3 top{0, BlockTopY(index, k), 0};
        GameObject& block = TriggerBox("BlockMine" + std::to_string(k), &level, top, {0, kTriggerCenterY, 0},
                                       {2 * kTriggerHalf, kTriggerHeight, 2 * kTriggerHalf});
        Models::BlockMarkers m = Models::BuildMineBlock(block.GetTransform(), Models::LevelColor(index));
        if (m.root) {
            m.root->AddComponent<Engine::BoxCollider>();
            m.root->SetLayer(kBlockSolidLayer);
        }
        // The miners' ledge: beside the block's root, so it stays when the block dies and goes with the
        // level when the level is hidden.
        MinerLedge(block.GetTransform(), "MinerLedge", 0);
        // Under the last block too: a fall from it stays in the column rather than dropping through the
        // levels below, which are not shown yet.
        if (k == kBlocksPerLevel - 1) MinerLedge(block.GetTransform(), "MinerLedgeBottom", -kBlockHeight);
        BlockMineParts parts;
        parts.root = m.root;
        parts.collider = block.GetComponent<Engine::Collider>();
        parts.hpTxt = m.hitPoints;
        parts.hpFill = m.barFill;
        parts.hpGradient = BarGradient();
        parts.render = m.barRenderer;
        block.AddComponent<BlockMine>(std::move(parts));
    }

    std::vector<Engine::Ref<Transform>> spawns;
    if (index > 0)
        for (std::size_t s = 0; s < kSpawns.size(); ++s) {
            GameObject& spawn = GameObject::Create("Spawn" + std::to_string(s), &level);
            spawn.GetTransform().SetPosition({kSpawns[s].x, floorY, kSpawns[s].y});
            spawns.emplace_back(spawn.GetTransform());
        }
    return go.AddComponent<LevelMine>(std::move(spawns), Engine::Ref<GameObject>());
}

void BuildSurface(Transform& env, std::vector<Engine::Ref<BlockTraining>>& trainings,
                  std::vector<Engine::Ref<Transform>>& shops) {
    using namespace Geometry;
    GameObject& ground = GameObject::Create("Ground");
    SlabWithHole(ground.GetTransform(), "Ground", 0, -kSurfaceThickness, kSurfaceHalf, -kSurfaceHalf,
                 kSurfaceHalf, kShaftHalf, {0.42f, 0.62f, 0.3f, 1});
    // The last level stays current after its third block: a floor below it for good.
    SolidBox(ground.GetTransform(), "MineBottom",
             {0, kMineBottomY - 0.5f, (kChamberMinZ + kChamberMaxZ) * 0.5f},
             {2 * kChamberHalfX, 1, kChamberMaxZ - kChamberMinZ}, {0.2f, 0.18f, 0.2f, 1});

    for (std::size_t i = 0; i < kTrainings.size(); ++i) {
        const TrainingSpot& spot = kTrainings[i];
        GameObject& block = TriggerBox("BlockTraining" + std::to_string(i), &env, {spot.x, 0, spot.z},
                                       {0, 1.5f, 0}, {4, 3, 4});
        Models::TrainingMarkers m = Models::BuildTrainingBlock(
            block.GetTransform(), Color::HSVToRGB(0.08f * static_cast<float>(i), 0.6f, 0.9f));
        if (m.model) m.model->AddComponent<Engine::BoxCollider>();
        trainings.emplace_back(block.AddComponent<BlockTraining>(spot.multiplier, spot.rebirth,
                                                                 Engine::Ref<GameObject>(m.model),
                                                                 m.rebirthLabel, m.multiplierLabel));
    }

    for (const StandSpot& spot : kStands) {
        GameObject& stand = TriggerBox(spot.name, &env, {spot.x, 0, spot.z}, {0, 1.5f, 0}, {3.6f, 3, 2.8f});
        stand.GetTransform().SetRotation(Engine::Quaternion::Euler(0, 180, 0));
        Models::BuildStand(stand.GetTransform(), spot.kind);
        if (spot.kind == Models::StandKind::Sell)
            stand.AddComponent<ShopItem>(Sounds().sell);
        else
            stand.AddComponent<ShopPickaxe>(spot.kind == Models::StandKind::Pickaxe);
        AddStandPage(stand, spot.kind);
        GameObject& front = GameObject::Create("ShopSpot", &env);
        front.GetTransform().SetPosition({spot.x, 0, spot.z + 3});
        if (shops.size() < 3) shops.emplace_back(front.GetTransform());
    }
}

Engine::Ref<GuiGameplay> BuildHud(Engine::InputActionAsset& controls) {
    GameObject& canvas = UiBuild::Canvas("GuiGameplay", 10);
    Transform* root = &canvas.GetTransform();
    // Child 0: floating texts go here.
    UiBuild::Full("FloatingTexts", root);

    // The drag area takes the right half of the screen and writes the look value.
    Engine::RectTransform& drag = UiBuild::Rect("DragArea", root, {0, 0});
    drag.SetAnchorMin({0.5f, 0});
    drag.SetAnchorMax({1, 1});
    UiBuild::Image(drag, {1, 1, 1, 0});
    drag.GetGameObject().AddComponent<GuiControlDrag>().SetControlPath("<Gamepad>/rightStick");

    // The floating stick: its area is the lower left of the screen.
    Engine::RectTransform& stickArea = UiBuild::Rect("JoystickArea", root, {0, 0});
    stickArea.SetAnchorMin({0, 0});
    stickArea.SetAnchorMax({0.4f, 0.6f});
    UiBuild::Image(stickArea, {1, 1, 1, 0});
    Engine::RectTransform& ring = UiBuild::Rect("Ring", &stickArea.GetTransform(), {180, 180});
    UiBuild::Image(ring, {1, 1, 1, 0.25f});
    UiBuild::Anchor(ring, {0.35f, 0.35f}, {0, 0});
    Engine::RectTransform& knob = UiBuild::Rect("Knob", &ring.GetTransform(), {80, 80});
    UiBuild::Image(knob, {1, 1, 1, 0.6f});
    stickArea.GetGameObject()
        .AddComponent<GuiControlJoystick>(Engine::Ref<Engine::RectTransform>(ring),
                                          Engine::Ref<Engine::RectTransform>(knob), 70.0f)
        .SetControlPath("<Gamepad>/leftStick");
    (void)controls;

    // Toasts and pages go into the page container of group 0, above the HUD's own widgets.
    Engine::Ref<GuiGameplay> hud = BuildHudInterface(canvas);
    AddPageContainer(UiBuild::Full("Pages", root).GetGameObject(), 0);
    return hud;
}

}  // namespace

void BuildGameScene(Engine::Scene&) {
    Engine::Physics::SetLayerName(kCharacterLayer, "Character");
    Engine::Physics::SetLayerName(kBlockSolidLayer, "BlockSolid");
    Engine::Physics::SetLayerName(kMinerLedgeLayer, "MinerLedge");
    // Blocks and items leave by their own rules: a trigger switched off or destroyed reports no exit.
    Engine::Physics::SetReportExitsOnRemoval(false);
    Engine::RenderSettings::SetAmbientLight({0.36f, 0.38f, 0.42f, 1});

    GameObject& sun = GameObject::Create("Directional Light");
    sun.AddComponent<Engine::Light>().SetColor({1.0f, 0.96f, 0.88f, 1.0f});
    sun.GetTransform().SetRotation(Engine::Quaternion::Euler(55, -35, 0));

    std::shared_ptr<Engine::InputActionAsset> controls = Engine::InputActionAsset::CreateGameControls();

    GameObject& env = GameObject::Create("Surface");
    GameManagerParts parts;
    parts.sfxItemCollect = Sounds().itemCollect;
    parts.sfxBagFull = Sounds().bagFull;
    BuildSurface(env.GetTransform(), parts.blockTrainings, parts.shops);
    BuildWorldExtras(env.GetTransform());
    for (int i = 0; i < Geometry::kLevels; ++i) parts.levelMines.push_back(BuildLevel(i));
    parts.envObj = env;

    GameObject& camera = GameObject::Create("Main Camera");
    auto& cam = camera.AddComponent<Engine::Camera>();
    cam.SetMain(true);
    cam.SetBackgroundColor({0.52f, 0.7f, 0.9f, 1.0f});
    cam.SetFarClipPlane(400);
    camera.AddComponent<Engine::AudioListener>();
    camera.AddComponent<Engine::CameraImpulseListener>();
    auto& rig = camera.AddComponent<Engine::CameraRig>();

    GameObject& playerObj = GameObject::Create("Player");
    playerObj.GetTransform().SetPosition(Geometry::kStart);
    auto& impulse = playerObj.AddComponent<Engine::CameraImpulseSource>();
    Character& player = BuildCharacter(playerObj, true, &impulse, {Sounds().digSwing, Sounds().digRock});
    AddPlayerControls(player, controls);
    rig.SetTarget(&playerObj.GetTransform());
    rig.SetLookAction(controls->FindAction("Player/Look"));
    rig.SetYaw(180);
    rig.SetPitch(30);
    rig.SetDistance(9);
    rig.SetTargetOffset({0, 1.6f, 0});

    GameObject& manager = GameObject::Create("GameManager");
    auto& gm = manager.AddComponent<GameManager>(std::move(parts));
    manager.AddComponent<AdsPlayerBanner>();
    gm.GetMeshRenderers();

    GameObject& homes = GameObject::Create("HomePoints", &env.GetTransform());
    std::vector<Engine::Ref<Transform>> homePoints;
    for (std::size_t i = 0; i < Geometry::kHomes.size(); ++i) {
        GameObject& home = GameObject::Create("Home" + std::to_string(i), &homes.GetTransform());
        home.GetTransform().SetPosition({Geometry::kHomes[i].x, 0, Geometry::kHomes[i].y});
        homePoints.emplace_back(home.GetTransform());
    }
    GameObject::Create("AIManager").AddComponent<AIManager>(Geometry::kMinerTemplate, std::move(homePoints));

    Engine::Ref<GuiGameplay> hud = BuildHud(*controls);
    BuildTutorial(hud, gm.LevelMines().size() > 1 ? gm.LevelMines()[1] : Engine::Ref<LevelMine>());
    std::vector<PoolItem> pool{
        {"PopupStrength", std::string(Gui::kPopupTextTemplate), 10, 40, true},
        {"PopupNoti", std::string(Gui::kPopupTextTemplate), 6, 20, true},
        {"VfxMineBlock", "VfxMineBlock", 2, 6, true},
        {"VfxPickItem", "VfxPickItem", 2, 6, true},
        {"VfxRebirth", "VfxRebirth", 1, 2, true},
        {"Dig", "Dig", 4, 12, true},
    };
    GameObject::Create("PoolManager")
        .AddComponent<PoolManager>(std::move(pool), hud.Get() ? &hud->GetTransform() : nullptr);
    BuildDebugOverlay();
}

}  // namespace Game::Scenes
