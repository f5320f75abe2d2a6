// The visual models of the game's templates: markers, skins as addressable references, the character's
// animation, the effects named by the content.
#include <set>

#include <Engine/Assets/Addressables.h>
#include <Engine/Core/Core.h>

#include <Game/Scenes/Models.h>
#include "GameTestSupport.h"

using namespace Game;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class ModelsTest : public GameTest::RecordsTest {
protected:
    ModelsTest() : RecordsTest(true) {}
    void TearDown() override {
        Engine::TemplateRegistry::Clear();
        RecordsTest::TearDown();
    }
};

struct Footsteps final : Engine::Behaviour, Engine::AnimationEventReceiver {
    Footsteps() {
        RegisterAnimationEvent("PlayFootstep", [this](const Engine::AnimationEvent&) { ++count; });
    }
    int count = 0;
};

// Every shipped skin loads through its addressable reference on a later frame, with the markers the
// character needs, and each looks different.
TEST_F(ModelsTest, EveryShippedSkinLoadsAsAnAddressableWithItsMarkers) {
    Models::RegisterSkinTemplates();
    Engine::GameObject& holder = Engine::GameObject::Create("Holder");
    std::set<std::vector<float>> looks;
    ASSERT_FALSE(FactoryCharacter::Skins().empty());
    for (const CharacterSkinConfig& skin : FactoryCharacter::Skins()) {
        auto handle = Engine::Addressables::InstantiateAsync(Engine::AssetReference(skin.Prefab()),
                                                             &holder.GetTransform());
        EXPECT_FALSE(handle.IsDone());
        Engine::Runtime::Current().Frame(kStep);
        ASSERT_EQ(handle.Status(), Engine::AsyncOperationStatus::Succeeded) << skin.Prefab();
        Engine::GameObject& made = *handle.Result();
        EXPECT_NE(made.GetTransform().Find("Hips/ArmR/WeaponHand"), nullptr) << skin.Prefab();
        auto* animator = made.GetComponent<Engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasParameter(Engine::Animator::StringToHash("MoveSpeed")));
        auto* torso = made.GetTransform().Find("Hips/Torso");
        ASSERT_NE(torso, nullptr);
        const Engine::Color c =
            torso->GetGameObject().GetComponent<Engine::MeshRenderer>()->SharedMaterial()->GetColor();
        looks.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(looks.size(), FactoryCharacter::Skins().size());
}

// Walking plays footsteps on the skin root; digging swings the arms on their own layer while the legs keep
// walking; the stance comes back when digging stops.
TEST_F(ModelsTest, CharacterAnimationWalksAndDigsOnItsOwnLayer) {
    Engine::GameObject& character = Engine::GameObject::Create("Character");
    Models::CharacterMarkers m = Models::BuildCharacter(character.GetTransform(), "Miner");
    ASSERT_NE(m.weaponHand, nullptr);
    ASSERT_NE(m.body, nullptr);
    EXPECT_EQ(m.skinRoot->Name(), Models::kSkinRoot);
    auto& steps = m.skinRoot->AddComponent<Footsteps>();
    Engine::Animator& a = *m.animator;
    Engine::Transform& arm = *m.skinRoot->GetTransform().Find("Hips/ArmR");
    Engine::Transform& leg = *m.skinRoot->GetTransform().Find("LegL");

    a.SetFloat("MoveSpeed", 0.5f);
    Engine::Runtime::Current().RunFrames(60, kStep);
    EXPECT_GE(steps.count, 2);  // a walk pass is 0.8 s with two steps
    const Engine::Quaternion restArm = Engine::Quaternion::Identity();

    a.SetBool("Dig", true);
    for (int i = 0; i < 20; ++i) {
        Engine::Runtime::Current().Frame(kStep);
        if (Engine::Quaternion::Angle(arm.LocalRotation(), restArm) > 90) break;
    }
    EXPECT_GT(Engine::Quaternion::Angle(arm.LocalRotation(), restArm), 90);  // raised for the swing
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Dig"));
    EXPECT_FLOAT_EQ(a.GetCurrentStateInfo(1).length, Models::DigClipLength());
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Locomotion"));
    const Engine::Quaternion legBefore = leg.LocalRotation();
    Engine::Runtime::Current().RunFrames(5, kStep);
    EXPECT_GT(Engine::Quaternion::Angle(leg.LocalRotation(), legBefore), 0.5f);  // still walking

    a.SetBool("Dig", false);
    a.SetFloat("MoveSpeed", 0);
    a.SetBool("Air", true);
    Engine::Runtime::Current().RunFrames(30, kStep);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Air"));
    EXPECT_TRUE(a.GetCurrentStateInfo(1).IsName("Empty"));
    a.Play("Idle2");
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle2"));
}

