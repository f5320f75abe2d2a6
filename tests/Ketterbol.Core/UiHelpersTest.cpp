// Helpers over UI rectangles, scroll views, sprites, cameras, animators, integer vectors, layers and
// renderer bounds.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Animation/AnimationClip.h>
#include <Engine/Animation/Animator.h>
#include <Engine/Animation/AnimatorController.h>
#include <Engine/Core/Core.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Platform/Random.h>
#include <Engine/Render/Camera.h>
#include <Engine/Render/Mesh.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Ui/SpriteRenderer.h>
#include <Engine/Ui/Ui.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Core/ExtensionsGameObject.h>
#include <Ketterbol/Core/ExtensionsMath.h>
#include <Ketterbol/Core/ExtensionsTransform.h>
#include <Ketterbol/Core/ExtensionsUi.h>

namespace {

using namespace Ketterbol::Core;
using Engine::GameObject;
using Engine::Vector2;
using Engine::Vector3;

// The rectangle is the sprite's area of a w by h texture in pixels. Dividing its size by ppu gives
// the size in units, and the pivot is a fraction of the rectangle.
std::shared_ptr<Engine::Sprite> SpriteOf(int w, int h, Engine::Rect rect, Vector2 pivot, float ppu = 100.0f) {
    return Engine::Sprite::Create(std::make_shared<Engine::Texture2D>(w, h), rect, pivot, ppu);
}

TEST(UiHelpers, SpriteSizesScalesAndUvs) {
    // 200 x 400 pixels at 100 per unit: 2 x 4 units.
    const auto sprite = SpriteOf(512, 512, {56, 0, 200, 400}, {0.5f, 0.5f});
    // Without keeping the proportions each axis gets its own factor, 4 / 2 = 2 and 4 / 4 = 1. With
    // them kept, both axes take the larger factor, 2, so the sprite covers the target area instead
    // of fitting inside it.
    EXPECT_EQ(ExtensionsSprite::GetScale(*sprite, Vector2(4, 4), false), Vector3(2, 1, 1));
    EXPECT_EQ(ExtensionsSprite::GetScale(*sprite, 4, 4, true), Vector3(2, 2, 1));
    // The given side is converted with the sprite's proportions: width 1 needs height 1 * 4 / 2 =
    // 2, and height 1 needs width 1 * 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(ExtensionsSprite::GetFixedHeight(*sprite, 1), 2);
    EXPECT_FLOAT_EQ(ExtensionsSprite::GetFixedWidth(*sprite, 1), 0.5f);

    Vector2 uv0, uvSize;
    ExtensionsSprite::GetUVs(sprite.get(), uv0, uvSize);
    // UVs are fractions of the texture, not of the sprite, hence the division by 512. This
    // overload gives the lower left corner and the size of the area.
    EXPECT_EQ(uv0, Vector2(56.0f / 512, 0));
    EXPECT_EQ(uvSize, Vector2(200.0f / 512, 400.0f / 512));
    try {
        ExtensionsSprite::GetUVs(nullptr, uv0, uvSize);
        ADD_FAILURE() << "no throw";
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "sprite");
    }
    float l, t, r, b;
    // The right edge lies at 56 + 200 = 256 pixels. Only the horizontal flip is on, so bottom and
    // top keep their places.
    ExtensionsSprite::GetUVs(*sprite, l, t, r, b, true, false);
    EXPECT_FLOAT_EQ(l, 256.0f / 512);  // flipped: left and right swap
    EXPECT_FLOAT_EQ(r, 56.0f / 512);
    EXPECT_FLOAT_EQ(b, 0);
    EXPECT_FLOAT_EQ(t, 400.0f / 512);
    Vector2 c0, c1, c2, c3;
    ExtensionsSprite::GetUVs(*sprite, c0, c1, c2, c3);
    // In the overload with four corners, the second is the upper left and the third the lower
    // right.
    EXPECT_EQ(c1, Vector2(56.0f / 512, 400.0f / 512));
    EXPECT_EQ(c2, Vector2(256.0f / 512, 0));

    // A pivot at the bottom-left corner: the bounds' centre is (1, 2), so the normalised pivot is (0, 0).
    const auto corner = SpriteOf(512, 512, {0, 0, 200, 400}, {0, 0});
    EXPECT_EQ(ExtensionsSprite::NormalizedPivot(*corner), Vector2(0, 0));
    float left = 0, top = 4, right = 2, bottom = 0;
    // Moves the four edges by the bounds' centre, (1, 2), so left goes from 0 to 1 and top from 4
    // to 6. The edges are changed in place, which is why they are set again before the flipped
    // case, where both shifts change sign.
    ExtensionsSprite::FixPosByPivot(*corner, left, top, right, bottom, false, false);
    EXPECT_EQ((std::vector<float>{left, top, right, bottom}), (std::vector<float>{1, 6, 3, 2}));
    left = 0, top = 4, right = 2, bottom = 0;
    ExtensionsSprite::FixPosByPivot(*corner, left, top, right, bottom, true, true);
    EXPECT_EQ((std::vector<float>{left, top, right, bottom}), (std::vector<float>{-1, 2, 1, -2}));
}

