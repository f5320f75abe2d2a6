/*
 * Builds the game's models from engine primitives and particle systems, and registers skins and
 * effects as named templates. The builders hang their parts under a given transform through
 * AddPart, and most return a markers struct pointing at the parts that change during play. Looks
 * come from constant tables, found by name or by index; an unknown name falls back to the first
 * entry. Object names are a contract: the animation clips address limbs by paths such as
 * "Hips/ArmL", which BuildSkin has to create exactly. Characters share one animator controller,
 * made on first use.
 */
#include <Game/Scenes/Models.h>

#include <algorithm>
#include <array>

#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Render/Material.h>
#include <Engine/Render/Mesh.h>

namespace Game::Models {

using Engine::Color;
using Engine::GameObject;
using Engine::PrimitiveType;
using Engine::Transform;
using Engine::Vector3;

namespace {

// Seconds for one pickaxe swing. The clip and DigClipLength both use it, so they stay in step. The
// keys inside the swing sit at fixed times up to 0.32, so it must stay above that.
constexpr float kDigLength = 0.5f;

// The name is both the lookup key and the end of the skin's template name. The accent colours the
// belt and, darkened, the boots; the hat's shape also decides its proportions.
struct SkinLook {
    std::string_view name;
    Color shirt, trousers, skin, hat, accent;
    PrimitiveType hatShape;
};

// One look per shipped skin.
constexpr std::array<SkinLook, 6> kSkins{{
    {"Miner",
     {0.85f, 0.55f, 0.15f, 1},
     {0.25f, 0.3f, 0.45f, 1},
     {0.95f, 0.78f, 0.62f, 1},
     {1.0f, 0.85f, 0.1f, 1},
     {0.9f, 0.9f, 0.9f, 1},
     PrimitiveType::Sphere},
    {"Explorer",
     {0.55f, 0.5f, 0.3f, 1},
     {0.45f, 0.35f, 0.22f, 1},
     {0.9f, 0.72f, 0.55f, 1},
     {0.7f, 0.6f, 0.4f, 1},
     {0.3f, 0.2f, 0.1f, 1},
     PrimitiveType::Cylinder},
    {"Robot",
     {0.6f, 0.65f, 0.7f, 1},
     {0.4f, 0.42f, 0.46f, 1},
     {0.75f, 0.8f, 0.85f, 1},
     {0.9f, 0.2f, 0.2f, 1},
     {0.2f, 0.9f, 1.0f, 1},
     PrimitiveType::Cube},
    {"Knight",
     {0.7f, 0.72f, 0.76f, 1},
     {0.35f, 0.36f, 0.4f, 1},
     {0.8f, 0.82f, 0.86f, 1},
     {0.8f, 0.1f, 0.15f, 1},
     {0.95f, 0.8f, 0.2f, 1},
     PrimitiveType::Capsule},
    {"Ninja",
     {0.12f, 0.12f, 0.15f, 1},
     {0.1f, 0.1f, 0.12f, 1},
     {0.15f, 0.15f, 0.18f, 1},
     {0.85f, 0.1f, 0.1f, 1},
     {0.9f, 0.1f, 0.1f, 1},
     PrimitiveType::Cube},
    {"Astronaut",
     {0.95f, 0.95f, 0.97f, 1},
     {0.85f, 0.86f, 0.9f, 1},
     {0.3f, 0.5f, 0.8f, 1},
     {0.95f, 0.95f, 0.97f, 1},
     {1.0f, 0.45f, 0.1f, 1},
     PrimitiveType::Sphere},
}};

// The match is exact and case-sensitive, so "miner" is not found as such.
const SkinLook& LookOf(std::string_view skinName) {
    for (const SkinLook& s : kSkins)
        if (s.name == skinName) return s;
    // An unknown or empty name gives the Miner. The reference points into a constant table and
    // stays valid for the whole run.
    return kSkins[0];
}

// The size multiplies the whole pickaxe, handle included, not just its head.
struct PickaxeLook {
    std::string_view name;
    Color head;
    float size;
};

// The position in this table is the tier, so the order matters: "Gold Pickaxe" is tier 4. A longer
// table also needs a higher upper bound in BuildPickaxe's clamp.
constexpr std::array<PickaxeLook, 8> kPickaxes{{
    {"Wooden Pickaxe", {0.6f, 0.42f, 0.22f, 1}, 1.0f},
    {"Stone Pickaxe", {0.55f, 0.55f, 0.55f, 1}, 1.05f},
    {"Copper Pickaxe", {0.8f, 0.45f, 0.25f, 1}, 1.1f},
    {"Iron Pickaxe", {0.75f, 0.77f, 0.8f, 1}, 1.15f},
    {"Gold Pickaxe", {1.0f, 0.8f, 0.15f, 1}, 1.2f},
    {"Diamond Pickaxe", {0.45f, 0.9f, 1.0f, 1}, 1.25f},
    {"Obsidian Pickaxe", {0.2f, 0.1f, 0.3f, 1}, 1.3f},
    {"Starforged Pickaxe", {0.7f, 0.85f, 1.0f, 1}, 1.4f},
}};

struct AuraLook {
    std::string_view name;
    Color color;
};

// As with the pickaxes, the position is the index that AuraIndex returns and BuildAura takes, and
// later auras emit more particles. BuildAura's clamp has to follow the table's size.
constexpr std::array<AuraLook, 5> kAuras{{
    {"Ember Glow", {1.0f, 0.45f, 0.1f, 1}},
    {"Frost Ring", {0.5f, 0.85f, 1.0f, 1}},
    {"Storm Halo", {0.45f, 0.6f, 1.0f, 1}},
    {"Solar Flare", {1.0f, 0.85f, 0.25f, 1}},
    {"Cosmic Nebula", {0.75f, 0.35f, 1.0f, 1}},
}};

// The text itself is left unset; the caller gets the component and fills it in, or passes it on
// through a markers struct.
Engine::WorldText& AddLabel(Transform& parent, std::string name, Vector3 localPosition, float size,
                            Color color) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    go.GetTransform().SetLocalPosition(localPosition);
    auto& text = go.AddComponent<Engine::WorldText>();
    text.SetSize(size);
    text.SetColor(color);
    return text;
}

// Makes a looping gait from three keys: start, middle and end. The middle mirrors the start and
// the end repeats it, so the loop closes without a jump. Legs move against each other, and each
// arm moves against the leg on its own side.
std::shared_ptr<Engine::AnimationClip> Swing(std::string name, float length, float legs, float arms,
                                             float bob) {
    auto clip = std::make_shared<Engine::AnimationClip>(std::move(name));
    const float h = length * 0.5f;
    for (float t : {0.0f, h, length}) {
        // Comparing floats exactly works here because the list holds h itself. With legs at 30,
        // LegL goes through 30, -30 and 30 degrees while LegR goes through -30, 30 and -30.
        const float s = (t == h) ? -1.0f : 1.0f;
        clip->AddRotationKey("LegL", t, Vector3{legs * s, 0, 0});
        clip->AddRotationKey("LegR", t, Vector3{-legs * s, 0, 0});
        clip->AddRotationKey("Hips/ArmL", t, Vector3{-arms * s, 0, 0});
        clip->AddRotationKey("Hips/ArmR", t, Vector3{arms * s, 0, 0});
    }
    // The hips rise twice per cycle, once for each step. For the walk (0.8 s, bob 0.05) they stand
    // at 0.9 at 0, 0.4 and 0.8 s, and at 0.95 at 0.2 and 0.6 s. These are whole positions, not
    // offsets, so 0.9 must match the hip height in BuildSkin.
    if (bob > 0.0f) {
        const float q = length * 0.25f;
        clip->AddPositionKey("Hips", 0, {0, 0.9f, 0});
        clip->AddPositionKey("Hips", q, {0, 0.9f + bob, 0});
        clip->AddPositionKey("Hips", h, {0, 0.9f, 0});
        clip->AddPositionKey("Hips", h + q, {0, 0.9f + bob, 0});
        clip->AddPositionKey("Hips", length, {0, 0.9f, 0});
    }
    clip->SetLength(length);
    return clip;
}

// One key per limb at time 0 holds the pose still; the length is set by hand because a single key
// gives the clip no duration.
std::shared_ptr<Engine::AnimationClip> Pose(std::string name, float length, Vector3 armL, Vector3 armR,
                                            Vector3 legL, Vector3 legR) {
    auto clip = std::make_shared<Engine::AnimationClip>(std::move(name));
    clip->AddRotationKey("Hips/ArmL", 0, armL).AddRotationKey("Hips/ArmR", 0, armR);
    clip->AddRotationKey("LegL", 0, legL).AddRotationKey("LegR", 0, legR);
    clip->SetLength(length);
    return clip;
}

// Gameplay code steers the result through the named parameters alone. The base layer moves the
// whole body, and a second layer lays the dig swing over the arms.
std::shared_ptr<Engine::AnimatorController> MakeController() {
    using Engine::AnimatorParameterType;
    using Engine::ConditionMode;
    auto c = std::make_shared<Engine::AnimatorController>("Character");
    c->AddParameter("MoveSpeed", AnimatorParameterType::Float)
        .AddParameter("ClimbLadderY", AnimatorParameterType::Float)
        .AddParameter("Air", AnimatorParameterType::Bool)
        .AddParameter("Ground", AnimatorParameterType::Bool, 1)
        .AddParameter("ClimbLadder", AnimatorParameterType::Bool)
        .AddParameter("Dig", AnimatorParameterType::Bool);

    // With the legs at 0 only a slight arm sway and a small bob remain, which reads as breathing.
    auto idle = Swing("Idle", 2.0f, 0, 4, 0.02f);
    auto walk = Swing("Walk", 0.8f, 30, 25, 0.05f);
    // Steps sound when the legs are at their widest, at the start and at half the clip: 0.4 of 0.8
    // s here and 0.25 of 0.5 s for the run. A changed clip length means moving the second event
    // too.
    walk->AddEvent(0.0f, "PlayFootstep").AddEvent(0.4f, "PlayFootstep");
    auto run = Swing("Run", 0.5f, 50, 45, 0.08f);
    run->AddEvent(0.0f, "PlayFootstep").AddEvent(0.25f, "PlayFootstep");
    auto air = Pose("Air", 1.0f, {-40, 0, -30}, {-40, 0, 30}, {-25, 0, 0}, {10, 0, 0});
    auto climb = std::make_shared<Engine::AnimationClip>("ClimbLadder");
    // Arms reach overhead around -150 degrees and alternate by 30: the left goes -120, -180, -120
    // while the right goes -180, -120, -180. The legs alternate in the same way around -30, and
    // equal end keys close the loop.
    for (float t : {0.0f, 0.4f, 0.8f}) {
        const float s = t == 0.4f ? -1.0f : 1.0f;
        climb->AddRotationKey("Hips/ArmL", t, Vector3{-150 + 30 * s, 0, 0});
        climb->AddRotationKey("Hips/ArmR", t, Vector3{-150 - 30 * s, 0, 0});
        climb->AddRotationKey("LegL", t, Vector3{-30 - 20 * s, 0, 0});
        climb->AddRotationKey("LegR", t, Vector3{-30 + 20 * s, 0, 0});
    }
    auto idle1 = Swing("Idle1", 2.4f, 0, 6, 0.03f);
    // A wave with the right arm: up within half a second, one rock to the side and back, then down
    // again by 1.6 s.
    auto idle2 = std::make_shared<Engine::AnimationClip>("Idle2");
    idle2->AddRotationKey("Hips/ArmR", 0, Vector3{0, 0, 0})
        .AddRotationKey("Hips/ArmR", 0.5f, Vector3{-160, 0, 20})
        .AddRotationKey("Hips/ArmR", 0.8f, Vector3{-160, 0, -10})
        .AddRotationKey("Hips/ArmR", 1.1f, Vector3{-160, 0, 20})
        .AddRotationKey("Hips/ArmR", 1.6f, Vector3{0, 0, 0});
    auto win = Pose("Win", 1.0f, {-170, 0, -20}, {-170, 0, 20}, {0, 0, 0}, {0, 0, 0});

    // The swing: both arms up, then down through the block, back to ready.
    auto dig = std::make_shared<Engine::AnimationClip>("Dig");
    for (std::string_view arm : {"Hips/ArmL", "Hips/ArmR"}) {
        // Tilts the arms by 12 degrees in opposite directions, since both hands move together on
        // one handle.
        const float side = arm == "Hips/ArmL" ? 12.0f : -12.0f;
        // The arms wind up from -60 to -165 in 0.22 s, strike down to -20 in just 0.1 s, then
        // recover. Ending on the starting angle lets one swing run into the next.
        dig->AddRotationKey(arm, 0.0f, Vector3{-60, 0, side})
            .AddRotationKey(arm, 0.22f, Vector3{-165, 0, side})
            .AddRotationKey(arm, 0.32f, Vector3{-20, 0, side})
            .AddRotationKey(arm, kDigLength, Vector3{-60, 0, side});
    }
    dig->SetLength(kDigLength);
    auto empty = std::make_shared<Engine::AnimationClip>("Empty");

    Engine::AnimatorLayer& base = c->AddLayer("Base");
    // MoveSpeed blends between neighbouring clips: 0 is idle, 0.5 walk and 1 run, so 0.75 mixes
    // walk and run equally.
    const int loco = base.AddBlendState("Locomotion", "MoveSpeed", {{idle, 0.0f}, {walk, 0.5f}, {run, 1.0f}});
    const int airState = base.AddState("Air", air);
    const int ladder = base.AddState("ClimbLadder", climb);
    // No transition leads into these three states, so they have to be played by name. The
    // any-state transitions below can still interrupt them for a ladder or a fall.
    base.AddState("Idle1", idle1);
    base.AddState("Idle2", idle2);
    base.AddState("Win", win);
    base.defaultState = loco;
    // The ladder has priority: the air transition also demands that ClimbLadder is off, so with
    // both flags set only this one matches. Without that second condition the two would compete.
    base.AddAnyStateTransition(ladder, 0.15f).When("ClimbLadder", ConditionMode::If);
    base.AddAnyStateTransition(airState, 0.15f)
        .When("Air", ConditionMode::If)
        .When("ClimbLadder", ConditionMode::IfNot);
    base.AddTransition(airState, loco, 0.1f)
        .When("Air", ConditionMode::IfNot)
        .When("ClimbLadder", ConditionMode::IfNot);
    // The way off a ladder depends on Air: to locomotion when it is off, to the air state when it
    // is on. The conditions exclude each other, so one frame never offers both.
    base.AddTransition(ladder, loco, 0.15f)
        .When("ClimbLadder", ConditionMode::IfNot)
        .When("Air", ConditionMode::IfNot);
    base.AddTransition(ladder, airState, 0.15f)
        .When("ClimbLadder", ConditionMode::IfNot)
        .When("Air", ConditionMode::If);

    // Full weight, but masked to the two arms, so a character can dig while the legs keep walking.
    // The mask has to use the same paths as the clip's keys.
    Engine::AnimatorLayer& arms = c->AddLayer("Dig", 1.0f);
    arms.mask = {"Hips/ArmL", "Hips/ArmR"};
    // A clip without keys writes nothing, so the base layer's arm movement shows through until Dig
    // is set.
    const int none = arms.AddState("Empty", empty);
    const int swing = arms.AddState("Dig", dig);
    arms.defaultState = none;
    // The swing state lasts as long as Dig is on, and short fades hide the jump between the
    // walking arms and the raised ones.
    arms.AddTransition(none, swing, 0.08f).When("Dig", ConditionMode::If);
    arms.AddTransition(swing, none, 0.12f).When("Dig", ConditionMode::IfNot);
    return c;
}

}  // namespace

