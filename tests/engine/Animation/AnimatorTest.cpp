#include <gtest/gtest.h>

#include <Engine/Animation/Animator.h>
#include <Engine/Core/Core.h>
#include <Engine/Math/Mathf.h>
#include <Engine/Render/Render.h>

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A figure: root, "Hips/ArmR" and "Leg" under it.
class AnimatorTest : public testing::Test {
protected:
    AnimatorTest() {
        root = &GameObject::Create("Figure");
        GameObject& hips = GameObject::Create("Hips", &root->GetTransform());
        arm = &GameObject::Create("ArmR", &hips.GetTransform()).GetTransform();
        leg = &GameObject::Create("Leg", &root->GetTransform()).GetTransform();
        leg->SetLocalPosition({0, 5, 0});
    }

    // A clip moving `path` along x from 0 to `to` over one second.
    static std::shared_ptr<AnimationClip> Slide(std::string name, std::string_view path, float to,
                                                bool loop = true) {
        auto clip = std::make_shared<AnimationClip>(std::move(name));
        clip->AddPositionKey(path, 0, {0, 0, 0}).AddPositionKey(path, 1, {to, 0, 0});
        clip->SetLoop(loop);
        return clip;
    }

    Animator& Play(std::shared_ptr<AnimatorController> c) {
        controller = std::move(c);
        Animator& a = root->AddComponent<Animator>();
        a.SetController(controller);
        return a;
    }

    Runtime rt;
    GameObject* root = nullptr;
    Transform* arm = nullptr;
    Transform* leg = nullptr;
    std::shared_ptr<AnimatorController> controller;
};

TEST(AnimationClipTest, SamplesHoldsAndInterpolates) {
    AnimationClip clip("c");
    clip.AddPositionKey("a", 1.0f, {10, 0, 0}).AddPositionKey("a", 0.0f, {0, 0, 0});
    clip.AddRotationKey("a", 0.0f, Quaternion::Identity()).AddRotationKey("a", 2.0f, Vector3{0, 90, 0});
    clip.AddPositionKey("a", 1.0f, {20, 0, 0});  // same time: replaces
    ASSERT_EQ(clip.Tracks().size(), 2u);
    const AnimationTrack& pos = clip.Tracks()[0];
    EXPECT_EQ(pos.keys.size(), 2u);
    EXPECT_FLOAT_EQ(pos.Sample(-1).x, 0.0f);
    EXPECT_FLOAT_EQ(pos.Sample(0.25f).x, 5.0f);
    EXPECT_FLOAT_EQ(pos.Sample(7).x, 20.0f);
    const Vector4 q = clip.Tracks()[1].Sample(1.0f);
    EXPECT_NEAR(Quaternion::Angle({q.x, q.y, q.z, q.w}, Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f);
    clip.AddEvent(3.0f, "Late");
    EXPECT_FLOAT_EQ(clip.Length(), 3.0f);
    clip.SetLength(0.5f);
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
}

// The default state plays in scaled time on the named children; time scale 0 holds it.
TEST_F(AnimatorTest, PlaysTheDefaultStateOnChildrenInScaledTime) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Slide", Slide("s", "Hips/ArmR", 8));
    Play(c);
    rt.RunFrames(15, kStep);  // a quarter of a second
    EXPECT_NEAR(arm->LocalPosition().x, 2.0f, 0.15f);
    EXPECT_EQ(leg->LocalPosition(), (Vector3{0, 5, 0}));  // not animated: untouched
    Time::SetTimeScale(0);
    const float held = arm->LocalPosition().x;
    rt.RunFrames(10, kStep);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, held);
}

// Parameters and states that do not exist, or a wrong type, change nothing and never throw.
TEST_F(AnimatorTest, UnknownNamesAreHarmless) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Speed", AnimatorParameterType::Float).AddParameter("Go", AnimatorParameterType::Bool);
    c->AddLayer("Base").AddState("Idle", Slide("s", "Missing/Path", 1));
    Animator& a = Play(c);
    a.SetFloat("Nope", 1);
    a.SetBool("Speed", true);  // a float, not a bool
    a.SetTrigger("Go");        // a bool, not a trigger
    a.Play("NoSuchState");
    a.SetLayerWeight(7, 1);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0);
    EXPECT_FALSE(a.GetBool("Go"));
    EXPECT_FLOAT_EQ(a.GetFloat("Nope"), 0);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Idle"));
    a.ManualUpdate(0.5f);
    a.ManualUpdate(-1.0f);
    a.ManualUpdate(std::numeric_limits<float>::quiet_NaN());
    EXPECT_NEAR(a.GetCurrentStateInfo(0).normalizedTime, 0.5f, 1e-5f);
    // Without a controller everything is a no-op.
    Animator& bare = GameObject::Create("bare").AddComponent<Animator>();
    bare.SetFloat("Speed", 1);
    bare.Play("Idle");
    bare.ManualUpdate(1);
    EXPECT_EQ(bare.GetCurrentStateInfo(0).nameHash, 0);
}