TEST(UiHelpers, OrthographicCameraEdges) {
    Engine::Runtime rt;
    auto& camera = GameObject::Create("Camera").AddComponent<Engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetAspect(2.0f);
    camera.GetTransform().SetPosition({10, 20, -5});
    // The orthographic size is half the view height, so height 8 stores 4. At aspect 2 the width
    // is 16, and the edges lie 8 to either side of x = 10 and 4 above and below y = 20.
    ExtensionsCamera::SetHeight(camera, 8);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 4);
    EXPECT_FLOAT_EQ(ExtensionsCamera::GetWidth(camera), 16);
    EXPECT_FLOAT_EQ(ExtensionsCamera::Top(camera), 24);
    EXPECT_FLOAT_EQ(ExtensionsCamera::Bottom(camera), 16);
    EXPECT_FLOAT_EQ(ExtensionsCamera::Left(camera), 2);
    EXPECT_FLOAT_EQ(ExtensionsCamera::Right(camera), 18);
    // The aspect stays at 2, so a width of 8 is reached by lowering the height to 4.
    ExtensionsCamera::SetWidth(camera, 8);
    EXPECT_FLOAT_EQ(ExtensionsCamera::GetHeight(camera), 4);
}

TEST(UiHelpers, RectTransformsScrollViewsAndSpriteRenderers) {
    Engine::Runtime rt;
    Engine::Screen::Reset();
    // The screen is set through static calls and outlives the runtime, so it is reset both here
    // and at the end of the test.
    Engine::Screen::SetResolution(800, 600);
    auto& canvas = GameObject::Create("Canvas").AddComponent<Engine::Canvas>();
    auto& canvasRect = *canvas.GetComponent<Engine::RectTransform>();
    auto& rect = Engine::RectTransform::Create("Panel", canvasRect);
    rect.SetSizeDelta({100, 50});
    rect.GetTransform().SetLocalScale({2, 2, 1});
    // The two ratios are reciprocals that follow the rectangle's scale: at scale 2 one pixel
    // covers 2 units, and one unit covers half a pixel.
    EXPECT_FLOAT_EQ(ExtensionsRectTransform::GetPixelPerUnit(rect), 0.5f);
    EXPECT_FLOAT_EQ(ExtensionsRectTransform::GetUnitPerPixel(rect), 2);
    ExtensionsRectTransform::SetAnchoredPositionX(rect, 7);
    ExtensionsRectTransform::TranslateXY(rect, 1, 2);
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(8, 2));
    // Fill stretches the panel over its parent, whose size is the 800 by 600 screen, and also sets
    // the scale back to 1, undoing the 2 from above.
    ExtensionsRectTransform::Fill(rect);
    EXPECT_EQ(rect.Rect().Size(), Vector2(800, 600));
    EXPECT_EQ(rect.GetTransform().LocalScale(), Vector3(1, 1, 1));
    ExtensionsRectTransform::SetWidth(rect, 300);  // stretched anchors: the size delta becomes -500
    EXPECT_EQ(rect.Rect().width, 300);

    // Content 1000 high; a target 100 below the content's centre scrolls to 1 - (500 + 100) / 1000.
    auto& view = Engine::RectTransform::Create("View", canvasRect);
    auto& content = Engine::RectTransform::Create("Content", view);
    content.SetSizeDelta({100, 1000});
    auto& target = Engine::RectTransform::Create("Target", content);
    target.GetTransform().SetLocalPosition({0, -100, 0});
    auto& scroll = view.GetGameObject().AddComponent<Engine::ScrollRect>();
    scroll.SetContent(&content);
    ExtensionsScrollRect::ScrollTo(scroll, target.GetTransform(), true);
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.4f, 1e-5f);

    auto& sr = GameObject::Create("Bar").AddComponent<Engine::SpriteRenderer>();
    sr.SetColor({1, 0.5f, 0, 1});
    // Only alpha changes; the other three channels keep their values.
    ExtensionsSpriteRenderer::SetAlpha(sr, 0.25f);
    EXPECT_EQ(sr.Color(), Engine::Color(1, 0.5f, 0, 0.25f));
    sr.SetSprite(SpriteOf(64, 64, {0, 0, 64, 32}, {0.5f, 0.5f}, 32));  // 2 x 1 units
    sr.GetTransform().SetPosition({3, 4, 5});
    const Engine::Bounds b = sr.WorldBounds();
    // The pivot is in the middle, so the bounds are centred on the object's position. A sprite is
    // flat, hence the depth of 0.
    EXPECT_EQ(b.center, Vector3(3, 4, 5));
    EXPECT_EQ(b.Size(), Vector3(2, 1, 0));
    Engine::Mesh quad;
    sr.BakeForView(quad, {}, {0, 0, 1}, false);
    EXPECT_EQ(quad.Vertices().size(), 4u);
    // The sprite's tint is baked into the vertex colours, with the reduced alpha included.
    EXPECT_EQ(quad.Colors().front(), sr.Color());
    Engine::Screen::Reset();
}