// Returns a new material on each call, so recolouring one part, as a glow does, leaves the others
// alone.
std::shared_ptr<Engine::RenderMaterial> LitMaterial(Color color) {
    auto m = std::make_shared<Engine::RenderMaterial>(Engine::RenderShader::Find("Standard"));
    m->SetColor(color);
    return m;
}

// The mesh is shared between parts of the same shape, the material is not. Position and scale are
// local, so a parent's scale multiplies both.
GameObject& AddPart(Transform& parent, std::string name, PrimitiveType type, Color color,
                    Vector3 localPosition, Vector3 localScale) {
    GameObject& go = GameObject::Create(std::move(name), &parent);
    go.GetTransform().SetLocalPosition(localPosition);
    go.GetTransform().SetLocalScale(localScale);
    go.AddComponent<Engine::MeshFilter>().SetSharedMesh(Engine::Mesh::Shared(type));
    go.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(LitMaterial(color));
    return go;
}

// The static is built on the first call and reused afterwards. It is const because a change would
// affect all characters at once.
std::shared_ptr<const Engine::AnimatorController> CharacterController() {
    static const std::shared_ptr<const Engine::AnimatorController> controller = MakeController();
    return controller;
}

float DigClipLength() {
    return kDigLength;
}

// Turns an existing object into a character, which lets BuildCharacter and the skin templates
// share it. Hips and legs must be direct children of the root and the arms children of the hips,
// under these exact names, or the clips find nothing to move.
CharacterMarkers BuildSkin(GameObject& root, std::string_view skinName) {
    const SkinLook& look = LookOf(skinName);
    Transform& r = root.GetTransform();
    CharacterMarkers m;
    m.skinRoot = &root;

    GameObject& hips = GameObject::Create("Hips", &r);
    hips.GetTransform().SetLocalPosition({0, 0.9f, 0});
    GameObject& torso = AddPart(hips.GetTransform(), "Torso", PrimitiveType::Cube, look.shirt, {0, 0.35f, 0},
                                {0.6f, 0.7f, 0.36f});
    m.body = torso.GetComponent<Engine::MeshRenderer>();
    AddPart(hips.GetTransform(), "Belt", PrimitiveType::Cube, look.accent, {0, 0.02f, 0},
            {0.62f, 0.08f, 0.38f});
    GameObject& head = AddPart(hips.GetTransform(), "Head", PrimitiveType::Sphere, look.skin, {0, 0.95f, 0},
                               Vector3::One() * 0.46f);
    // The head is scaled by 0.46, so what hangs on it is measured in head units: an eye of 0.14
    // ends up about 0.064 wide, 0.42 forward becomes about 0.19.
    Transform& h = head.GetTransform();
    AddPart(h, "EyeL", PrimitiveType::Sphere, {0.08f, 0.08f, 0.1f, 1}, {-0.2f, 0.08f, 0.42f},
            Vector3::One() * 0.14f);
    AddPart(h, "EyeR", PrimitiveType::Sphere, {0.08f, 0.08f, 0.1f, 1}, {0.2f, 0.08f, 0.42f},
            Vector3::One() * 0.14f);
    // A cylinder hat is flattened into a wide brim; the other shapes become a cap half a head
    // high.
    AddPart(
        h, "Hat", look.hatShape, look.hat, {0, 0.45f, 0},
        look.hatShape == PrimitiveType::Cylinder ? Vector3{1.3f, 0.12f, 1.3f} : Vector3{1.05f, 0.5f, 1.05f});
    if (look.name == "Miner")
        AddPart(h, "Lamp", PrimitiveType::Sphere, {1, 1, 0.7f, 1}, {0, 0.55f, 0.45f}, Vector3::One() * 0.2f);
    if (look.name == "Astronaut")
        AddPart(h, "Visor", PrimitiveType::Sphere, {0.15f, 0.25f, 0.45f, 1}, {0, 0.02f, 0.2f},
                {0.95f, 0.7f, 0.8f});

    for (int side : {-1, 1}) {
        // The arm is an empty pivot at the shoulder. The sleeve, 0.5 long and centred at -0.25,
        // hangs from it, so turning the pivot swings the arm from the shoulder and not about its
        // middle.
        GameObject& arm = GameObject::Create(side < 0 ? "ArmL" : "ArmR", &hips.GetTransform());
        arm.GetTransform().SetLocalPosition({0.4f * static_cast<float>(side), 0.65f, 0});
        AddPart(arm.GetTransform(), "Sleeve", PrimitiveType::Cube, look.shirt, {0, -0.25f, 0},
                {0.18f, 0.5f, 0.2f});
        AddPart(arm.GetTransform(), "Hand", PrimitiveType::Sphere, look.skin, {0, -0.55f, 0},
                Vector3::One() * 0.17f);
        // Only the right arm carries a weapon mount, and its transform is returned as the place to
        // attach a pickaxe.
        if (side > 0) {
            GameObject& hand = GameObject::Create(std::string(kWeaponHand), &arm.GetTransform());
            hand.GetTransform().SetLocalPosition({0, -0.58f, 0.02f});
            // The pickaxe's handle runs along the hand's up axis, its head forward.
            hand.GetTransform().SetLocalRotation(Engine::Quaternion::Euler(90, 0, 0));
            m.weaponHand = &hand.GetTransform();
        }
    }
    for (int side : {-1, 1}) {
        GameObject& leg = GameObject::Create(side < 0 ? "LegL" : "LegR", &r);
        // Legs pivot at hip height as well. The trouser reaches from 0.9 down to 0.1 and the boot
        // covers the rest, so the root's origin lies at the soles.
        leg.GetTransform().SetLocalPosition({0.15f * static_cast<float>(side), 0.9f, 0});
        AddPart(leg.GetTransform(), "Trouser", PrimitiveType::Cube, look.trousers, {0, -0.4f, 0},
                {0.23f, 0.8f, 0.26f});
        // Multiplying a colour scales its alpha too: 1 becomes 0.6, and the added 0.4 brings it
        // back to opaque. The other darkened parts use the same pairing, such as 0.8 with 0.2.
        AddPart(leg.GetTransform(), "Boot", PrimitiveType::Cube, look.accent * 0.6f + Color{0, 0, 0, 0.4f},
                {0, -0.85f, 0.05f}, {0.25f, 0.12f, 0.34f});
    }

    // Added last, once the limbs that the clips address exist.
    auto& animator = root.AddComponent<Engine::Animator>();
    animator.SetController(CharacterController());
    m.animator = &animator;
    return m;
}