// Conditions on floats, bools and triggers; any-state transitions first; triggers are consumed;
// exit times wait for the source state; a transition without either never fires on its own.
TEST_F(AnimatorTest, TransitionsFollowTheirConditions) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Speed", AnimatorParameterType::Float)
        .AddParameter("Air", AnimatorParameterType::Bool)
        .AddParameter("Jump", AnimatorParameterType::Trigger);
    AnimatorLayer& l = c->AddLayer("Base");
    const int idle = l.AddState("Idle", Slide("i", "Leg", 1));
    const int walk = l.AddState("Walk", Slide("w", "Leg", 2));
    const int air = l.AddState("Air", Slide("a", "Leg", 3));
    const int land = l.AddState("Land", Slide("l", "Leg", 4, false));
    l.AddTransition(idle, walk, 0).When("Speed", ConditionMode::Greater, 0.1f);
    l.AddTransition(walk, idle, 0).When("Speed", ConditionMode::Less, 0.1f);
    l.AddAnyStateTransition(air, 0).When("Jump", ConditionMode::If);
    l.AddTransition(air, land, 0).When("Air", ConditionMode::IfNot);
    auto& exit = l.AddTransition(land, idle, 0);
    exit.hasExitTime = true;
    exit.exitTime = 1.0f;
    l.AddTransition(idle, land, 0);  // no condition, no exit time: ignored
    Animator& a = Play(c);
    const auto state = [&] { return a.GetCurrentStateInfo(0).nameHash; };

    a.ManualUpdate(kStep);
    EXPECT_EQ(state(), Animator::StringToHash("Idle"));
    a.SetFloat("Speed", 0.5f);
    a.ManualUpdate(kStep);
    EXPECT_EQ(state(), Animator::StringToHash("Walk"));

    a.SetBool("Air", true);
    a.SetTrigger("Jump");
    a.ManualUpdate(kStep);
    EXPECT_EQ(state(), Animator::StringToHash("Air"));
    EXPECT_FALSE(a.GetBool("Jump"));  // consumed
    a.ManualUpdate(kStep);
    EXPECT_EQ(state(), Animator::StringToHash("Air"));  // not re-entered: no trigger and no self-transition

    a.SetBool("Air", false);
    a.ManualUpdate(kStep);
    EXPECT_EQ(state(), Animator::StringToHash("Land"));
    a.ManualUpdate(0.5f);
    EXPECT_EQ(state(), Animator::StringToHash("Land"));
    a.ManualUpdate(0.6f);
    EXPECT_EQ(state(), Animator::StringToHash("Idle"));
    (void)walk, (void)land;
}

// A crossfade blends the two states by its progress; Play jumps at once.
TEST_F(AnimatorTest, CrossFadeBlendsAndPlayJumps) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer& l = c->AddLayer("Base");
    auto left = std::make_shared<AnimationClip>("left");
    left->AddPositionKey("Leg", 0, {-10, 0, 0});
    auto right = std::make_shared<AnimationClip>("right");
    right->AddPositionKey("Leg", 0, {10, 0, 0});
    left->SetLength(1);
    right->SetLength(1);
    l.AddState("Left", left);
    l.AddState("Right", right);
    Animator& a = Play(c);
    a.ManualUpdate(0);
    EXPECT_FLOAT_EQ(leg->LocalPosition().x, -10);
    a.CrossFade("Right", 0.4f);
    a.ManualUpdate(0.1f);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_NEAR(leg->LocalPosition().x, -5, 1e-3f);  // a quarter of the way
    a.ManualUpdate(0.3f);
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_FLOAT_EQ(leg->LocalPosition().x, 10);
    a.Play("Left");
    a.ManualUpdate(0);
    EXPECT_FLOAT_EQ(leg->LocalPosition().x, -10);
}

