// Gradients, per-renderer overrides, light lookup and world-space labels.
#include "RenderTestSupport.h"

using namespace Engine;
using RenderTest::AddCamera;
using RenderTest::AddCube;
using RenderTest::MakeMaterial;

namespace {

TEST(GradientTest, EvaluatesColourAndAlphaKeysSeparately) {
    Gradient g;
    g.SetKeys({{Color::Green(), 1.0f}, {Color::Red(), 0.0f}, {Color::Yellow(), 0.5f}}, {{1, 0}, {0, 2.0f}});
    struct Case {
        float t;
        Color expected;
    };
    const Color y = Color::Yellow();
    for (const Case& c : std::vector<Case>{
             {-1, Color::Red()},
             {0.25f, Color::Lerp(Color::Red(), y, 0.5f)},
             {0.75f, Color::Lerp(y, Color::Green(), 0.5f)},
             {std::numeric_limits<float>::quiet_NaN(), Color::Red()},
         }) {
        Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
    }
    // The alpha key at 2 was clamped to 1.
    EXPECT_NEAR(g.Evaluate(0.5f).a, 0.5f, 1e-5f);
    g.SetMode(GradientMode::Fixed);  // the first key at or after t
    EXPECT_EQ(g.Evaluate(0.3f), (Color{y.r, y.g, y.b, 0}));
    EXPECT_EQ(Gradient().Evaluate(0.4f), Color::White());
    EXPECT_EQ(Gradient::Of({Color::Blue()}).Evaluate(0.9f), Color::Blue());
}

// Overrides ride on the renderer's draws without touching the shared material; an empty block ends them.
TEST(MaterialOverridesTest, DrawsCarryTheRenderersOverrides) {
    Runtime rt;
    AddCamera();
    auto material = MakeMaterial();
    MeshRenderer& a = AddCube("a", {0, 0, 10});
    MeshRenderer& b = AddCube("b", {1, 0, 10});
    a.SetSharedMaterial(material);
    b.SetSharedMaterial(material);

    MaterialOverrides block;
    a.GetOverrides(block);
    EXPECT_TRUE(block.IsEmpty());
    block.SetColor("_EmissionColor", Color::Red());
    block.SetColor("_EmissionColor", {0.5f, 0, 0, 1});  // replaces
    block.SetFloat("_Glow", 2);
    a.SetOverrides(block);
    block.Clear();  // a copy went in

    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    ASSERT_EQ(frame.views[0].items.size(), 2u);
    const DrawItem& da = frame.views[0].items[0];
    ASSERT_NE(da.overrides, nullptr);
    EXPECT_EQ(da.overrides->GetColor("_EmissionColor"), (Color{0.5f, 0, 0, 1}));
    float glow = 0;
    EXPECT_TRUE(da.overrides->TryGetFloat(RenderShader::PropertyToID("_Glow"), glow));
    EXPECT_FLOAT_EQ(glow, 2);
    EXPECT_EQ(frame.views[0].items[1].overrides, nullptr);
    EXPECT_EQ(material->GetColor("_EmissionColor"), Color::Clear());
    EXPECT_EQ(da.material, material.get());

    a.SetOverrides(MaterialOverrides{});
    RenderWorld::Current().Collect(frame);
    EXPECT_EQ(frame.views[0].items[0].overrides, nullptr);
}

// An outline marks the solid models under it, not baked strips (lines, particles) beside them.
TEST(OutlineTest, BakedRenderersUnderAnOutlineAreNotOutlined) {
    Runtime rt;
    AddCamera();
    MeshRenderer& item = AddCube("item", {0, 0, 10});
    item.GetGameObject().AddComponent<Outline>();
    GameObject& spark = GameObject::Create("spark", &item.GetTransform());
    auto& line = spark.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 10}, {1, 1, 10}});
    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    ASSERT_EQ(frame.views[0].items.size(), 2u);
    EXPECT_NE(frame.views[0].items[0].outline, nullptr);
    EXPECT_EQ(frame.views[0].items[1].outline, nullptr);
}

// The first enabled light of a type on an active object, in enable order.
TEST(LightLookupTest, FindsTheFirstEnabledLightOfItsType) {
    Runtime rt;
    EXPECT_EQ(RenderSettings::Sun(), nullptr);
    Light& spot = GameObject::Create("spot").AddComponent<Light>();
    spot.SetType(LightType::Spot);
    Light& sun = GameObject::Create("sun").AddComponent<Light>();
    Light& moon = GameObject::Create("moon").AddComponent<Light>();
    EXPECT_EQ(RenderSettings::Sun(), &sun);
    EXPECT_EQ(Light::FindFirst(LightType::Spot), &spot);
    sun.GetGameObject().SetActive(false);
    EXPECT_EQ(RenderSettings::Sun(), &moon);
    sun.GetGameObject().SetActive(true);  // re-enabled: now after the moon
    EXPECT_EQ(RenderSettings::Sun(), &moon);
    RenderSettings::SetAmbientLight(Color::Blue());
    EXPECT_EQ(RenderSettings::AmbientLight(), Color::Blue());
}

// Labels are listed while enabled with text, and their pixel height follows the world height over the
// distance; behind the camera it is 0.
TEST(WorldTextTest, ListedWhileEnabledAndSizedByDistance) {
    Runtime rt;
    Camera& cam = AddCamera();
    cam.SetFieldOfView(90);
    RenderWorld::Current().SetScreenSize(800, 600);
    WorldText& near = GameObject::Create("near").AddComponent<WorldText>();
    near.GetTransform().SetPosition({0, 0, 5});
    near.SetSize(1);
    near.SetText("100");
    WorldText& far = GameObject::Create("far").AddComponent<WorldText>();
    far.GetTransform().SetPosition({0, 0, 10});
    far.SetSize(1);
    far.SetText("50");
    WorldText& empty = GameObject::Create("empty").AddComponent<WorldText>();
    (void)empty;
    WorldText& behind = GameObject::Create("behind").AddComponent<WorldText>();
    behind.GetTransform().SetPosition({0, 0, -5});
    behind.SetText("x");

    // 90 degrees: the view is 2 * distance tall, so one unit at 5 is 600 / 10 pixels.
    EXPECT_NEAR(near.PixelHeight(cam), 60, 1e-3f);
    EXPECT_NEAR(far.PixelHeight(cam), 30, 1e-3f);
    EXPECT_FLOAT_EQ(behind.PixelHeight(cam), 0);

    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    EXPECT_EQ(frame.texts, (std::vector<const WorldText*>{&near, &far, &behind}));
    far.SetEnabled(false);
    RenderWorld::Current().Collect(frame);
    EXPECT_EQ(frame.texts, (std::vector<const WorldText*>{&near, &behind}));
}

}  // namespace
