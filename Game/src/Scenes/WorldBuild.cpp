/*
 * Adds the extras of the game scene under one environment transform: music gates, looping sound
 * sources, the confirm stand, the lookout and the fence. BuildWorldExtras is the entry point and
 * calls the other builders, which share the positions in WorldSpots and create their parts through
 * Models and Zone. The confirm stand is split over two hierarchies, a pad and trigger in the world
 * and a ring on its own canvas, joined by the references handed to its components.
 */
#include "WorldBuild.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Ui/Texture.h>

#include <Game/Characters/CharacterBuilder.h>
#include <Game/Characters/ClimbLadder.h>
#include <Game/Scenes/Models.h>
#include <Game/Screens/UITrackWorldTransform.h>
#include <Game/World/Ladder.h>
#include <Game/World/ShopStand.h>
#include <Game/World/SoundZones.h>
#include "GameGeometry.h"
#include "GameMusic.h"
#include "UiBuild.h"

namespace Game::Scenes {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector3;

namespace {

constexpr Color kWood{0.55f, 0.36f, 0.2f, 1};

// Makes a trigger box with no visible part. The center is a world position even though the object
// has a parent, because SetPosition is applied after parenting; callers with a moved parent must
// add its position themselves.
GameObject& Zone(const std::string& name, Transform& parent, Vector3 center, Vector3 size) {
    GameObject& go = GameObject::Create(name, &parent);
    go.GetTransform().SetPosition(center);
    auto& box = go.AddComponent<Engine::BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize(size);
    return go;
}

// Two rails and a rung every 0.4 units, standing on `root`'s origin.
void LadderModel(Transform& root, float height) {
    // The parts are centred on their own positions, so half the height puts the rails' lower ends
    // on the origin.
    for (float x : {-0.42f, 0.42f})
        Models::AddPart(root, "Rail", Engine::PrimitiveType::Cube, kWood, {x, height * 0.5f, 0},
                        {0.08f, height, 0.08f});
    // For a height of 5 the rungs run from 0.3 to 4.7, twelve in all; the next at 5.1 would stick
    // out over the rails.
    for (float y = 0.3f; y < height; y += 0.4f)
        Models::AddPart(root, "Rung", Engine::PrimitiveType::Cube, kWood, {0, y, 0}, {0.84f, 0.06f, 0.06f});
}

// A platform 5 high in the surface's far corner, its north face carrying the climbable ladder and, beside
// it, a decorative one.
void BuildLookout(Transform& env) {
    constexpr float top = WorldSpots::kLookoutTop;
    // With the foot at z -20.5 the face lies at -22. The tower is 8 deep and centred 4 behind it,
    // so it fills z -30 to -22 and its front lands exactly on the face.
    constexpr float faceZ = WorldSpots::kLadderFoot.z - 1.5f;
    constexpr float x = WorldSpots::kLadderFoot.x;
    GameObject& tower = Models::AddPart(env, "Lookout", Engine::PrimitiveType::Cube, {0.5f, 0.45f, 0.4f, 1},
                                        {x, top * 0.5f, faceZ - 4}, {6, top, 8});
    tower.AddComponent<Engine::BoxCollider>();

    // Placed 0.1 in front of the face so that the ladder isn't buried in the wall. It gets the
    // full height of the platform, and the model under it is built to the same height.
    GameObject& climb = BuildClimbLadder(env, {x, 0, faceZ + 0.1f}, top);
    LadderModel(GameObject::Create("Model", &climb.GetTransform()).GetTransform(), top);

    GameObject& deco = GameObject::Create("LadderDecor", &env);
    deco.GetTransform().SetPosition({x + 2, 0, faceZ + 0.05f});
    GameObject& decoModel = GameObject::Create("Model", &deco.GetTransform());
    // One unit shorter than the climbable ladder. The same height goes to the Ladder component
    // below, so the two expressions must be changed together.
    LadderModel(decoModel.GetTransform(), top - 1);
    LadderLook decoLook;
    decoLook.modelTransform = decoModel.GetTransform();
    decoLook.modelMaterial = Models::LitMaterial(kWood);
    decoLook.modelHeight = 0.4f;
    deco.AddComponent<Ladder>(top - 1, std::move(decoLook));
}

// Fence posts on a quarter circle around the lookout's front, laid out by the builder.
void BuildFence(Transform& env) {
    GameObject& fence = GameObject::Create("FenceArc", &env);
    // The posts are placed relative to this origin, so moving the ladder foot moves the fence
    // along with it.
    fence.GetTransform().SetPosition({WorldSpots::kLadderFoot.x, 0, WorldSpots::kLadderFoot.z - 5.5f});
    fence.AddComponent<SplineArranger>();
    // Both ends of the arc are included, so eight steps of 11.25 degrees give nine posts.
    for (int i = 0; i <= 8; ++i) {
        const float a = std::numbers::pi_v<float> * 0.5f * static_cast<float>(i) / 8.0f;
        // The arc has radius 7 around local (0, -1.5): post 0 stands at (7, -1.5), post 4 near
        // (4.95, 3.45) and post 8 at (0, 5.5).
        Models::AddPart(fence.GetTransform(), "Post" + std::to_string(i), Engine::PrimitiveType::Cylinder,
                        kWood, {7 * std::cos(a), 0.5f, 7 * std::sin(a) - 1.5f}, {0.2f, 0.5f, 0.2f});
    }
}

// A ring of the given thickness (fraction of the radius), white with soft edges.
std::shared_ptr<Engine::Sprite> RingSprite(float thickness) {
    constexpr int size = 64;
    auto texture = std::make_shared<Engine::Texture2D>(size, size, "Ring");
    // Filled in place, row by row with four bytes a pixel, so the buffer must hold 64 * 64 * 4 =
    // 16384 bytes.
    std::vector<uint8_t>& pixels = texture->MutablePixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Pixel centres are mapped to -1..1. The half pixel keeps the ring symmetric: column 0
            // gives about -0.984 and column 63 about 0.984.
            const float dx = (static_cast<float>(x) + 0.5f) / (size * 0.5f) - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / (size * 0.5f) - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Distance in pixels to the nearer rim, negative outside the ring. With thickness 0.28
            // the inner rim is at 0.72, so r = 0.86 gives 4.48 and full alpha, while r = 0.99
            // gives 0.32 and an alpha of about 81.
            const float edge = std::min(1 - r, r - (1 - thickness)) * size * 0.5f;
            const auto alpha = static_cast<uint8_t>(std::clamp(edge, 0.0f, 1.0f) * 255);
            uint8_t* p = &pixels[static_cast<std::size_t>(y * size + x) * 4];
            // White even where the pixel is transparent, so the image colour alone tints the ring
            // and no dark fringe appears when the texture is filtered.
            p[0] = p[1] = p[2] = 255;
            p[3] = alpha;
        }
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, size, size));
}

