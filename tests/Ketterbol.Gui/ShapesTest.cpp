/*
 * Checks the mesh that GuiOutline builds and the material values that the two rounded-corner
 * components hand to their shaders. Outline tests size a rectangle, add the component, call
 * Rebuild and then read the vertices. Corner tests need an Image on the object before the
 * component is added, since enabling looks for a graphic and a shader; after that, a change of
 * size reaches the material without a rebuild. Expected numbers are worked out by hand from the
 * rectangle, the outline width and the radius.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Log.h>
#include <Engine/Math/Mathf.h>
#include <Ketterbol/Gui/GuiOutline.h>
#include <Ketterbol/Gui/GuiRoundedCorners.h>

#include "../engine/Ui/UiFixture.h"

namespace {

using namespace Engine;
using Ketterbol::Gui::GuiOutline;
using Ketterbol::Gui::GuiRoundedCorners;
using Ketterbol::Gui::GuiRoundedCornersIndependent;
using Ketterbol::Gui::GuiRoundedCornersUniform;
namespace GuiShaders = Ketterbol::Gui::GuiShaders;

constexpr float kPi = Mathf::PI;

struct ShapesTest : UiTests::UiTest {
    // A w x h rectangle with the given pivot, in the middle of the canvas.
    RectTransform& Rect(float w, float h, Vector2 pivot = {0.5f, 0.5f}) {
        RectTransform& r = RectTransform::Create("Shape", CanvasRect());
        r.SetPivot(pivot);
        r.SetSizeDelta({w, h});
        return r;
    }
};

// Counts triangles whose cross product, twice the signed area in x and y, is exactly zero, as when
// two corners share a position. The bound t + 2 < size also copes with an empty index list, where
// size - 2 would wrap around.
int ZeroAreaTriangles(const VertexHelper& vh) {
    int count = 0;
    const auto& v = vh.Vertices();
    const auto& i = vh.Indices();
    for (size_t t = 0; t + 2 < i.size(); t += 3) {
        const Vector3 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) == 0.0f) ++count;
    }
    return count;
}

TEST_F(ShapesTest, OutlineMeshes) {
    // The probed vertex pins down order as well as position. In the plain square, vertex 1 is the
    // outer bottom-left corner, 10 outside (-50, -25), and vertex 2 is the inner top-left corner.
    // Its u is 70 / 380, because the outer left side is 50 + 2 x 10 long.
    const struct {
        const char* name;
        float w, h;
        Vector2 pivot;
        nlohmann::json fields;
        // A ring has 4 points when square, or 4 x (segments + 1) when rounded, plus a closing copy
        // of the first. Each point has 2 vertices, or 3 when filled. With 2 segments that is 13
        // points, so 26 vertices and 12 x 2 = 24 triangles. Filling gives 39 vertices and 12 x 4 =
        // 48 triangles, of which one per step, 12 in all, is flat.
        int verts, tris, flat;
        int probe;         // a vertex to look at
        Vector3 position;  // its position
        float u;           // its texture u
    } rows[] = {
        // Square: ring length on the outer edge, 2 x (70 + 120) = 380.
        {"square", 100, 50, {0.5f, 0.5f}, {{"_width", 10}}, 10, 8, 0, 1, {-60, -35, 0}, 0},
        {"square, top-left corner",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}},
         10,
         8,
         0,
         2,
         {-50, 25, 0},
         70.0f / 380},
        {"square filled",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}, {"_fillCenter", true}},
         15,
         16,
         4,
         2,
         {0, 0, 0},
         0},
        // Pivot at the bottom-left: every corner is at or right of the pivot, yet the bottom-left
        // outer vertex still points away from the rectangle.
        {"square, corner pivot", 100, 50, {0, 0}, {{"_width", 10}}, 10, 8, 0, 1, {-10, -10, 0}, 0},
        {"square, corner pivot, far corner",
         100,
         50,
         {0, 0},
         {{"_width", 10}},
         10,
         8,
         0,
         5,
         {110, 60, 0},
         190.0f / 380},
        {"square closing copy", 100, 50, {0.5f, 0.5f}, {{"_width", 10}}, 10, 8, 0, 9, {-60, -35, 0}, 1},
        {"one segment",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}, {"_cornerRadius", 10}, {"_cornerSegments", 1}},
         18,
         16,
         0,
         0,
         {-40, -25, 0},
         0},
        // Radius 40 on a 50-high rectangle is held to 25: corner 0 starts at the bottom edge, x + r.
        {"radius held to half the short side",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}, {"_cornerRadius", 40}, {"_cornerSegments", 4}},
         42,
         40,
         0,
         0,
         {-25, -25, 0},
         0},
        // Bias 0: arcs on the inner edge. r = 10, P = 2 x 30 + 2 x 80 + 2 pi 10.
        {"bias 0",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}, {"_cornerRadius", 10}, {"_cornerSegments", 2}, {"_mappingBias", 0}},
         26,
         24,
         0,
         2,
         {-40 - 10 * std::cos(kPi / 4), -15 - 10 * std::sin(kPi / 4), 0},
         (2 * kPi * 10 / 4) / 2 / (220 + 20 * kPi)},
        {"rounded filled",
         100,
         50,
         {0.5f, 0.5f},
         {{"_width", 10}, {"_cornerRadius", 10}, {"_cornerSegments", 2}, {"_fillCenter", true}},
         39,
         48,
         12,
         2,
         {0, 0, 0},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform& rect = Rect(row.w, row.h, row.pivot);
        GuiOutline& outline = rect.GetGameObject().AddComponent<GuiOutline>(row.fields);
        outline.Rebuild();
        const VertexHelper& mesh = outline.Mesh();
        // An assertion that stops the test, because the probe below indexes into the vertices.
        ASSERT_EQ(mesh.CurrentVertCount(), row.verts);
        EXPECT_EQ(mesh.CurrentIndexCount(), row.tris * 3);
        EXPECT_EQ(ZeroAreaTriangles(mesh), row.flat);
        const UIVertex v = mesh.GetUIVertex(row.probe);
        EXPECT_NEAR(v.position.x, row.position.x, 1e-3f);
        EXPECT_NEAR(v.position.y, row.position.y, 1e-3f);
        EXPECT_NEAR(v.uv0.x, row.u, 1e-5f);
        // Vertices come in groups of inner, outer and, when filled, centre. Only the outer one, at
        // remainder 1, has v = 1: probe 5 of an unfilled ring gives 5 % 2 = 1, while probe 2 of a
        // filled one gives 2 % 3 = 2 and so v = 0.
        EXPECT_FLOAT_EQ(v.uv0.y, row.probe % (outline.FillCenter() ? 3 : 2) == 1 ? 1.0f : 0.0f);
        DestroyImmediate(rect.GetGameObject());
    }
}

// A fraction in the whole-number field is an error, not a truncation; a failed read changes nothing.
TEST_F(ShapesTest, ShapeDesignerDataErrorsNameTheKey) {
    GuiOutline outline;
    // In the first row a valid width comes along with the bad segment count, so a reader that
    // stored fields as it went would leave the width at 4. The comparison with a fresh outline
    // after the loop catches that.
    const std::pair<nlohmann::json, const char*> bad[] = {
        {{{"_width", 4}, {"_cornerSegments", 2.5}},
         "_cornerSegments: expected a whole number, found a fraction"},
        {{{"_fillCenter", "yes"}}, "_fillCenter: expected true or false, found string"},
        {nlohmann::json::array(), "expected an object, found list"},
    };
    for (const auto& [j, message] : bad) {
        try {
            from_json(j, outline);
            ADD_FAILURE() << "no error for " << j.dump();
        } catch (const Json::FieldError& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
    EXPECT_EQ(outline.Width(), GuiOutline().Width());
    EXPECT_EQ(outline.CornerSegments(), GuiOutline().CornerSegments());
    // Numbers of the right type but out of range are not errors: 30 segments become 20 and a bias
    // of 2 becomes 1.
    from_json(nlohmann::json{{"_cornerSegments", 30}, {"_mappingBias", 2}}, outline);
    EXPECT_EQ(outline.CornerSegments(), 20) << "still held in its range";
    EXPECT_EQ(outline.MappingBias(), 1.0f);

    GuiRoundedCornersIndependent corners(nlohmann::json{{"_r", {{"y", 8}}}});
    EXPECT_EQ(corners.R(), Vector4(40, 8, 40, 40)) << "a corner left out keeps its radius";
    EXPECT_THROW(GuiRoundedCornersUniform(nlohmann::json{{"_radius", "big"}}), Json::FieldError);
}

TEST_F(ShapesTest, OutlineUvRunsAroundTheRingAndTheMeshFollowsTheRectangle) {
    RectTransform& rect = Rect(100, 50);
    GuiOutline& outline = rect.GetGameObject().AddComponent<GuiOutline>(
        nlohmann::json{{"_width", 6}, {"_cornerRadius", 12}, {"_cornerSegments", 3}});
    outline.SetColor(Color{1, 0, 0, 1});
    outline.Rebuild();
    const auto& verts = outline.Mesh().Vertices();
    // Steps over the inner vertices, which share their u order with the ring. The last vertex
    // belongs to the closing copy, so it must reach 1 and not fall back to 0; otherwise the
    // texture would run backwards over the last side.
    for (size_t i = 2; i < verts.size(); i += 2) EXPECT_GE(verts[i].uv0.x, verts[i - 2].uv0.x) << i;
    EXPECT_FLOAT_EQ(verts.back().uv0.x, 1.0f);
    EXPECT_EQ(verts[0].color.g, 0);
    EXPECT_EQ(verts[0].color.r, 255);
    // Corners holds the centres of the corner arcs, inset by the radius: 100 / 2 - 12 = 38, and
    // after the resize 200 / 2 - 12 = 88.
    EXPECT_FLOAT_EQ(outline.Corners()[2].x, 38.0f);

    rect.SetSizeDelta({200, 50});
    // The new size marks both the vertices and the material as dirty; Rebuild then brings the mesh
    // up to date.
    EXPECT_TRUE(outline.IsVerticesDirty());
    EXPECT_TRUE(outline.IsMaterialDirty());
    outline.Rebuild();
    EXPECT_FLOAT_EQ(outline.Corners()[2].x, 88.0f);
}

// An empty rectangle must give an empty mesh or a finite one, never NaN texture coordinates.
TEST_F(ShapesTest, ZeroSizeOutlines) {
    // Texture u is a distance divided by the ring length, so a length of zero would give 0 / 0.
    // With no width the whole ring is a point. With bias 0 the length is taken on the inner edge,
    // which is a point here even at width 10, so that mesh is empty too. The square with width
    // still has an outer ring of 4 x 20 = 80.
    const struct {
        const char* name;
        nlohmann::json fields;
        int verts;
    } rows[] = {
        {"square, no width", {{"_width", 0}}, 0},
        {"rounded, no width", {{"_width", 0}, {"_cornerRadius", 10}, {"_cornerSegments", 2}}, 0},
        {"rounded, inner edge mapping", {{"_width", 10}, {"_cornerSegments", 2}, {"_mappingBias", 0}}, 0},
        {"rounded with width", {{"_width", 10}, {"_cornerSegments", 2}}, 26},
        {"square with width", {{"_width", 10}}, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform& rect = Rect(0, 0);
        GuiOutline& outline = rect.GetGameObject().AddComponent<GuiOutline>(row.fields);
        outline.Rebuild();
        EXPECT_EQ(outline.Mesh().CurrentVertCount(), row.verts);
        for (const UIVertex& v : outline.Mesh().Vertices()) {
            EXPECT_TRUE(std::isfinite(v.uv0.x));
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        }
        DestroyImmediate(rect.GetGameObject());
    }
}

TEST_F(ShapesTest, OutlineTextureDefaultsToWhite) {
    GuiOutline& outline = Rect(10, 10).GetGameObject().AddComponent<GuiOutline>();
    EXPECT_EQ(outline.MainTexture(), Texture2D::WhiteTexture());
    auto texture = std::make_shared<Texture2D>(4, 4);
    outline.SetTexture(texture);
    EXPECT_EQ(outline.MainTexture(), texture);
}

TEST_F(ShapesTest, UniformCornersFeedTheShaderTheSizeAndDiameter) {
    RectTransform& rect = Rect(200, 100);
    Image& image = rect.GetGameObject().AddComponent<Image>();
    // Added after the Image, so that enabling finds a graphic to give the material to.
    auto& corners = rect.GetGameObject().AddComponent<GuiRoundedCornersUniform>();
    ASSERT_TRUE(corners.Material());
    EXPECT_EQ(image.GetMaterial(), corners.Material());
    EXPECT_EQ(corners.Material()->GetShader()->Name(), "Ketterbol/UI/RoundedCorners");
    // The vector holds width, height and the diameter: the default radius of 40 gives 80.
    EXPECT_EQ(corners.Material()->GetVector(GuiRoundedCorners::PropWidthHeightRadius()),
              Vector4(200, 100, 80, 0));
    EXPECT_EQ(corners.Material()->GetVector(GuiRoundedCorners::PropOuterUV()), Vector4(0, 0, 1, 1));

    rect.SetSizeDelta({300, 120});
    EXPECT_EQ(corners.Material()->GetVector(GuiRoundedCorners::PropWidthHeightRadius()),
              Vector4(300, 120, 80, 0));

    // A sprite's place in its texture reaches the shader.
    auto texture = std::make_shared<Texture2D>(200, 100);
    // The sprite covers x 50 to 150 of 200 and y 0 to 50 of 100, hence 0.25 to 0.75 and 0 to 0.5.
    image.SetSprite(Sprite::Create(texture, {50, 0, 100, 50}, {0.5f, 0.5f}));
    // Switching off and on makes the component read the graphic again, now with its sprite.
    corners.SetEnabled(false);
    corners.SetEnabled(true);
    EXPECT_EQ(corners.Material()->GetVector(GuiRoundedCorners::PropOuterUV()),
              Vector4(0.25f, 0, 0.75f, 0.5f));

    // Removing the component must also take its material off the image. The corners reference is
    // dead from here on, so only the image is looked at.
    DestroyImmediate(corners);
    EXPECT_EQ(image.GetMaterial(), nullptr);
}

TEST_F(ShapesTest, IndependentCornersFeedTheShaderTheirRectangle) {
    RectTransform& rect = Rect(200, 100);
    rect.GetGameObject().AddComponent<Image>();
    auto& corners = rect.GetGameObject().AddComponent<GuiRoundedCornersIndependent>(
        nlohmann::json{{"_r", {{"x", 40}, {"y", 40}, {"z", 40}, {"w", 40}}}});
    // One over the square root of two: the second rectangle is turned by 45 degrees, with WNorm =
    // (n, -n) and HNorm = (n, n) as its unit axes.
    const float n = 0.7071068f;
    // Half the extent along each axis, as a dot product. With all radii at 40, both come to (200 +
    // 20) x n / 2, about 77.78.
    const float hw = (200 * n + (40 + 40 - 100) * -n) * 0.5f;
    const float hh = (200 * n + (100 - 40 - 40) * n) * 0.5f;
    const Vector4 props = corners.Rect2Props();
    EXPECT_FLOAT_EQ(props.z, hw);
    EXPECT_FLOAT_EQ(props.w, hh);
    // origin = (r.x - w/2, h/2) + HNorm * d + WNorm * hw - HNorm * hh, d = (w - r.x - r.y) * n
    const float d = 120 * n;
    // With equal radii the terms cancel to the centre of the shape: x = -60 + 60 + 55 - 55 = 0 and
    // y = 50 + 60 - 55 - 55 = 0. Near zero a relative comparison would fail on rounding, so an
    // absolute tolerance is used.
    EXPECT_NEAR(props.x, -60 + n * d + n * hw - n * hh, 1e-4f);
    EXPECT_NEAR(props.y, 50 + n * d - n * hw - n * hh, 1e-4f);

    const auto& m = *corners.Material();
    EXPECT_EQ(m.GetShader()->Name(), "Ketterbol/UI/RoundedCornersIndependent");
    EXPECT_EQ(m.GetVector(GuiRoundedCorners::PropRect2Props()), props);
    EXPECT_EQ(m.GetVector(GuiRoundedCorners::PropHalfSize()), Vector4(100, 50, 0, 0));
    EXPECT_EQ(m.GetVector(GuiRoundedCorners::PropRadius()), Vector4(40, 40, 40, 40));
    EXPECT_EQ(m.GetVector(GuiRoundedCorners::PropOuterUV()), Vector4(0, 0, 1, 1));
}

TEST_F(ShapesTest, AMissingShaderOrGraphicIsReportedAndTheComponentSkipped) {
    GuiShaders::Register();
    ASSERT_TRUE(Shader::Find(GuiShaders::kRoundedCorners));
    Log::Capture log;

    // The shader has to be gone before the component is added, since enabling is what looks it up.
    Shader::Unregister(GuiShaders::kRoundedCorners);
    RectTransform& rect = Rect(200, 100);
    Image& image = rect.GetGameObject().AddComponent<Image>();
    auto& corners = rect.GetGameObject().AddComponent<GuiRoundedCornersUniform>();
    EXPECT_TRUE(log.Contains("Ketterbol/UI/RoundedCorners", LogLevel::Error));
    EXPECT_FALSE(corners.Material());
    EXPECT_EQ(image.GetMaterial(), nullptr);
    rect.SetSizeDelta({10, 10});  // no material to feed: nothing happens

    Shader::Register(GuiShaders::kRoundedCorners);
    // Enabling repeats the lookup, so a component that failed once recovers when the shader is
    // there again.
    corners.SetEnabled(false);
    corners.SetEnabled(true);
    EXPECT_TRUE(corners.Material());
    EXPECT_EQ(image.GetMaterial(), corners.Material());

    // Drops the shader error, so the next check can only be met by a new message.
    log.Clear();
    auto& bare = Rect(10, 10).GetGameObject().AddComponent<GuiRoundedCornersIndependent>();
    EXPECT_TRUE(log.Contains("no UI graphic", LogLevel::Error));
    (void)bare;
}

}  // namespace
