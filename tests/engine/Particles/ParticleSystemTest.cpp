#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Particles/ParticleSystem.h>
#include <Engine/Render/Render.h>

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

ParticleSettings BurstOf(int count, float life = 1.0f) {
    ParticleSettings s;
    s.duration = life;
    s.bursts = {{0.0f, count}};
    s.startLifetime = life;
    s.maxParticles = count;
    return s;
}

class ParticleTest : public testing::Test {
protected:
    ParticleSystem& Make(ParticleSettings s, Vector3 at = {}) {
        GameObject& go = GameObject::Create("Fx");
        go.GetTransform().SetPosition(at);
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.SetSettings(std::move(s));
        return ps;
    }
    Runtime rt;
};

// A burst comes out on play, lives its lifetime, and the stop action runs once the last one is gone.
TEST_F(ParticleTest, BurstLivesItsLifetimeThenTheStopActionRuns) {
    for (auto action : {ParticleStopAction::None, ParticleStopAction::Disable, ParticleStopAction::Destroy}) {
        auto s = BurstOf(20, 0.5f);
        s.stopAction = action;
        GameObject& go = GameObject::Create("Fx");
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.SetSettings(s);
        ps.Play();
        EXPECT_EQ(ps.ParticleCount(), 20);
        Ref<GameObject> ref(go);
        rt.RunFrames(20, kStep);  // a third of a second
        ASSERT_TRUE(ref);
        EXPECT_EQ(ps.ParticleCount(), 20);
        rt.RunFrames(20, kStep);
        switch (action) {
            case ParticleStopAction::None:
                EXPECT_FALSE(ps.IsAlive());
                EXPECT_TRUE(go.ActiveSelf());
                break;
            case ParticleStopAction::Disable:
                EXPECT_FALSE(go.ActiveSelf());
                break;
            case ParticleStopAction::Destroy:
                EXPECT_FALSE(ref);
                break;
        }
    }
}

// The same seed gives the same particles; the run's seed moves them; the shared generator is not drawn from.
TEST_F(ParticleTest, SeededAndLeavesTheSharedGeneratorAlone) {
    auto s = BurstOf(30);
    s.startSpeed = {1, 6};
    s.gravity = 1;
    s.playOnEnable = false;
    ParticleSystem& a = Make(s);
    ParticleSystem& b = Make(s);
    a.SetSeed(7);
    b.SetSeed(7);
    const RandomState before = Random::GetState();
    a.Play();
    b.Play();
    a.Simulate(0.3f);
    b.Simulate(0.3f);
    EXPECT_EQ(a.StateHash(), b.StateHash());
    EXPECT_EQ(Random::GetState(), before);
    b.SetSeed(8);
    b.Play();
    b.Simulate(0.3f);
    EXPECT_NE(a.StateHash(), b.StateHash());
}

// Two runs with the same seed and no fixed seeds repeat exactly.
TEST(ParticleRunTest, UnseededSystemsRepeatAcrossRuns) {
    const auto run = [](int seed) {
        Runtime rt;
        Random::InitState(seed);
        GameObject& go = GameObject::Create("Fx");
        auto& ps = go.AddComponent<ParticleSystem>();
        ParticleSettings s;
        s.loop = true;
        s.rate = 50;
        s.startSpeed = {0, 3};
        ps.SetSettings(s);
        ps.Play();
        rt.RunFrames(40, kStep);
        return ps.StateHash();
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

// A looping emitter settles at rate x lifetime, never past its capacity, without growing its storage.
TEST_F(ParticleTest, LoopSettlesAtRateTimesLifetimeWithinCapacity) {
    ParticleSettings s;
    s.loop = true;
    s.duration = 0.5f;
    s.rate = 40;
    s.startLifetime = 1.0f;
    s.maxParticles = 100;
    ParticleSystem& ps = Make(s);
    const Particle* storage = ps.Particles();
    rt.RunFrames(180, kStep);
    EXPECT_NEAR(ps.ParticleCount(), 40, 2);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_EQ(ps.Particles(), storage);
    s.rate = 1000;
    s.maxParticles = 30;
    ps.SetSettings(s);
    rt.RunFrames(30, kStep);
    EXPECT_EQ(ps.ParticleCount(), 30);
    ps.Stop();
    rt.RunFrames(70, kStep);
    EXPECT_FALSE(ps.IsAlive());
}

// Motion: speed out of the shape, gravity down, drag slowing; size and colour follow their curves.
TEST_F(ParticleTest, GravitySizeAndColourOverLife) {
    auto s = BurstOf(1, 2.0f);
    s.shape = ParticleShape::Cone;
    s.coneAngle = 0;
    s.radius = 0;
    s.startSpeed = 10;
    s.gravity = 1;
    s.startSize = 1;
    s.sizeOverLifeEnd = 0;
    s.startColor = s.startColor2 = Color::Red();
    s.colorOverLife = Gradient::Of({Color::White(), Color::Black()});
    ParticleSystem& ps = Make(s, {0, 1, 0});
    ps.SetSeed(1);
    ps.Play();
    ps.Simulate(1.0f);
    const Particle& p = ps.Particles()[0];
    EXPECT_NEAR(p.velocity.y, 10 - 9.81f, 1e-3f);
    EXPECT_NEAR(p.position.y, 1 + 10 - 9.81f, 0.2f);  // stepped in one go: semi-implicit
    EXPECT_NEAR(ps.SizeOf(p), 0.5f, 1e-5f);
    EXPECT_NEAR(ps.ColorOf(p).r, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ps.ColorOf(p).g, 0.0f);
}

// Time scale 0 holds a scaled effect; an unscaled one plays on.
TEST_F(ParticleTest, ScaledAndUnscaledTime) {
    auto scaled = BurstOf(5, 0.5f);
    auto unscaled = scaled;
    unscaled.unscaledTime = true;
    ParticleSystem& a = Make(scaled);
    ParticleSystem& b = Make(unscaled);
    Time::SetTimeScale(0);
    rt.RunFrames(60, kStep);
    EXPECT_EQ(a.ParticleCount(), 5);
    EXPECT_EQ(b.ParticleCount(), 0);
}

// Drawn through the render walk as camera-facing quads, with a blended default material.
TEST_F(ParticleTest, DrawnAsCameraFacingQuads) {
    GameObject& camObj = GameObject::Create("Cam");
    camObj.AddComponent<Camera>();
    camObj.GetTransform().SetPosition({0, 0, -10});
    auto s = BurstOf(3);
    s.startSpeed = 0;
    s.radius = 0;
    ParticleSystem& ps = Make(s);
    rt.Frame(kStep);
    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    ASSERT_EQ(frame.views.size(), 1u);
    ASSERT_EQ(frame.views[0].items.size(), 1u);
    const DrawItem& item = frame.views[0].items[0];
    EXPECT_EQ(item.renderer, &ps);
    EXPECT_TRUE(item.transparent);
    ASSERT_EQ(item.mesh->Vertices().size(), 21u);  // a centre and six rim points each
    const auto& v = item.mesh->Vertices();
    // The disc lies across the view: every point at the particle's depth, the rim its size away and clear.
    for (const Vector3& p : v) EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(item.mesh->Colors()[0].a, 1.0f);
    EXPECT_FLOAT_EQ(item.mesh->Colors()[1].a, 0.0f);
}

}  // namespace
