#include "RenderTestSupport.h"

using namespace Engine;

namespace {

// Offsets of a camera over frames after impulses at frame 0.
std::vector<Vector3> ShakeTrace(std::initializer_list<float> strengths, int frames) {
    Runtime rt;
    Camera& cam = RenderTest::AddCamera();
    auto& source = GameObject::Create("source").AddComponent<CameraShake>();
    rt.Frame(0.01);
    for (float s : strengths) source.Impulse(s);
    std::vector<Vector3> out;
    for (int i = 0; i < frames; ++i) {
        rt.Frame(1.0 / 60.0);
        out.push_back(cam.ViewPosition() - cam.GetTransform().Position());
    }
    return out;
}

float Peak(const std::vector<Vector3>& trace) {
    float peak = 0;
    for (const Vector3& v : trace) peak = std::max(peak, v.Magnitude());
    return peak;
}

TEST(CameraShake, ImpulsesShakeWithinTheirStrengthAndDieOut) {
    auto one = ShakeTrace({0.3f}, 30);  // 0.5 s: past the 0.3 s duration
    const float bound = 0.3f * 0.5f * std::sqrt(2.0f + 0.0625f);
    EXPECT_GT(Peak(one), 0.2f * bound);
    EXPECT_LE(Peak(one), bound + 1e-5f);
    for (std::size_t i = 18; i < one.size(); ++i) EXPECT_EQ(one[i], Vector3::Zero()) << "frame " << i;

    // Same inputs, same shake: nothing depends on a clock or on the shared random generator.
    EXPECT_EQ(ShakeTrace({0.3f}, 30), one);
    // Impulses add up.
    EXPECT_LE(Peak(ShakeTrace({0.3f, 0.3f, 0.3f}, 30)), 3.0f * bound + 1e-5f);
    EXPECT_GT(Peak(ShakeTrace({0.3f, 0.3f, 0.3f}, 30)), Peak(one));
    // No strength, no shake.
    EXPECT_EQ(Peak(ShakeTrace({0.0f, -1.0f, std::nanf("")}, 10)), 0.0f);
}

TEST(CameraShake, RunsInUnscaledTimeAndRespectsTheCameraGain) {
    Runtime rt;
    Camera& cam = RenderTest::AddCamera();
    Camera& steady = RenderTest::AddCamera("steady");
    steady.SetShakeGain(0.0f);
    auto& source = GameObject::Create("source").AddComponent<CameraShake>();
    Time::SetTimeScale(0.0f);  // the settings page holds the game still
    source.Impulse(1.0f);
    rt.Frame(0.05);
    EXPECT_NE(cam.ShakeOffset(), Vector3::Zero());
    EXPECT_EQ(steady.ShakeOffset(), Vector3::Zero());
    // The drawn view and the screen conversions use the shaken position.
    EXPECT_EQ(cam.WorldToCameraMatrix().MultiplyPoint3x4(cam.ViewPosition()), Vector3::Zero());
    rt.Frame(0.3);
    EXPECT_EQ(RenderWorld::Current().RunningImpulses(), 0u);
    EXPECT_EQ(cam.ShakeOffset(), Vector3::Zero());
}

}  // namespace
