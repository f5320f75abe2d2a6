/*
 * Checks the meshes that graphics build, the draw list gathered from the canvases, and the
 * shaders, materials, textures and sprites they draw with. Setters change a graphic's state,
 * Rebuild turns that state into vertices and indices, and BuildDrawList rebuilds what is dirty and
 * gathers the results in one list. An image's own mesh is local to its pivot, while the list holds
 * world positions. Radial fills are judged by area and covered points, so the tests don't depend
 * on how a wedge is cut into triangles.
 */
#include <fstream>

#include "UiFixture.h"

namespace UiTests {
namespace {

// Area of the mesh's triangles, and whether a point lies in one of them.
float MeshArea(const VertexHelper& vh) {
    float area = 0;
    const auto& v = vh.Vertices();
    const auto& idx = vh.Indices();
    // Steps by whole triangles. Writing the bound as i + 2 also keeps an empty index list from
    // wrapping below zero, so an empty mesh has area 0.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        // Half the cross product of two edges, made positive so that winding does not matter.
        // Overlapping triangles count twice, which makes an overlap show up as too much area.
        area += Mathf::Abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// A point is inside when it lies on the same side of all three edges, whichever way the triangle
// winds. Points on an edge count as covered, so probe points should stay clear of the cuts.
bool MeshCovers(const VertexHelper& vh, Vector2 p) {
    const auto& v = vh.Vertices();
    const auto& idx = vh.Indices();
    // The sign tells on which side of the line from a to b the point q lies; zero means on the
    // line.
    auto side = [](Vector2 a, Vector2 b, Vector2 q) {
        return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
    };
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

TEST_F(UiTest, SimpleImageIsOneQuadWithTheSpritesUvsAndColour) {
    auto texture = std::make_shared<Texture2D>(200, 100);
    // The rectangle is in texture pixels: x 50..150 of 200 gives u 0.25..0.75, and y 0..50 of 100
    // gives v 0..0.5.
    auto sprite = Sprite::Create(texture, {50, 0, 100, 50}, {0.5f, 0.5f}, 100);
    Image& image = Box("Image", 10, 20, 40, 30);
    image.SetSprite(sprite);
    image.SetColor({1, 0, 0, 0.5f});
    image.Rebuild();
    const auto& v = image.Mesh().Vertices();
    ASSERT_EQ(v.size(), 4u);
    // Vertex 0 is the lower left corner and 2 the upper right, and the two triangles share the
    // diagonal between them. Checking these two corners therefore fixes the whole quad.
    EXPECT_EQ(image.Mesh().Indices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(v[0].position, Vector3(0, 0, 0));
    EXPECT_EQ(v[2].position, Vector3(40, 30, 0));
    EXPECT_EQ(v[0].uv0, Vector4(0.25f, 0, 0, 0));
    EXPECT_EQ(v[2].uv0, Vector4(0.75f, 0.5f, 0, 0));
    // Half alpha is 127.5 in bytes and rounds up to 128.
    EXPECT_EQ(v[1].color, Color32(255, 0, 0, 128));
    EXPECT_EQ(image.MainTexture(), texture);

    // A 2:1 sprite kept at its aspect in a square, centred by the pivot.
    auto wide = Sprite::Create(texture, {0, 0, 200, 100});
    Image& kept = Box("Kept", 0, 0, 100, 100);
    kept.GetRectTransform().SetPivot({0.5f, 0.5f});
    kept.SetSprite(wide);
    kept.SetPreserveAspect(true);
    kept.Rebuild();
    // The full width of 100 allows a height of 100 / 2 = 50, so y runs from -25 to 25 about the
    // pivot.
    EXPECT_EQ(kept.Mesh().Vertices()[0].position, Vector3(-50, -25, 0));
    EXPECT_EQ(kept.Mesh().Vertices()[2].position, Vector3(50, 25, 0));
}

TEST_F(UiTest, LinearFillCutsTheQuadFromItsOrigin) {
    Image& image = Box("Bar", 0, 0, 200, 20);
    image.SetType(Image::Type::Filled);
    // Origin 0 fills from the left or bottom, 1 from the right or top. The UVs are cut along with
    // the quad, not squeezed into it: a quarter from the right covers x 150..200 and shows u
    // 0.75..1.
    const struct {
        Image::FillMethod method;
        int origin;
        float amount;
        Vector3 min, max;
        Vector4 uvMin, uvMax;
    } rows[] = {
        {Image::FillMethod::Horizontal, 0, 0.25f, {0, 0, 0}, {50, 20, 0}, {0, 0, 0, 0}, {0.25f, 1, 0, 0}},
        {Image::FillMethod::Horizontal, 1, 0.25f, {150, 0, 0}, {200, 20, 0}, {0.75f, 0, 0, 0}, {1, 1, 0, 0}},
        {Image::FillMethod::Vertical, 0, 0.5f, {0, 0, 0}, {200, 10, 0}, {0, 0, 0, 0}, {1, 0.5f, 0, 0}},
        {Image::FillMethod::Vertical, 1, 0.5f, {0, 10, 0}, {200, 20, 0}, {0, 0.5f, 0, 0}, {1, 1, 0, 0}},
    };
    for (const auto& row : rows) {
        // Packs method and origin into one number, so a failure tells which row it came from.
        SCOPED_TRACE(static_cast<int>(row.method) * 10 + row.origin);
        image.SetFillMethod(row.method);
        image.SetFillOrigin(row.origin);
        image.SetFillAmount(row.amount);
        image.Rebuild();
        const auto& v = image.Mesh().Vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].position, row.min);
        EXPECT_EQ(v[2].position, row.max);
        EXPECT_EQ(v[0].uv0, row.uvMin);
        EXPECT_EQ(v[2].uv0, row.uvMax);
    }
    image.SetFillAmount(-3);  // kept in range: nothing left to draw
    EXPECT_EQ(image.FillAmount(), 0);
    image.Rebuild();
    EXPECT_EQ(image.Mesh().CurrentVertCount(), 0);
    image.SetFillAmount(7);
    EXPECT_EQ(image.FillAmount(), 1);
}

TEST_F(UiTest, RadialFillCoversTheSweptWedge) {
    Image& image = Box("Ring", 0, 0, 100, 100);
    image.GetRectTransform().SetPivot({0.5f, 0.5f});  // local square -50..50
    image.SetType(Image::Type::Filled);
    using M = Image::FillMethod;
    // What an origin means depends on the method: 0 is the bottom for the 360 and 180 fills but
    // the bottom-left corner for the 90 fill. Clockwise from the bottom runs towards the left. An
    // eighth is the 45 degrees from straight down to the lower left corner, a triangle of 50 * 50
    // / 2 = 1250 out of 10000.
    const struct {
        const char* name;
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;  // fraction of the square
        Vector2 inside, outside;
    } rows[] = {
        {"360 bottom cw quarter", M::Radial360, 0, true, 0.25f, 0.25f, {-25, -25}, {25, -25}},
        {"360 bottom ccw quarter", M::Radial360, 0, false, 0.25f, 0.25f, {25, -25}, {-25, -25}},
        {"360 bottom cw eighth", M::Radial360, 0, true, 0.125f, 0.125f, {-10, -40}, {-40, -10}},
        {"360 top cw half", M::Radial360, 2, true, 0.5f, 0.5f, {30, 10}, {-30, 10}},
        {"360 full", M::Radial360, 1, true, 1.0f, 1.0f, {-45, 45}, {60, 60}},
        {"90 bottom-left cw half", M::Radial90, 0, true, 0.5f, 0.5f, {-40, 40}, {40, -40}},
        {"90 top-right ccw half", M::Radial90, 2, false, 0.5f, 0.5f, {-40, 40}, {40, -40}},
        {"180 bottom cw half", M::Radial180, 0, true, 0.5f, 0.5f, {-30, 0}, {30, 0}},
        {"180 left cw half", M::Radial180, 1, true, 0.5f, 0.5f, {0, 30}, {0, -30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        image.SetFillMethod(row.method);
        image.SetFillOrigin(row.origin);
        image.SetFillClockwise(row.clockwise);
        image.SetFillAmount(row.amount);
        image.Rebuild();
        EXPECT_NEAR(MeshArea(image.Mesh()) / 10000.0f, row.area, 1e-4f);
        // The area is the same for a wedge on the wrong side, so one point inside and one outside
        // pin down where it lies.
        EXPECT_TRUE(MeshCovers(image.Mesh(), row.inside));
        EXPECT_FALSE(MeshCovers(image.Mesh(), row.outside));
        // UVs follow the position across the square.
        const UIVertex v = image.Mesh().GetUIVertex(1);
        // The local square starts at -50, so adding 50 and dividing by 100 maps it to 0..1.
        EXPECT_NEAR(v.uv0.x, (v.position.x + 50) / 100, 1e-5f);
        EXPECT_NEAR(v.uv0.y, (v.position.y + 50) / 100, 1e-5f);
    }
}

// Counts how often the mesh is built and leaves the building to the base class, so the graphic
// still draws.
struct CountingGraphic : Graphic {
    int builds = 0;
    void OnPopulateMesh(VertexHelper& vh) override {
        ++builds;
        Graphic::OnPopulateMesh(vh);
    }
};

TEST_F(UiTest, MeshIsRebuiltOnlyWhenDirtyBeforeDrawing) {
    auto& g = Box<CountingGraphic>("G", 0, 0, 10, 10);
    UiDrawList list;
    UiSystem::Current().BuildDrawList(list);
    // Nothing has changed since the first list, so the mesh is reused and the count stays at 1.
    UiSystem::Current().BuildDrawList(list);
    EXPECT_EQ(g.builds, 1);
    g.GetRectTransform().SetSizeDelta({20, 10});  // the size notice marks it
    UiSystem::Current().BuildDrawList(list);
    EXPECT_EQ(g.builds, 2);
    g.SetColor(Color::Red());
    // Two colour writes before one draw cost a single rebuild.
    g.SetColor(Color::Red());
    UiSystem::Current().BuildDrawList(list);
    EXPECT_EQ(g.builds, 3);
    EXPECT_EQ(list.vertices[2].position,
              Vector3(20, 10, 0));  // world space: the canvas puts pixels at the origin

    VertexHelper vh;
    vh.AddVert({}, Color32(), {});
    // One vertex was added, so 0 is a valid index and 1 is the first invalid one.
    EXPECT_THROW(vh.AddTriangle(0, 0, 1), std::out_of_range);
}

TEST_F(UiTest, DrawListOrdersCanvasesAndHierarchyAndCarriesGroupAlphaMaterialAndTexture) {
    // Made before the other graphics yet expected last in the list, so the sorting order decides
    // and not the order of creation.
    Canvas& front = GameObject::Create("Front").AddComponent<Canvas>();
    front.SetSortingOrder(5);
    Image& top = Box("Top", *front.GetComponent<RectTransform>(), 0, 0, 10, 10);
    Image& a = Box("A", 0, 0, 10, 10);
    // A child draws after its parent and before the parent's next sibling, which puts B between A
    // and C.
    Image& b = Box("B", a.GetRectTransform(), 0, 0, 10, 10);
    Image& c = Box("C", 0, 0, 10, 10);
    Image& hidden = Box("Hidden", 0, 0, 10, 10);
    // Inactive objects give no item: five images are made and four are drawn.
    hidden.GetGameObject().SetActive(false);

    a.GetGameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    auto& inner = b.GetGameObject().AddComponent<CanvasGroup>();
    inner.SetAlpha(0.5f);
    b.SetTint({1, 1, 1, 0.8f});
    c.GetGameObject().AddComponent<CanvasGroup>().SetIgnoreParentGroups(true);
    auto material = std::make_shared<Material>(Shader::Register("Test/Glow"));
    c.SetMaterial(material);

    UiDrawList list;
    UiSystem::Current().BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 4u);
    EXPECT_EQ(list.items[0].graphic, &a);
    EXPECT_EQ(list.items[1].graphic, &b);
    EXPECT_EQ(list.items[2].graphic, &c);
    EXPECT_EQ(list.items[3].graphic, &top);  // the higher sorting order draws last
    EXPECT_FLOAT_EQ(list.items[0].color.a, 0.5f);
    // Group alphas multiply down the hierarchy, 0.5 * 0.5 = 0.25, and then scale the tint's own
    // alpha.
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.8f * 0.25f);
    // B now skips the group on A and keeps only its own 0.5.
    inner.SetIgnoreParentGroups(true);
    UiSystem::Current().BuildDrawList(list);
    EXPECT_FLOAT_EQ(list.items[1].color.a, 0.8f * 0.5f);
    // A graphic with no material or sprite of its own falls back to the shared default material
    // and white texture.
    EXPECT_EQ(list.items[0].material, Graphic::DefaultMaterial().get());
    EXPECT_EQ(list.items[2].material, material.get());
    EXPECT_EQ(list.items[0].texture, Texture2D::WhiteTexture().get());
    // Quads lie one after another in the shared vertex array, so B starts after A's four.
    EXPECT_EQ(list.items[1].firstVertex, 4u);
    EXPECT_EQ(list.items[1].indexCount, 6u);
    // Four quads of four vertices. The same list has been filled twice, so building must replace
    // the old content, not append to it.
    EXPECT_EQ(list.vertices.size(), 16u);
}

TEST(UiAssets, ShadersMaterialsSpritesAndImageFiles) {
    EXPECT_EQ(Shader::Find("Nope/Missing"), nullptr);
    ASSERT_NE(Shader::Find(Shader::kUiDefault), nullptr);
    // A name keeps its id on every lookup and different names get different ids, so ids can stand
    // in for names.
    const int id = Shader::PropertyToID("_WidthHeightRadius");
    EXPECT_EQ(Shader::PropertyToID("_WidthHeightRadius"), id);
    EXPECT_NE(Shader::PropertyToID("_OuterUV"), id);
    Material m(Shader::Register("Test/Rounded"));
    m.SetVector(id, {200, 100, 80, 0});
    EXPECT_EQ(m.GetVector(id), Vector4(200, 100, 80, 0));
    EXPECT_FALSE(m.HasProperty(Shader::PropertyToID("_OuterUV")));
    EXPECT_THROW(Material(nullptr), std::invalid_argument);

    auto texture = std::make_shared<Texture2D>(64, 32);
    auto sprite = Sprite::Create(texture, {0, 0, 32, 16}, {0, 0}, 16);
    EXPECT_EQ(sprite->Pivot(), Vector2(0, 0));
    // At 16 pixels per unit, 32 x 16 pixels become 2 x 1 units. The pivot in the lower left corner
    // puts the centre at (1, 0.5).
    EXPECT_EQ(sprite->GetBounds().Size(), Vector3(2, 1, 0));
    EXPECT_EQ(sprite->GetBounds().center, Vector3(1, 0.5f, 0));
    EXPECT_EQ(sprite->OuterUV(), Vector4(0, 0, 0.5f, 0.5f));
    // 40 + 32 = 72 runs past the texture's width of 64.
    EXPECT_THROW(Sprite::Create(texture, {40, 0, 32, 16}), std::invalid_argument);

    // A real image file (binary PPM, 2 x 1: red then blue).
    const auto path = std::filesystem::temp_directory_path() / "engine_ui_sprite_test.ppm";
    {
        // The inner scope closes the stream, so the bytes are on disk before the load. Binary mode
        // keeps the line breaks in the header as single bytes.
        std::ofstream out(path, std::ios::binary);
        out << "P6\n2 1\n255\n";
        const unsigned char px[] = {255, 0, 0, 0, 0, 255};
        out.write(reinterpret_cast<const char*>(px), sizeof px);
    }
    auto loaded = Sprite::Load(path);
    // Removed before the checks so that a failed one leaves no file behind, and so that the second
    // load finds nothing.
    std::filesystem::remove(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Texture()->Width(), 2);
    EXPECT_EQ(loaded->Rect(), Rect(0, 0, 2, 1));
    EXPECT_EQ(loaded->Texture()->Pixels()[0], 255);  // red first
    // Loaded pixels take four bytes each, so the second pixel starts at 4 and its blue is at 4 + 2
    // = 6.
    EXPECT_EQ(loaded->Texture()->Pixels()[6], 255);  // then blue

    Log::Capture capture;
    // A missing file gives null and an error that names it, not an exception.
    EXPECT_EQ(Sprite::Load(path), nullptr);
    EXPECT_TRUE(capture.Contains("engine_ui_sprite_test.ppm", LogLevel::Error));
}

}  // namespace
}  // namespace UiTests