CharacterMarkers BuildCharacter(Transform& parent, std::string_view skinName) {
    GameObject& root = GameObject::Create(std::string(kSkinRoot), &parent);
    return BuildSkin(root, skinName);
}

// Gives the tier for BuildPickaxe: "Copper Pickaxe" is 2. An unknown name gives 0, the wooden one.
int PickaxeTier(std::string_view weaponName) {
    for (std::size_t i = 0; i < kPickaxes.size(); ++i)
        if (kPickaxes[i].name == weaponName) return static_cast<int>(i);
    return 0;
}

GameObject& BuildPickaxe(Transform& parent, int tier) {
    // Out-of-range tiers take the nearest entry: -1 builds the wooden pickaxe and 12 the
    // starforged one.
    const PickaxeLook& look = kPickaxes[static_cast<std::size_t>(std::clamp(tier, 0, 7))];
    GameObject& root = GameObject::Create("Pickaxe", &parent);
    Transform& t = root.GetTransform();
    t.SetLocalScale(Vector3::One() * look.size);
    AddPart(t, "Handle", PrimitiveType::Cylinder, {0.45f, 0.3f, 0.15f, 1}, {0, 0.35f, 0},
            {0.07f, 0.42f, 0.07f});
    GameObject& head =
        AddPart(t, "Head", PrimitiveType::Cube, look.head, {0, 0.78f, 0.05f}, {0.12f, 0.14f, 0.7f});
    // A child of the stretched head, so its numbers are fractions of the head: 0.55 forward is
    // 0.385 of a unit, just past the head's front end at 0.35.
    AddPart(head.GetTransform(), "Tip", PrimitiveType::Cube, look.head * 0.8f + Color{0, 0, 0, 0.2f},
            {0, -0.15f, 0.55f}, {0.8f, 0.7f, 0.25f});
    // Tier 5 is the diamond pickaxe. The glow stays on this one head because AddPart gave it its
    // own material.
    if (tier >= 5) {
        // The top tiers glow.
        auto* r = head.GetComponent<Engine::MeshRenderer>();
        r->Material()->SetColor("_EmissionColor", look.head * 0.35f);
    }
    return root;
}

