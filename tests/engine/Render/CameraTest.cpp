/*
 * Checks how a camera converts between world, viewport and screen points, and which camera counts
 * as the main one. Screen points hold pixels from the bottom left in x and y and the depth in
 * front of the camera in z, while viewport points run from 0 to 1 across the view. The expected
 * numbers rely on the fixture's 1920 by 1080 screen and on the helper's camera starting at the
 * origin, looking along +z with a 60 degree view.
 */
#include "RenderTestSupport.h"

using namespace Engine;
using RenderTest::ExpectNear;

namespace {

// A new fixture is built for each test, so the Runtime is new each time. As a member it already
// exists when SetUp asks for the current RenderWorld.
class CameraFixture : public testing::Test {
protected:
    void SetUp() override { RenderWorld::Current().SetScreenSize(1920, 1080); }
    Runtime rt;
};

TEST_F(CameraFixture, ProjectsTheViewCentreAndEdges) {
    Camera& cam = RenderTest::AddCamera();
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {960, 540, 10});
    // The top edge of a 60 degree view at distance d is d * tan(30) up.
    const float top = 10.0f * Mathf::Tan(30.0f * Mathf::Deg2Rad);
    ExpectNear(cam.WorldToScreenPoint({0, top, 10}), {960, 1080, 10}, 0.05f);
    // Half the width is half the height times the aspect: 5.77 * 16 / 9 is about 10.26 units,
    // which must land on the right edge.
    ExpectNear(cam.WorldToScreenPoint({top * 16.0f / 9.0f, 0, 10}), {1920, 540, 10}, 0.05f);
    // Left-handed: +x is to the right of a camera looking along +z.
    EXPECT_GT(cam.WorldToScreenPoint({1, 0, 10}).x, 960.0f);
    EXPECT_LT(cam.WorldToScreenPoint({0, 0, -5}).z, 0.0f);  // behind the camera

    cam.SetOrthographic(true);
    // Without perspective the half height is 5 units at any depth, so the point at depth 3 reaches
    // the top edge just as one at depth 10 would.
    ExpectNear(cam.WorldToScreenPoint({0, 5, 3}), {960, 1080, 3});
    ExpectNear(cam.ViewportToWorldPoint({1, 1, 2}), {5.0f * 16.0f / 9.0f, 5, 2});
}

struct Pose {
    Vector3 position;
    Vector3 euler;
    bool orthographic;
};

class CameraRoundTrip : public CameraFixture, public testing::WithParamInterface<Pose> {};

// Screen and viewport conversions and rays agree with each other from any pose.
TEST_P(CameraRoundTrip, ScreenWorldAndRaysAgree) {
    const Pose& p = GetParam();
    Camera& cam = RenderTest::AddCamera();
    cam.GetTransform().SetPositionAndRotation(p.position, Quaternion::Euler(p.euler));
    cam.SetOrthographic(p.orthographic);
    for (Vector3 screen : {Vector3{960, 540, 5}, Vector3{100, 900, 20}, Vector3{1800, 30, 0.5f}}) {
        Vector3 world = cam.ScreenToWorldPoint(screen);
        ExpectNear(cam.WorldToScreenPoint(world), screen, 0.02f);
        Ray ray = cam.ScreenPointToRay(screen);
        // The ray passes through the world point at that depth.
        Vector3 toPoint = world - ray.Origin();
        // The cross product is zero only when both vectors lie on one line. It cannot tell
        // forwards from backwards, so the dot product below does, with a little room for rounding
        // when the point is close to the ray's origin.
        ExpectNear(Vector3::Cross(toPoint, ray.Direction()), Vector3::Zero(), 1e-3f);
        EXPECT_GT(Vector3::Dot(toPoint, ray.Direction()), -1e-4f);
        ExpectNear(cam.WorldToViewportPoint(world), cam.ScreenToViewportPoint(screen), 1e-4f);
    }
    // The centre of the view lies straight ahead, so depth is measured along the camera's forward
    // axis.
    ExpectNear(cam.ViewportToWorldPoint({0.5f, 0.5f, 4}), p.position + cam.GetTransform().Forward() * 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Poses, CameraRoundTrip,
                         testing::Values(Pose{{0, 0, 0}, {0, 0, 0}, false},
                                         Pose{{3, 8, -12}, {35, -20, 0}, false},
                                         Pose{{-1, 2, 3}, {10, 200, 15}, false},
                                         Pose{{3, 8, -12}, {35, -20, 0}, true}));

TEST_F(CameraFixture, AspectFollowsTheScreenUntilSetAndFieldOfViewIsClamped) {
    Camera& cam = RenderTest::AddCamera();
    EXPECT_FLOAT_EQ(cam.Aspect(), 1920.0f / 1080.0f);
    RenderWorld::Current().SetScreenSize(1000, 0);  // a minimised window must not divide by zero
    // A height of 0 counts as 1, giving 1000 / 1.
    EXPECT_FLOAT_EQ(cam.Aspect(), 1000.0f);
    cam.SetAspect(2.0f);
    RenderWorld::Current().SetScreenSize(800, 800);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    // The set value of 2 outlasted the resize to 800 by 800. Only the reset lets the screen's 800
    // / 800 through.
    cam.ResetAspect();
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.0f);

    cam.SetFieldOfView(50.0f);
    EXPECT_FLOAT_EQ(cam.FieldOfView(), 50.0f);
    cam.SetFieldOfView(500.0f);
    // At 180 degrees the tangent of the half angle has no finite value, so the limit stays below
    // that.
    EXPECT_FLOAT_EQ(cam.FieldOfView(), 179.0f);
    cam.SetFieldOfView(-3.0f);
    EXPECT_GT(cam.FieldOfView(), 0.0f);
}

TEST_F(CameraFixture, MainIsTheFirstEnabledCameraWithTheMainFlag) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& plain = GameObject::Create("plain").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& first = RenderTest::AddCamera("first");
    Camera& second = RenderTest::AddCamera("second");
    EXPECT_EQ(Camera::Main(), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &second);
    first.SetEnabled(true);  // re-enabled cameras go to the back
    EXPECT_EQ(Camera::Main(), &second);
    second.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    Destroy(first.GetGameObject());
    // A frame has to run before the destroyed camera is sure to be gone. The second camera is
    // inactive and the plain one has no flag, so none is left.
    rt.Frame(0.02);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Setting the flag on a camera that is already enabled is enough; it need not be enabled
    // again.
    plain.SetMain(true);
    EXPECT_EQ(Camera::Main(), &plain);
}

}  // namespace