// A masked upper layer overrides only its paths, by its weight; at weight 0 the base shows again, and
// values nothing animates return to the pose they had at bind time.
TEST_F(AnimatorTest, LayerOverridesPartOfTheBody) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Dig", AnimatorParameterType::Bool);
    auto walk = std::make_shared<AnimationClip>("walk");
    walk->AddPositionKey("Hips/ArmR", 0, {1, 0, 0}).AddPositionKey("Leg", 0, {1, 1, 1});
    walk->SetLength(1);
    auto dig = std::make_shared<AnimationClip>("dig");
    dig->AddPositionKey("Hips/ArmR", 0, {9, 0, 0}).AddPositionKey("Leg", 0, {9, 9, 9});  // Leg is masked out
    dig->SetLength(1);
    c->AddLayer("Base").AddState("Walk", walk);
    AnimatorLayer& arms = c->AddLayer("Arms");
    arms.mask = {"Hips/ArmR"};
    const int none = arms.AddState("Empty", std::make_shared<AnimationClip>("empty"));
    const int swing = arms.AddState("Dig", dig);
    arms.AddTransition(none, swing, 0).When("Dig", ConditionMode::If);
    arms.AddTransition(swing, none, 0).When("Dig", ConditionMode::IfNot);
    Animator& a = Play(c);
    EXPECT_EQ(a.GetLayerIndex("Arms"), 1);

    a.ManualUpdate(kStep);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 1);
    a.SetBool("Dig", true);
    a.ManualUpdate(kStep);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 9);
    EXPECT_EQ(leg->LocalPosition(), (Vector3{1, 1, 1}));
    a.SetLayerWeight(1, 0.5f);
    a.ManualUpdate(kStep);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 5);
    a.SetLayerWeight(0, 0);  // the base layer stays at 1
    EXPECT_FLOAT_EQ(a.GetLayerWeight(0), 1);
    a.SetBool("Dig", false);
    a.ManualUpdate(kStep);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 1);
}

// A 1D blend by a float: between thresholds the poses mix, outside them the end clip holds.
TEST_F(AnimatorTest, BlendStateMixesByItsParameter) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("MoveSpeed", AnimatorParameterType::Float);
    auto idle = std::make_shared<AnimationClip>("idle");
    idle->AddPositionKey("Leg", 0, {0, 0, 0});
    idle->SetLength(2);
    auto run = std::make_shared<AnimationClip>("run");
    run->AddPositionKey("Leg", 0, {4, 0, 0});
    run->SetLength(1);
    c->AddLayer("Base").AddBlendState("Move", "MoveSpeed", {{run, 1.0f}, {idle, 0.0f}});
    Animator& a = Play(c);
    for (auto [speed, x, length] :
         {std::tuple{-1.0f, 0.0f, 2.0f}, {0.25f, 1.0f, 1.75f}, {0.5f, 2.0f, 1.5f}, {3.0f, 4.0f, 1.0f}}) {
        a.SetFloat("MoveSpeed", speed);
        a.ManualUpdate(0);
        EXPECT_FLOAT_EQ(leg->LocalPosition().x, x) << speed;
        EXPECT_FLOAT_EQ(a.CurrentStateLength(0), length) << speed;
    }
}

struct Footsteps final : Behaviour, AnimationEventReceiver {
    Footsteps() {
        RegisterAnimationEvent("PlayFootstep", [this](const AnimationEvent& e) { times.push_back(e.time); });
    }
    std::vector<float> times;
};

// Clip events call the named handler of the behaviours on the animator's object, once per pass, across
// loop wraps; names nobody handles and disabled receivers are skipped; a hitch fires a bounded number.
TEST_F(AnimatorTest, EventsCallNamedHandlersOnTheAnimatorsObject) {
    auto walk = Slide("walk", "Leg", 1);
    walk->AddEvent(0.0f, "PlayFootstep").AddEvent(0.5f, "PlayFootstep").AddEvent(0.7f, "NobodyListens");
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Walk", walk);
    auto& steps = root->AddComponent<Footsteps>();
    auto& childSteps = leg->GetGameObject().AddComponent<Footsteps>();  // not on the animator's object
    Animator& a = Play(c);

    a.ManualUpdate(0.25f);
    EXPECT_EQ(steps.times, (std::vector<float>{0.0f}));
    a.ManualUpdate(0.5f);  // 0.25 -> 0.75
    EXPECT_EQ(steps.times, (std::vector<float>{0.0f, 0.5f}));
    a.ManualUpdate(0.5f);  // 0.75 -> 1.25: wraps through 0
    EXPECT_EQ(steps.times, (std::vector<float>{0.0f, 0.5f, 0.0f}));
    EXPECT_TRUE(childSteps.times.empty());

    steps.SetEnabled(false);
    a.ManualUpdate(1.0f);
    EXPECT_EQ(steps.times.size(), 3u);
    steps.SetEnabled(true);
    steps.times.clear();
    a.ManualUpdate(1000.0f);
    EXPECT_LE(steps.times.size(), 10u);
    EXPECT_GE(steps.times.size(), 2u);
}