int AuraIndex(std::string_view auraName) {
    for (std::size_t i = 0; i < kAuras.size(); ++i)
        if (kAuras[i].name == auraName) return static_cast<int>(i);
    return 0;
}

// Makes a looping ring of particles that follows its parent. The component is returned so that the
// caller can control it.
Engine::ParticleSystem& BuildAura(Transform& parent, int auraIndex) {
    const AuraLook& look = kAuras[static_cast<std::size_t>(std::clamp(auraIndex, 0, 4))];
    GameObject& go = GameObject::Create("Aura", &parent);
    auto& ps = go.AddComponent<Engine::ParticleSystem>();
    Engine::ParticleSettings s;
    s.loop = true;
    s.duration = 1.0f;
    // From 24 particles a second at index 0 to 48 at index 4. With a life of at most 1.3 s that is
    // about 62 alive plus the burst of 6, well under the limit of 96.
    s.rate = 24.0f + 6.0f * static_cast<float>(auraIndex);
    s.bursts = {{0.0f, 6}};
    s.shape = Engine::ParticleShape::Ring;
    s.radius = 0.7f;
    s.startSpeed = {0.05f, 0.2f};
    s.startLifetime = {0.8f, 1.3f};
    s.startSize = {0.12f, 0.22f};
    s.startColor = look.color;
    s.startColor2 = Color::Lerp(look.color, Color::White(), 0.5f);
    s.gravity = -0.12f;  // drifts up
    // The colour keys stay white, so the start colours come through unchanged. Alpha rises over
    // the first fifth of a particle's life and then falls to nothing, which avoids popping.
    s.colorOverLife.SetKeys({{Color::White(), 0}, {Color::White(), 1}}, {{0, 0}, {1, 0.2f}, {0, 1}});
    s.sizeOverLifeEnd = 0.4f;
    // Particles live in local space, so the ring travels with the character instead of trailing
    // behind.
    s.worldSpace = false;
    s.maxParticles = 96;
    ps.SetSettings(std::move(s));
    return ps;
}