TEST(UiHelpers, LayersByNameAndRendererBounds) {
    Engine::Runtime rt;
    GameObject& root = GameObject::Create("Root");
    GameObject& child = GameObject::Create("Child");
    child.GetTransform().SetParent(&root.GetTransform());
    GameObject& off = GameObject::Create("Off");
    off.GetTransform().SetParent(&child.GetTransform());
    off.SetActive(false);
    ExtensionsTransform::SetLayersRecursively(root.GetTransform(), "UI");
    EXPECT_EQ(off.Layer(), 5);  // inactive descendants too
    ExtensionsTransform::SetLayersRecursively(root.GetTransform(), "No Such Layer");
    EXPECT_EQ(root.Layer(), 5);  // unknown names change nothing

    // No object has a renderer yet, and the result is a box of zero size, not an error.
    EXPECT_EQ(ExtensionsGameObject::GetRendererBounds(root).Size(), Vector3::Zero());
    // Places a cube with edge length 1 at a world position. Both components are needed, as the
    // filter holds the mesh and the renderer draws it.
    const auto cube = [](GameObject& go, Vector3 at) {
        go.GetTransform().SetPosition(at);
        go.AddComponent<Engine::MeshFilter>().SetSharedMesh(
            Engine::Mesh::Shared(Engine::PrimitiveType::Cube));
        go.AddComponent<Engine::MeshRenderer>();
    };
    cube(child, {4, 0, 0});
    // If this one counted, the box would reach to x = -10.5 and its centre would no longer be at
    // 4.
    cube(off, {-10, 0, 0});  // inactive: left out
    const Engine::Bounds onlyChild = ExtensionsGameObject::GetRendererBounds(root);
    EXPECT_EQ(onlyChild.center, Vector3(4, 0, 0));
    EXPECT_EQ(onlyChild.Size(), Vector3(1, 1, 1));
    // The root already stands at the origin, so setting its position doesn't drag the child along.
    // The box now joins a cube around x = 0 with one around x = 4, from -0.5 to 4.5.
    cube(root, {0, 0, 0});
    const Engine::Bounds both = ExtensionsGameObject::GetRendererBounds(root);
    EXPECT_EQ(both.Min(), Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(both.Max(), Vector3(4.5f, 0.5f, 0.5f));
}

TEST(UiHelpers, AnimatorClipLengthsIntegerVectorsAndTheUiPosition) {
    Engine::Runtime rt;
    auto idle = std::make_shared<Engine::AnimationClip>("Idle");
    idle->SetLength(1.5f);
    auto dig = std::make_shared<Engine::AnimationClip>("Dig");
    dig->SetLength(0.4f);
    auto controller = std::make_shared<Engine::AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Idle", idle);
    layer.AddState("Dig", dig);
    auto& animator = GameObject::Create("Miner").AddComponent<Engine::Animator>();
    EXPECT_FLOAT_EQ(ExtensionsAnimator::GetLength(animator, "Dig"), 0);  // no controller yet
    animator.SetController(controller);
    EXPECT_FLOAT_EQ(ExtensionsAnimator::GetLength(animator, "Dig"), 0.4f);
    // An unknown name gives 0, the same answer as a missing controller, so callers can't tell the
    // two apart.
    EXPECT_FLOAT_EQ(ExtensionsAnimator::GetLength(animator, "Run"), 0);

    // Halves are rounded to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    EXPECT_EQ(ExtensionsVector3::RoundToInt({2.5f, 3.5f, -2.5f}), Engine::Vector3Int(2, 4, -2));
    // Rounds towards minus infinity, not towards zero, so -0.5 becomes -1; rounding up takes the
    // same value to 0.
    EXPECT_EQ(ExtensionsVector3::FloorToInt({2.5f, -0.5f, 1}), Engine::Vector3Int(2, -1, 1));
    EXPECT_EQ(ExtensionsVector3::CeilToInt({2.5f, -0.5f, 1}), Engine::Vector3Int(3, 0, 1));
    Engine::Random::InitState(3);
    for (int i = 0; i < 200; ++i) {
        // The upper bound is excluded, as usual for integer ranges: {-2, 3} can give -2 to 2. The
        // fixed seed makes the 200 draws the same in each run.
        const int v = ExtensionsVector2Int::RandomWithin({-2, 3});
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 3);
    }

    // Straight ahead of the camera: the middle of its view, 10 deep.
    auto& camera = GameObject::Create("Camera").AddComponent<Engine::Camera>();
    GameObject& ahead = GameObject::Create("Ahead");
    ahead.GetTransform().SetPosition({0, 0, 10});
    // The result mixes units: x and y are pixels in the camera's view, while z is the distance in
    // front of the camera. The camera was left at its starting pose, at the origin and looking
    // along positive z.
    const Vector3 p = ExtensionsTransform::GetUIPosition(ahead.GetTransform(), camera);
    EXPECT_NEAR(p.x, static_cast<float>(camera.PixelWidth()) / 2, 1e-3f);
    EXPECT_NEAR(p.y, static_cast<float>(camera.PixelHeight()) / 2, 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-3f);
}

}  // namespace