// The confirm stand: a pad whose zone fills a ring over it on the screen while a character stands there.
void BuildConfirmStand(Transform& env) {
    GameObject& stand = GameObject::Create("StandConfirm", &env);
    stand.GetTransform().SetPosition(WorldSpots::kConfirmStand);
    Models::AddPart(stand.GetTransform(), "Pad", Engine::PrimitiveType::Cylinder, {0.95f, 0.8f, 0.3f, 1},
                    {0, 0.05f, 0}, {2.6f, 0.05f, 2.6f});
    GameObject& itemRoot = GameObject::Create("ItemRoot", &stand.GetTransform());
    itemRoot.GetTransform().SetLocalPosition({0, 1.5f, 0});

    GameObject& canvas = UiBuild::Canvas("StandRings", 5);
    Engine::RectTransform& tracker = UiBuild::Rect("StandConfirmRing", &canvas.GetTransform(), {110, 110});
    // Anchored to the canvas corner, so its position counts from there and not from the middle of
    // the screen.
    UiBuild::Anchor(tracker, {0, 0}, {0, 0});
    // The visible part is a child of its own, so it can be switched off without switching off the
    // object that carries the tracking component.
    Engine::RectTransform& shown = UiBuild::Full("Shown", &tracker.GetTransform());
    const std::shared_ptr<Engine::Sprite> sprite = RingSprite(0.28f);
    // Both images use the same sprite and size, so the bright fill covers the dark ring exactly.
    // The back is created first and is therefore drawn underneath.
    Engine::Image& back = UiBuild::Image(UiBuild::Full("Back", &shown.GetTransform()), {0, 0, 0, 0.35f});
    back.SetSprite(sprite);
    back.SetRaycastTarget(false);
    Engine::Image& ring = UiBuild::Image(UiBuild::Full("Fill", &shown.GetTransform()), {1, 0.85f, 0.25f, 1});
    ring.SetSprite(sprite);
    // The fill method and origin below take effect for a filled image; a plain one would show the
    // whole ring at once.
    ring.SetType(Engine::Image::Type::Filled);
    ring.SetFillMethod(Engine::Image::FillMethod::Radial360);
    ring.SetFillOrigin(2);
    ring.SetRaycastTarget(false);

    // Zone expects a world position, hence the stand's position in the sum. At 3 high and centred
    // at 1.5, the box reaches from the ground to 3.
    GameObject& zone = Zone("ConfirmZone", stand.GetTransform(),
                            WorldSpots::kConfirmStand + Vector3{0, 1.5f, 0}, {2.6f, 3, 2.6f});
    // The zone gets the ring image and the duration directly, which is why the canvas part has to
    // be built before it.
    zone.AddComponent<ShopStandPurchase>(Engine::Ref<Engine::Image>(ring), WorldSpots::kConfirmDuration);
    auto& track = tracker.GetGameObject().AddComponent<UITrackWorldTransform>();
    track.SetTarget(&stand.GetTransform());
    track.SetWorldOffset({0, 2.8f, 0});
    track.SetObjRenderer(&shown.GetGameObject());
    stand.AddComponent<ShopStand>(Engine::Ref<Transform>(itemRoot.GetTransform()));
}

}  // namespace