// The gem and base sit under a separate "Model" object while the labels hang on the parent, so the
// model can be turned or moved without dragging the text along.
ItemMarkers BuildItem(Transform& parent, Color rarityColor) {
    ItemMarkers m;
    GameObject& model = GameObject::Create("Model", &parent);
    model.GetTransform().SetLocalPosition({0, 0.5f, 0});
    GameObject& gem = AddPart(model.GetTransform(), "Gem", PrimitiveType::Cube, rarityColor, {0, 0, 0},
                              Vector3::One() * 0.5f);
    gem.GetTransform().SetLocalRotation(Engine::Quaternion::Euler(45, 0, 45));
    gem.GetComponent<Engine::MeshRenderer>()->Material()->SetColor("_EmissionColor", rarityColor * 0.25f);
    AddPart(model.GetTransform(), "Base", PrimitiveType::Cylinder, rarityColor * 0.5f + Color{0, 0, 0, 0.5f},
            {0, -0.45f, 0}, {0.6f, 0.04f, 0.6f});
    m.model = &model;
    // The labels stack with the value at 1.2, the name at 1.55 and the rarity at 1.9. Their texts
    // are set later through the markers.
    m.nameLabel = &AddLabel(parent, "LabelName", {0, 1.55f, 0}, 0.32f, Color::White());
    m.valueLabel = &AddLabel(parent, "LabelValue", {0, 1.2f, 0}, 0.28f, {1.0f, 0.85f, 0.2f, 1});
    m.rarityLabel = &AddLabel(parent, "LabelRarity", {0, 1.9f, 0}, 0.26f, rarityColor);
    return m;
}

