/*
 * Checks what RenderWorld::Collect writes into a RenderFrame for a given scene: the items of each
 * camera view, their order, and the lights, ambient colour, outlines and line meshes. Each test
 * builds objects in the fixture's Runtime and calls Drawn, which collects afresh and returns the
 * object names in draw order. The assertions after that read details from the same frame. No
 * Runtime frame is run, so the results come from the components' values at the time of the call.
 */
#include "RenderTestSupport.h"

using namespace Engine;
using RenderTest::AddCamera;
using RenderTest::AddCube;
using RenderTest::ExpectNear;
using RenderTest::MakeMaterial;

namespace {

class Walk : public testing::Test {
protected:
    // A view index past the end gives an empty list, the same answer as a view that sees nothing.
    // Tests that care about the difference check frame.views themselves.
    std::vector<std::string> Drawn(std::size_t view = 0) {
        frame.views.clear();
        RenderWorld::Current().Collect(frame);
        std::vector<std::string> names;
        if (view < frame.views.size())
            for (const DrawItem& d : frame.views[view].items)
                names.push_back(d.renderer->GetGameObject().Name());
        return names;
    }
    using Names = std::vector<std::string>;

    // Declared before the frame, so it is destroyed after it; the frame holds raw pointers to
    // cameras and renderers of this runtime.
    Runtime rt;
    RenderFrame frame;
};

// What a camera sees: enabled renderers on active objects with a mesh, in its layers, inside its view.
TEST_F(Walk, VisibleRenderersOnly) {
    Camera& cam = AddCamera();
    AddCube("front", {0, 0, 10});
    AddCube("behind", {0, 0, -10});
    AddCube("beyondFar", {0, 0, 2000});
    AddCube("farLeft", {-100, 0, 10});
    AddCube("disabled", {0, 1, 10}).SetEnabled(false);
    AddCube("inactive", {0, 2, 10}).GetGameObject().SetActive(false);
    AddCube("noMesh", {0, 3, 10}).GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    AddCube("layer5", {0, -1, 10}).GetGameObject().SetLayer(5);
    // Straddling the edge of the view: still drawn.
    AddCube("edge", {10.0f * Mathf::Tan(30.0f * Mathf::Deg2Rad) * 16.0f / 9.0f + 0.4f, 0, 10});
    // The edge cube is placed for this 16:9 shape. At depth 10 half the view is 10 * 0.577 * 16/9
    // = 10.26 wide, so a one-unit cube centred at 10.66 reaches in to 10.16.
    RenderWorld::Current().SetScreenSize(1920, 1080);

    EXPECT_EQ(Drawn(), (Names{"front", "layer5", "edge"}));
    // Clears bit 5 alone, so the cube on layer 5 drops out and the others stay.
    cam.SetCullingMask(~(1u << 5));
    EXPECT_EQ(Drawn(), (Names{"front", "edge"}));

    const DrawItem& d = frame.views[0].items[0];
    EXPECT_EQ(d.mesh, Mesh::Shared(PrimitiveType::Cube).get());
    EXPECT_EQ(d.localToWorld, d.renderer->GetTransform().LocalToWorldMatrix());
    EXPECT_EQ(frame.views[0].view, cam.WorldToCameraMatrix());
    EXPECT_EQ(frame.views[0].projection, cam.ProjectionMatrix());
}

TEST_F(Walk, OneDrawPerMaterialAndTransparentAfterOpaqueFarthestFirst) {
    AddCamera();
    auto glass = MakeMaterial("Unlit/Transparent");
    AddCube("nearGlass", {0, 0, 5}, glass);
    MeshRenderer& two = AddCube("two", {0, 0, 30});
    two.SetSharedMaterials({MakeMaterial(), MakeMaterial(), MakeMaterial()});
    AddCube("farGlass", {0, 0, 20}, glass);
    AddCube("missing", {1, 0, 10}, nullptr);

    // Opaque items are not ordered farthest first: "two" at 30 and "missing" at 10 keep the order
    // they were added in. The glass is ordered by distance, 20 before 5, although the near one was
    // added first.
    EXPECT_EQ(Drawn(), (Names{"two", "two", "two", "missing", "farGlass", "nearGlass"}));
    const auto& items = frame.views[0].items;
    // One submesh: the extra materials draw it again.
    EXPECT_EQ(items[2].submesh, 0);
    // A renderer without a material still gives one item, placed with the opaque ones.
    EXPECT_EQ(items[3].material, nullptr);
    EXPECT_TRUE(items[4].transparent);
}

TEST_F(Walk, CamerasByDepthAndLightsAndAmbient) {
    Camera& ui = AddCamera("over");
    ui.SetDepth(5);
    ui.SetClearFlags(CameraClearFlags::Depth);
    Camera& world = AddCamera("world");
    world.SetDepth(-1);
    auto& sun = GameObject::Create("sun").AddComponent<Light>();
    sun.GetTransform().SetRotation(Quaternion::Euler(90, 0, 0));  // shining straight down
    sun.SetIntensity(0.8f);
    GameObject::Create("lamp").AddComponent<Light>().SetType(LightType::Point);
    GameObject::Create("off").AddComponent<Light>().SetEnabled(false);
    RenderSettings::SetAmbientLight(Color(0.1f, 0.2f, 0.3f, 1));

    // Called for the collected frame; the names are not needed.
    Drawn();
    ASSERT_EQ(frame.views.size(), 2u);
    // Lower depth comes first, so -1 is ahead of 5 although that camera was created second.
    EXPECT_EQ(frame.views[0].camera, &world);
    EXPECT_EQ(frame.views[1].clearFlags, CameraClearFlags::Depth);
    // The point light and the disabled light are both left out of the list.
    ASSERT_EQ(frame.lights.size(), 1u);
    ExpectNear(frame.lights[0].direction, Vector3::Down());
    EXPECT_FLOAT_EQ(frame.lights[0].intensity, 0.8f);
    EXPECT_EQ(frame.ambient, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(RenderSettings::AmbientLight(), Color(0.1f, 0.2f, 0.3f, 1));
}

TEST_F(Walk, OutlineComesFromTheNearestEnabledOutlineUpTheHierarchy) {
    AddCamera();
    MeshRenderer& item = AddCube("item", {0, 0, 10});
    GameObject& root = GameObject::Create("root");
    item.GetTransform().SetParent(&root.GetTransform());
    Outline& hl = root.AddComponent<Outline>();
    hl.SetEnabled(false);
    Drawn();
    EXPECT_EQ(frame.views[0].items[0].outline, nullptr);
    // The outline is looked up at each collection, so enabling it shows in the next Drawn without
    // touching the item.
    hl.SetEnabled(true);
    Drawn();
    EXPECT_EQ(frame.views[0].items[0].outline, &hl);
}

// The line strip is rebuilt for each camera, faces it, follows points set each frame and tapers.
TEST_F(Walk, LineStripFacesTheCameraAndFollowsItsPoints) {
    Camera& cam = AddCamera();
    cam.GetTransform().SetPosition({0, 5, 0});
    auto& line = GameObject::Create("line").AddComponent<LineRenderer>();
    line.SetSharedMaterial(MakeMaterial("Unlit/Color"));
    line.SetPositionCount(3);
    line.SetPosition(0, {0, 0, 5});
    line.SetPosition(1, {0, 0, 10});
    line.SetPosition(2, {4, 0, 10});
    line.SetStartWidth(1.0f);
    line.SetEndWidth(0.0f);
    EXPECT_THROW(line.SetPosition(3, {}), std::out_of_range);

    EXPECT_EQ(Drawn(), (Names{"line"}));
    const Mesh& strip = *frame.views[0].items[0].mesh;
    // Two vertices for each point, one on either side of the line, in point order.
    ASSERT_EQ(strip.Vertices().size(), 6u);
    const auto& v = strip.Vertices();
    EXPECT_NEAR(Vector3::Distance(v[0], v[1]), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(v[2], v[3]), 4.0f / 9.0f, 1e-4f);  // 5 of 9 units along: width 1 - 5/9
    EXPECT_NEAR(Vector3::Distance(v[4], v[5]), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(strip.Uv()[5].x, 1.0f);
    const auto& idx = strip.Triangles();
    for (std::size_t t = 0; t < idx.size(); t += 3) {
        Vector3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
        // The cross product gives the side that the winding faces, and a positive dot product
        // below means that side is turned to the camera.
        Vector3 face = Vector3::Cross(b - a, c - a);
        // With an end width of 0 the last two vertices coincide, so a triangle using both has no
        // area and no direction to test.
        if (face.Magnitude() < 1e-6f) continue;  // the tapered end
        EXPECT_GT(Vector3::Dot(face, cam.GetTransform().Position() - a), 0.0f) << "triangle " << t / 3;
    }

    line.SetPosition(0, {0, 0, 7});
    Drawn();
    // The middle of the first vertex pair is the first point itself.
    ExpectNear(
        (frame.views[0].items[0].mesh->Vertices()[0] + frame.views[0].items[0].mesh->Vertices()[1]) * 0.5f,
        {0, 0, 7});
    // Still one after two collections: the count is per collection and does not add up.
    EXPECT_EQ(frame.lineMeshesUsed, 1u);

    // One point makes no segment, so the line gives no item at all.
    line.SetPositionCount(1);
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
