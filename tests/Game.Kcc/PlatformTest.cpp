// The platform drivers: a tween sequence or an animation controller stepped in the physics step, and the
// characters riding them.
#include <cmath>

#include <Engine/Animation/Animator.h>
#include <Ketterbol/AnimationSequencer/AnimationSequence.h>
#include <Ketterbol/Kcc/KccMover.h>

#include <Game/Kcc/KccPlatformAnimationSequence.h>
#include <Game/Kcc/KccPlatformAnimator.h>

#include "ControllerFixture.h"

namespace KccControllerTest {
namespace {

using Game::Kcc::KccPlatformAnimationSequence;
using Game::Kcc::KccPlatformAnimator;
using Ketterbol::AnimationSequencer::AnimationSequence;
using Ketterbol::Kcc::KccMover;

// Lifts its object at 1 unit per second of animation time. Its own frame update would advance it too, which
// is why the driver turns it off.
class Lift final : public Engine::Behaviour, public Game::Kcc::IAnimationController {
public:
    float time = 0;
    Vector3 origin;

    void Awake() override { origin = GetTransform().Position(); }
    void ManualUpdate(float deltaTime) override {
        time += deltaTime;
        GetTransform().SetPosition(origin + Vector3(0, time, 0));
    }

protected:
    void Update() override { ManualUpdate(Engine::Time::DeltaTime()); }
};

class Platforms : public ControllerScene {
protected:
    // A kinematic 6 × 1 × 6 box with a mover, its top at y = 0.
    Engine::GameObject& Platform() {
        Engine::GameObject& go = Engine::GameObject::Create("platform");
        go.SetActive(false);  // woken once all its parts are there
        go.GetTransform().SetPosition({0, -0.5f, 0});
        go.AddComponent<Engine::BoxCollider>().SetSize({6, 1, 6});
        auto& body = go.AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        go.AddComponent<KccMover>().Rigidbody = &body;
        return go;
    }
    // Moves the platform 4 units along +x over 2 s, then back, for ever, advanced only by hand.
    Engine::GameObject& SequencePlatform() {
        Engine::GameObject& go = Platform();
        go.AddComponent<AnimationSequence>().LoadFromJson({{"_updateType", "Manual"},
                                                           {"_loopCount", -1},
                                                           {"_loopType", "Yoyo"},
                                                           {"_steps",
                                                            {{{"type", "AnimationSequenceStepTransformMove"},
                                                              {"_value", {{"x", 4}, {"y", 0}, {"z", 0}}},
                                                              {"_duration", 2},
                                                              {"_relative", true}}}}});
        go.AddComponent<KccPlatformAnimationSequence>();
        go.SetActive(true);
        return go;
    }
};

TEST_F(Platforms, ASequencePlatformFollowsItsAnimationTimeAndCarriesItsRider) {
    Engine::GameObject& go = SequencePlatform();
    auto& mover = *go.GetComponent<KccMover>();
    auto& driver = *go.GetComponent<KccPlatformAnimationSequence>();
    Character c = Stand({1, 0, 0});
    const Engine::Sequence sequence = driver.AnimationSequence()->Sequence();
    Step(10);  // the rider, put down on a moving platform, settles into its motion
    const Vector3 offset = c.Position() - mover.TransientPosition();
    for (int i = 0; i < 150; ++i) {  // across the turn at 2 s
        const float before = sequence.Elapsed();
        Step();
        ASSERT_NEAR(sequence.Elapsed() - before, kDt, 1e-5f) << i;  // stepped once, by the physics step
        const float t = sequence.Elapsed();
        const float expected = 4 * (t <= 2 ? t / 2 : 2 - t / 2);
        ASSERT_NEAR(mover.TransientPosition().x, expected, 1e-3f) << i;
        ASSERT_TRUE(c.motor->GroundingStatus.IsStableOnGround) << i;
        ASSERT_LT((c.Position() - mover.TransientPosition() - offset).Magnitude(), 1e-4f) << i;
    }
    EXPECT_EQ(c.motor->AttachedRigidbody(), mover.Rigidbody.Get());
    EXPECT_EQ(c.Current(), State::Ground);
}

TEST_F(Platforms, SamplingTheGoalLeavesTheTransformAlone) {
    Engine::GameObject& go = SequencePlatform();
    auto& driver = *go.GetComponent<KccPlatformAnimationSequence>();
    Step(5);
    const Vector3 at = go.GetTransform().Position();
    Vector3 goal;
    Quaternion rotation;
    driver.UpdateMovement(goal, rotation, 0);
    EXPECT_EQ(goal, at);
    EXPECT_EQ(go.GetTransform().Position(), at);
    // Half a second further along the animation than the last step's pose.
    driver.UpdateMovement(goal, rotation, 0.5f);
    EXPECT_NEAR(goal.x, go.GetComponent<KccMover>()->TransientPosition().x + 1, 1e-4f);
    EXPECT_EQ(go.GetTransform().Position(), at);
}

TEST_F(Platforms, AnAnimatorPlatformLiftsItsRider) {
    Engine::GameObject& go = Platform();
    auto& lift = go.AddComponent<Lift>();
    auto& driver = go.AddComponent<KccPlatformAnimator>();
    go.SetActive(true);
    EXPECT_EQ(driver.Animator(), &lift);
    EXPECT_FALSE(lift.Enabled());  // advanced only through the driver
    auto& mover = *go.GetComponent<KccMover>();
    Character c = Stand();
    for (int i = 0; i < 100; ++i) {
        Step();
        ASSERT_NEAR(mover.TransientPosition().y, -0.5f + lift.time, 1e-4f) << i;
        const float gap = c.Position().y - (mover.TransientPosition().y + 0.5f);
        ASSERT_NEAR(gap, 0.01f, 1e-3f) << i;
        ASSERT_EQ(c.Current(), State::Ground) << i;
    }
    EXPECT_NEAR(lift.time, 103 * kDt, 2 * kDt);  // one animation step per physics step
    // Switched off, the mover leaves the simulation and the platform stops.
    driver.SetMoverEnabled(false);
    const float stopped = lift.time;
    Step(10);
    EXPECT_EQ(lift.time, stopped);
}

// The engine's animator serves the driver: a clip lifting the platform 2 units over 2 s, stepped once
// per physics step, carries its rider.
TEST_F(Platforms, TheEngineAnimatorDrivesAPlatform) {
    auto clip = std::make_shared<Engine::AnimationClip>("Lift");
    clip->AddPositionKey("", 0, {0, -0.5f, 0}).AddPositionKey("", 2, {0, 1.5f, 0});
    clip->SetLoop(false);
    auto controller = std::make_shared<Engine::AnimatorController>();
    controller->AddLayer("Base").AddState("Lift", clip);
    Engine::GameObject& go = Platform();
    auto& animator = go.AddComponent<Engine::Animator>();
    animator.SetController(controller);
    auto& driver = go.AddComponent<KccPlatformAnimator>();
    go.SetActive(true);
    EXPECT_EQ(driver.Animator(), &animator);
    EXPECT_FALSE(animator.Enabled());
    auto& mover = *go.GetComponent<KccMover>();
    Character c = Stand();
    Step(50);
    const float t = animator.GetCurrentStateInfo(0).normalizedTime * 2;
    EXPECT_NEAR(t, 50 * kDt, 3 * kDt);
    EXPECT_NEAR(mover.TransientPosition().y, -0.5f + t, 1e-3f);
    EXPECT_NEAR(c.Position().y - (mover.TransientPosition().y + 0.5f), 0.01f, 1e-3f);
    EXPECT_EQ(c.Current(), State::Ground);
    Step(100);  // past the end: it holds
    EXPECT_NEAR(mover.TransientPosition().y, 1.5f, 1e-3f);
}

}  // namespace
}  // namespace KccControllerTest