Color LevelColor(int levelIndex) {
    static constexpr std::array<Color, 8> kLevels{{
        {0.55f, 0.42f, 0.28f, 1},
        {0.5f, 0.5f, 0.52f, 1},
        {0.62f, 0.38f, 0.25f, 1},
        {0.35f, 0.45f, 0.55f, 1},
        {0.6f, 0.55f, 0.25f, 1},
        {0.3f, 0.5f, 0.6f, 1},
        {0.25f, 0.18f, 0.3f, 1},
        {0.35f, 0.3f, 0.55f, 1},
    }};
    // Levels below or above the table take its first or last colour, so index 9 looks like index
    // 7.
    return kLevels[static_cast<std::size_t>(std::clamp(levelIndex, 0, 7))];
}

BlockMarkers BuildMineBlock(Transform& parent, Color levelColor) {
    BlockMarkers m;
    // A cube 4 units wide centred at -2 puts its top face at the parent's height 0. The parent
    // thus marks the surface one stands on, and the bar and the hit points float above it.
    GameObject& cube =
        AddPart(parent, "Root", PrimitiveType::Cube, levelColor, {0, -2, 0}, Vector3::One() * 4.0f);
    m.root = &cube;
    m.renderer = cube.GetComponent<Engine::MeshRenderer>();
    // Seams on the top face, so a column of blocks reads as separate blocks.
    AddPart(cube.GetTransform(), "Rim", PrimitiveType::Cube, levelColor * 0.7f + Color{0, 0, 0, 0.3f},
            {0, 0.49f, 0}, {1.01f, 0.03f, 1.01f});
    GameObject& bar = GameObject::Create("Bar", &parent);
    bar.GetTransform().SetLocalPosition({0, 1.6f, 0});
    AddPart(bar.GetTransform(), "BarBack", PrimitiveType::Cube, {0.1f, 0.1f, 0.1f, 1}, {0, 0, 0},
            {2.0f, 0.22f, 0.05f});
    // This pivot lies at the bar's left end and the fill is shifted right by half its width of
    // 1.9. Scaling the pivot along x therefore empties the bar towards the left: at 0.5 the fill
    // runs from -0.95 to 0.
    GameObject& fillPivot = GameObject::Create("BarFill", &bar.GetTransform());
    // Thicker than the back plate, so the fill shows from either side of the bar.
    fillPivot.GetTransform().SetLocalPosition({-0.95f, 0, 0});
    GameObject& fill = AddPart(fillPivot.GetTransform(), "Fill", PrimitiveType::Cube, {0.3f, 0.9f, 0.3f, 1},
                               {0.95f, 0, 0}, {1.9f, 0.16f, 0.09f});
    // Hit points are shown by scaling the pivot, not the fill; the fill's renderer is returned
    // separately for changes of colour.
    m.barFill = &fillPivot.GetTransform();
    m.barRenderer = fill.GetComponent<Engine::MeshRenderer>();
    m.hitPoints = &AddLabel(parent, "TextHp", {0, 2.1f, 0}, 0.45f, Color::White());
    return m;
}

