#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Render/Render.h>

#include "WorldLabels.h"

using namespace Engine;

namespace {

WorldText& Label(const char* text, Vector3 at, float size = 1) {
    WorldText& t = GameObject::Create(text).AddComponent<WorldText>();
    t.GetTransform().SetPosition(at);
    t.SetText(text);
    t.SetSize(size);
    return t;
}

// Seen labels become runs centred on their projected point, farthest first, sized by distance; labels
// behind the camera or too small to read are left out; rich-text colours stay.
TEST(WorldLabelsTest, ProjectedSizedAndOrderedFarthestFirst) {
    Runtime rt;
    RenderWorld::Current().SetScreenSize(800, 600);
    Camera& cam = GameObject::Create("cam").AddComponent<Camera>();
    cam.SetMain(true);
    cam.SetFieldOfView(90);
    Label("near", {0, 0, 5});
    Label("far", {2, 0, 10});
    Label("behind", {0, 0, -5});
    Label("tiny", {0, 0, 10}, 0.05f);
    WorldText& rich = Label("x", {0, 0, 8});
    rich.SetText("<color=#ff0000>12</color> HP");

    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    std::vector<Delve::WorldLabel> labels;
    Delve::CollectWorldLabels(frame, labels);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].runs[0].text, "far");
    EXPECT_EQ(labels[1].runs[0].text, "12");
    EXPECT_EQ(labels[1].runs[0].color, Color::Red());
    EXPECT_EQ(labels[2].runs[0].text, "near");
    EXPECT_EQ(labels[2].runs[0].size, 60);
    EXPECT_EQ(labels[0].runs[0].size, 30);
    // Centred on the projection: the near label at the middle of the screen, the far one to its right.
    EXPECT_NEAR(labels[2].rect.Center().x, 400, 0.5f);
    EXPECT_NEAR(labels[2].rect.Center().y, 300, 0.5f);
    EXPECT_NEAR(labels[0].rect.Center().x, 400 + 2.0f / 10.0f * 300.0f, 0.5f);
    // Depth for the test against the 3D picture: farther is deeper, both inside the clip range.
    EXPECT_GT(labels[0].depth, labels[2].depth);
    EXPECT_GT(labels[2].depth, -1.0f);
    EXPECT_LT(labels[0].depth, 1.0f);
}

TEST(WorldLabelsTest, NothingWithoutACamera) {
    Runtime rt;
    Label("alone", {0, 0, 5});
    RenderFrame frame;
    RenderWorld::Current().Collect(frame);
    std::vector<Delve::WorldLabel> labels{{}};
    Delve::CollectWorldLabels(frame, labels);
    EXPECT_TRUE(labels.empty());
}

}  // namespace