// Material tracks write the renderer's overrides, never its shared material.
TEST_F(AnimatorTest, MaterialTracksWriteOverrides) {
    GameObject& body = GameObject::Create("Body", &root->GetTransform());
    body.AddComponent<MeshFilter>().SetSharedMesh(Mesh::Shared(PrimitiveType::Cube));
    auto material = std::make_shared<RenderMaterial>(RenderShader::Find("Standard"));
    auto& renderer = body.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(material);
    auto glow = std::make_shared<AnimationClip>("glow");
    glow->AddMaterialColorKey("Body", "_EmissionColor", 0, Color::Clear())
        .AddMaterialColorKey("Body", "_EmissionColor", 1, Color::Red());
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Glow", glow);
    Animator& a = Play(c);
    a.ManualUpdate(0.5f);
    EXPECT_NEAR(renderer.Overrides().GetColor("_EmissionColor").r, 0.5f, 1e-4f);
    EXPECT_EQ(material->GetColor("_EmissionColor"), Color::Clear());
}

// A disabled animator is advanced only by hand, through the interface a platform driver holds; the same
// steps give the same state.
TEST_F(AnimatorTest, ManualStepsDriveADisabledAnimatorDeterministically) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Slide", Slide("s", "Leg", 10));
    Animator& a = Play(c);
    a.SetEnabled(false);
    rt.RunFrames(30, kStep);
    EXPECT_EQ(leg->LocalPosition(), (Vector3{0, 5, 0}));  // not advanced by frames
    IAnimationController& driven = a;
    driven.ManualUpdate(0.3f);
    EXPECT_NEAR(leg->LocalPosition().x, 3.0f, 1e-4f);

    GameObject& twin = GameObject::Create("Twin");
    GameObject::Create("Leg", &twin.GetTransform());
    Animator& b = twin.AddComponent<Animator>();
    b.SetController(c);
    b.SetEnabled(false);
    b.ManualUpdate(0.3f);
    EXPECT_EQ(a.StateHash(), b.StateHash());
    b.ManualUpdate(0.01f);
    EXPECT_NE(a.StateHash(), b.StateHash());
}

// A controller that grows after it was set (more parameters, layers, states) is taken up at the next step;
// what was set stays set.
TEST_F(AnimatorTest, AControllerThatGrowsAfterItWasSetIsTakenUp) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Speed", AnimatorParameterType::Float);
    c->AddLayer("Base").AddState("Idle", Slide("i", "Leg", 1));
    Animator& a = Play(c);
    a.SetFloat("Speed", 2);
    c->AddParameter("Dig", AnimatorParameterType::Bool);
    const int run = c->Layers()[0].AddState("Run", Slide("r", "Hips/ArmR", -6));
    AnimatorLayer& arms = c->AddLayer("Arms");
    arms.AddState("Swing", Slide("s", "Hips/ArmR", 2));
    a.Play("Swing");  // a layer the animator has not seen yet
    a.ManualUpdate(0.5f);
    EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2);
    a.SetBool("Dig", true);
    EXPECT_TRUE(a.GetBool("Dig"));
    EXPECT_EQ(a.LayerCount(), 2);
    a.Play("Run", 0);
    a.ManualUpdate(0.25f);
    EXPECT_TRUE(a.GetCurrentStateInfo(0).IsName("Run"));
    EXPECT_NEAR(arm->LocalPosition().x, 1.5f, 1e-4f);  // the arm layer's swing (0.75 of 2) wins over the run
    (void)run;
}

// A builder that adds the animator before the children its tracks name still binds them at wake-up.
TEST_F(AnimatorTest, BindsChildrenAddedAfterItInATemplate) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Slide", Slide("s", "Late", 4));
    TemplateRegistry::Register("Late", [c](GameObject& r) {
        r.AddComponent<Animator>().SetController(c);
        GameObject::Create("Late", &r.GetTransform());
    });
    GameObject& made = Instantiate(*TemplateRegistry::Find("Late"));
    made.GetComponent<Animator>()->ManualUpdate(0.5f);
    EXPECT_FLOAT_EQ(made.GetTransform().Find("Late")->LocalPosition().x, 2.0f);
    TemplateRegistry::Remove("Late");
}

}  // namespace