// Every effect the content and the pool name is registered and shows particles once placed.
TEST_F(ModelsTest, EffectsNamedByTheContentAreRegisteredAndPlay) {
    Models::RegisterEffectTemplates();
    std::vector<std::string> names{"VfxMineBlock", "VfxPickItem", "Dig", "VfxRebirth"};
    for (int r = 0; r < 11; ++r) {
        const std::string& key = FactoryConfig::Current().GetVfxRarity(static_cast<RarityType>(r));
        if (!key.empty()) names.push_back(key);
    }
    EXPECT_EQ(std::set<std::string>(names.begin() + 4, names.end()).size(), 7u);
    for (const std::string& name : names) {
        const Engine::Template* tpl = Engine::TemplateRegistry::Find(name);
        ASSERT_NE(tpl, nullptr) << name;
        Engine::GameObject& fx = Engine::Instantiate(*tpl);
        Engine::Runtime::Current().RunFrames(3, kStep);
        auto* ps = fx.GetComponent<Engine::ParticleSystem>();
        ASSERT_NE(ps, nullptr) << name;
        EXPECT_GT(ps->ParticleCount(), 0) << name;
    }
}

// Each shipped pickaxe and aura has a look of its own; unknown names fall back to the first.
TEST_F(ModelsTest, PickaxesAndAurasHaveALookEach) {
    std::set<int> tiers, auras;
    for (const WeaponConfig& w : FactoryWeapon::weaponConfigs())
        tiers.insert(Models::PickaxeTier(w.weaponName));
    for (const AuraConfig& a : FactoryWeapon::auraConfigs()) auras.insert(Models::AuraIndex(a.auraName));
    EXPECT_EQ(tiers.size(), FactoryWeapon::weaponConfigs().size());
    EXPECT_EQ(auras.size(), FactoryWeapon::auraConfigs().size());
    EXPECT_EQ(Models::PickaxeTier("Banana"), 0);

    Engine::GameObject& hand = Engine::GameObject::Create("Hand");
    Engine::GameObject& small = Models::BuildPickaxe(hand.GetTransform(), 0);
    Engine::GameObject& big = Models::BuildPickaxe(hand.GetTransform(), 7);
    EXPECT_LT(small.GetTransform().LocalScale().x, big.GetTransform().LocalScale().x);
    Engine::ParticleSystem& aura = Models::BuildAura(hand.GetTransform(), 4);
    EXPECT_TRUE(aura.Settings().loop);
    Engine::Runtime::Current().RunFrames(30, kStep);
    EXPECT_GT(aura.ParticleCount(), 0);
}

// A block's cube has its top face at the pivot and fills the 4-unit column; its bar and label sit above.
TEST_F(ModelsTest, BlockAndStandMarkers) {
    Engine::GameObject& block = Engine::GameObject::Create("Block");
    block.GetTransform().SetPosition({0, -4, 0});
    Models::BlockMarkers m = Models::BuildMineBlock(block.GetTransform(), Models::LevelColor(1));
    const Engine::Bounds b = m.renderer->WorldBounds();
    EXPECT_NEAR(b.Max().y, -4, 1e-4f);
    EXPECT_NEAR(b.Min().y, -8, 1e-4f);
    EXPECT_NEAR(b.Size().x, 4, 1e-4f);
    EXPECT_GT(m.hitPoints->WorldPosition().y, -4);
    m.barFill->SetLocalScale({0.5f, 1, 1});  // the fill shrinks from its left end
    EXPECT_NE(m.barRenderer, nullptr);

    Engine::GameObject& stand = Engine::GameObject::Create("Stand");
    Models::StandMarkers s = Models::BuildStand(stand.GetTransform(), Models::StandKind::Sell);
    EXPECT_EQ(s.sign->Text(), "SELL");
    EXPECT_NE(s.plinth, nullptr);
    Models::ItemMarkers item = Models::BuildItem(stand.GetTransform(), Engine::Color::Red());
    EXPECT_NE(item.nameLabel, item.valueLabel);
}

}  // namespace