void BuildWorldExtras(Engine::Transform& env) {
    using Geometry::kStart;
    Engine::Physics::SetLayerName(kLadderLayer, "Ladder");
    const GameMusic& music = Music();
    GameObject::Create("Music", &env).AddComponent<BGMStarter>(music.surface);
    // Gates rather than volumes: a trigger a character stands inside costs a penetration test every step.
    // Whoever falls into the shaft passes the mine's, just under the surface; surfacing lands on the
    // surface's.
    Zone("MusicSurface", env, {kStart.x, 1, kStart.z}, {6, 2, 6}).AddComponent<BGMTrigger>(music.surface);
    // The gate is half a unit high around -1.25, so it spans -1.5 to -1.0, and the surface gate
    // reaches from 0 to 2. The two don't overlap.
    Zone("MusicMine", env, {0, -1.25f, 0}, {4, 0.5f, 4}).AddComponent<BGMTrigger>(music.mine);
    // The west training blocks hammer while anyone trains there.
    Zone("SoundTraining", env, {-18, 1.5f, -2}, {8, 3, 14})
        .AddComponent<SFXTrigger>(music.training, true, true);
    GameObject& wind = GameObject::Create("WindShaft", &env);
    wind.GetTransform().SetPosition({0, 1, 0});
    wind.AddComponent<SFXPlayer>(std::vector<AudioConfigPtr>{music.windA, music.windB}, true, true);

    BuildConfirmStand(env);
    BuildLookout(env);
    BuildFence(env);
}

}  // namespace Game::Scenes