TrainingMarkers BuildTrainingBlock(Transform& parent, Color color) {
    TrainingMarkers m;
    // Two units high and centred at 1, so it stands on the parent's origin, whereas a mine block
    // hangs below it.
    m.model = &AddPart(parent, "Model", PrimitiveType::Cube, color, {0, 1, 0}, Vector3::One() * 2.0f);
    m.multiplierLabel = &AddLabel(parent, "TextMultiplier", {0, 2.6f, 0}, 0.45f, {1.0f, 0.9f, 0.3f, 1});
    m.rebirthLabel = &AddLabel(parent, "TextRebirth", {0, 3.1f, 0}, 0.35f, Color::White());
    return m;
}

StandMarkers BuildStand(Transform& parent, StandKind kind) {
    struct StandLook {
        const char* title;
        Color color;
    };
    static constexpr std::array<StandLook, 6> kStands{{
        {"SELL", {0.95f, 0.75f, 0.15f, 1}},
        {"PICKAXES", {0.55f, 0.6f, 0.7f, 1}},
        {"AURAS", {0.7f, 0.4f, 0.95f, 1}},
        {"SKINS", {0.3f, 0.75f, 0.95f, 1}},
        {"UPGRADES", {0.35f, 0.85f, 0.4f, 1}},
        {"REBIRTH", {0.95f, 0.35f, 0.35f, 1}},
    }};
    // The kind's numeric value picks the row, so the rows must keep the order of StandKind, and a
    // new kind needs a row here.
    const StandLook& look = kStands[static_cast<std::size_t>(kind)];
    StandMarkers m;
    m.plinth =
        &AddPart(parent, "Plinth", PrimitiveType::Cube, {0.45f, 0.38f, 0.3f, 1}, {0, 0.5f, 0}, {3, 1, 2});
    // Its centre at 1.05 rests it on the plinth, whose top is at 1, with an overhang of 0.05 on
    // each side.
    AddPart(parent, "Counter", PrimitiveType::Cube, look.color, {0, 1.05f, 0}, {3.1f, 0.1f, 2.1f});
    AddPart(parent, "PostL", PrimitiveType::Cylinder, {0.35f, 0.25f, 0.15f, 1}, {-1.3f, 1.8f, 0.7f},
            {0.12f, 0.8f, 0.12f});
    AddPart(parent, "PostR", PrimitiveType::Cylinder, {0.35f, 0.25f, 0.15f, 1}, {1.3f, 1.8f, 0.7f},
            {0.12f, 0.8f, 0.12f});
    AddPart(parent, "Board", PrimitiveType::Cube, look.color, {0, 2.7f, 0.7f}, {3.0f, 0.7f, 0.1f});
    // The board's front face is at z 0.65, so 0.55 keeps the text clear in front of it.
    m.sign = &AddLabel(parent, "Sign", {0, 2.7f, 0.55f}, 0.5f, Color::White());
    m.sign->SetText(look.title);
    return m;
}

// Registers recipes, not objects: a name such as "Characters/SkinMiner" runs BuildSkin on the root
// it is given.
void RegisterSkinTemplates() {
    for (const SkinLook& s : kSkins) {
        // The lambda keeps its own copy of this string, because it runs long after the loop has
        // ended.
        const std::string name(s.name);
        Engine::TemplateRegistry::Register("Characters/Skin" + name,
                                           [name](GameObject& root) { BuildSkin(root, name); });
    }
}

namespace {

// The settings are captured by value for the same reason, so a caller may reuse or drop its own
// copy after registering.
void Effect(const std::string& name, Engine::ParticleSettings settings) {
    Engine::TemplateRegistry::Register(name, [settings](GameObject& root) {
        root.AddComponent<Engine::ParticleSystem>().SetSettings(settings);
    });
}

Engine::ParticleSettings Burst(int count, Color a, Color b, float speed, float gravity, float size,
                               float life) {
    Engine::ParticleSettings s;
    s.duration = life;
    s.bursts = {{0.0f, count}};
    s.startSpeed = {speed * 0.5f, speed};
    s.startLifetime = {life * 0.6f, life};
    s.startSize = {size * 0.6f, size};
    s.startColor = a;
    s.startColor2 = b;
    s.gravity = gravity;
    s.drag = 0.5f;
    s.sizeOverLifeEnd = 0.2f;
    // Fully opaque for the first 60 percent of a particle's life, then fading out.
    s.colorOverLife.SetKeys({{Color::White(), 0}, {Color::White(), 1}}, {{1, 0}, {1, 0.6f}, {0, 1}});
    // The limit equals the burst, so raising the count needs no second change.
    s.maxParticles = count;
    return s;
}

}  // namespace

void RegisterEffectTemplates() {
    // Rock chips bursting from a broken block.
    Effect("VfxMineBlock",
           Burst(48, {0.55f, 0.42f, 0.3f, 1}, {0.8f, 0.7f, 0.55f, 1}, 7.0f, 1.2f, 0.35f, 1.0f));
    // Sparkles rising from a collected item.
    {
        // The negative gravity makes the sparkles rise, and the hemisphere replaces the shape that
        // Burst leaves at its default.
        auto s = Burst(28, {1.0f, 0.95f, 0.5f, 1}, {1, 1, 1, 1}, 3.0f, -0.2f, 0.18f, 0.8f);
        s.shape = Engine::ParticleShape::Hemisphere;
        Effect("VfxPickItem", s);
    }
    // Dust from one pickaxe hit.
    {
        auto s = Burst(12, {0.7f, 0.62f, 0.5f, 1}, {0.9f, 0.85f, 0.75f, 1}, 3.5f, 0.8f, 0.22f, 0.5f);
        s.shape = Engine::ParticleShape::Hemisphere;
        // This "Dig" is a template name, separate from the animator's parameter, layer and clip of
        // the same name.
        Effect("Dig", s);
    }
    // A rising column of light for a rebirth.
    {
        // Set up by hand because it keeps emitting, unlike Burst: 80 a second for 1.5 s plus the
        // opening 60 makes 180 particles, which fits the limit of 320.
        Engine::ParticleSettings s;
        s.duration = 1.5f;
        s.rate = 80.0f;
        s.bursts = {{0.0f, 60}};
        s.shape = Engine::ParticleShape::Ring;
        s.radius = 1.2f;
        s.startSpeed = {0.5f, 1.5f};
        s.startLifetime = {1.0f, 1.8f};
        s.startSize = {0.2f, 0.4f};
        s.startColor = {1.0f, 0.85f, 0.3f, 1};
        s.startColor2 = {1.0f, 1.0f, 1.0f, 1};
        s.gravity = -0.6f;
        s.colorOverLife.SetKeys({{Color::White(), 0}, {Color::White(), 1}}, {{0, 0}, {1, 0.2f}, {0, 1}});
        s.maxParticles = 320;
        Effect("VfxRebirth", s);
    }
    // The rarity effects, in the shipped rarity colours.
    struct Rarity {
        const char* name;
        Color color;
    };
    // Ordered from common to secret, because the position also sets how dense the effect is.
    static constexpr std::array<Rarity, 7> kRarities{{
        {"Vfx/RarityCommon", {0.7843f, 0.7843f, 0.7843f, 1}},
        {"Vfx/RarityUncommon", {0.3608f, 0.8392f, 0.3608f, 1}},
        {"Vfx/RarityRare", {0.251f, 0.5882f, 1.0f, 1}},
        {"Vfx/RarityEpic", {0.6902f, 0.3294f, 1.0f, 1}},
        {"Vfx/RarityLegendary", {1.0f, 0.6667f, 0.0f, 1}},
        {"Vfx/RarityMythic", {1.0f, 0.251f, 0.251f, 1}},
        {"Vfx/RaritySecret", {0.1569f, 0.1569f, 0.1882f, 1}},
    }};
    for (std::size_t i = 0; i < kRarities.size(); ++i) {
        Engine::ParticleSettings s;
        s.loop = true;
        s.duration = 1.0f;
        // The common effect emits 10 particles a second and the secret one 34. At a life of up to
        // 1.2 s the latter keeps about 41 alive plus the burst, below the limit of 64.
        s.rate = 10.0f + 4.0f * static_cast<float>(i);
        s.bursts = {{0.0f, 4}};  // visible from the first frame, not only once the rate has built up
        s.shape = Engine::ParticleShape::Ring;
        s.radius = 0.45f;
        s.startSpeed = {0.1f, 0.3f};
        s.startLifetime = {0.8f, 1.2f};
        s.startSize = {0.08f, 0.16f};
        s.startColor = kRarities[i].color;
        s.startColor2 = Color::Lerp(kRarities[i].color, Color::White(), 0.4f);
        s.gravity = -0.15f;
        s.colorOverLife.SetKeys({{Color::White(), 0}, {Color::White(), 1}}, {{0, 0}, {1, 0.25f}, {0, 1}});
        // Local space again, so the sparkle moves along with whatever it is attached to.
        s.worldSpace = false;
        s.maxParticles = 64;
        Effect(kRarities[i].name, s);
    }
}

}  // namespace Game::Models
