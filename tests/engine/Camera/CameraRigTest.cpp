#include <gtest/gtest.h>

#include <Engine/Camera/CameraImpulse.h>
#include <Engine/Camera/CameraRig.h>
#include <Engine/Camera/CameraTweens.h>
#include <Engine/Core/Core.h>
#include <Engine/Input/Devices.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Input/InputSystem.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Render/Render.h>

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 60.0f;

class CameraRigTest : public testing::Test {
protected:
    CameraRigTest() {
        target = &GameObject::Create("Player").GetTransform();
        GameObject& cam = GameObject::Create("Main Camera");
        camera = &cam.AddComponent<Camera>();
        rig = &cam.AddComponent<CameraRig>();
        rig->SetTarget(target);
    }
    ~CameraRigTest() override { Gamepad::Current().SetRightStick({}); }

    Runtime rt;
    Transform* target = nullptr;
    Camera* camera = nullptr;
    CameraRig* rig = nullptr;
};

// At a fixed distance from the focus, looking at it, behind the target for yaw 0 and above it for a
// positive pitch; the focus follows the target.
TEST_F(CameraRigTest, FollowsAtAFixedDistanceLookingAtTheFocus) {
    rig->SetDistance(10);
    rig->SetTargetOffset({0, 1, 0});
    rig->SetPitch(30);
    target->SetPosition({3, 0, 4});
    rt.Frame(kStep);
    const Vector3 focus{3, 1, 4};
    const Vector3 cam = camera->GetTransform().Position();
    EXPECT_NEAR(Vector3::Distance(cam, focus), 10, 1e-4f);
    EXPECT_LT(cam.z, focus.z);
    EXPECT_NEAR(cam.y, 1 + 10 * std::sin(30 * Mathf::Deg2Rad), 1e-3f);
    EXPECT_NEAR(Vector3::Dot(camera->GetTransform().Forward(), (focus - cam).Normalized()), 1, 1e-5f);
    target->SetPosition({-5, 2, 0});
    rt.Frame(kStep);
    EXPECT_NEAR(Vector3::Distance(camera->GetTransform().Position(), {-5, 3, 0}), 10, 1e-4f);
}

// The look action turns yaw and pitch each frame; pitch stays inside its limits.
TEST_F(CameraRigTest, LookActionTurnsAndPitchIsClamped) {
    InputAction look("Look", InputActionType::Value);
    look.AddBinding("<Gamepad>/rightStick");
    look.Enable();
    rig->SetLookAction(&look);
    rig->SetSensitivity({2, 1});
    rig->SetPitchLimits(-10, 40);
    rig->SetPitch(20);
    Gamepad::Current().SetRightStick({1, 0});
    rt.RunFrames(10, kStep);
    EXPECT_NEAR(rig->Yaw(), 20, 1e-3f);
    EXPECT_NEAR(rig->Pitch(), 20, 1e-3f);
    Gamepad::Current().SetRightStick({0, -1});  // stick down: look down, pitch up
    rt.RunFrames(60, kStep);
    EXPECT_FLOAT_EQ(rig->Pitch(), 40);
    Gamepad::Current().SetRightStick({0, 1});
    rt.RunFrames(100, kStep);
    EXPECT_FLOAT_EQ(rig->Pitch(), -10);
    rig->AddLook({std::numeric_limits<float>::quiet_NaN(), 0});
    EXPECT_FLOAT_EQ(rig->Pitch(), -10);
    rig->SetYaw(725);
    EXPECT_NEAR(rig->Yaw(), 5, 1e-4f);
    rig->SetLookAction(nullptr);
    look.Disable();
}

// Smoothing trails a moving target and closes the gap; the same inputs place the camera the same way.
TEST_F(CameraRigTest, SmoothingTrailsThenCatchesUp) {
    rig->SetFollowSmoothing(0.2f);
    rt.Frame(kStep);
    target->SetPosition({0, 0, 10});
    rt.Frame(kStep);
    EXPECT_LT(rig->Focus().z, 5);
    rt.RunFrames(120, kStep);
    EXPECT_NEAR(rig->Focus().z, 10, 1e-2f);
}

// A wall between the player and the camera brings the camera in front of it at once; once the wall is gone
// the camera eases back out to its distance. Triggers and layers outside the mask do not count.
TEST_F(CameraRigTest, WallsBringTheCameraInAndItEasesBackOut) {
    rig->SetPitch(0);
    rig->SetYaw(0);
    rig->SetDistance(9);
    rig->SetTargetOffset({0, 1, 0});
    rig->SetCollisionMask(1 << 0);
    rig->SetCollisionRadius(0.25f);
    GameObject& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0, 1, -5});
    wall.AddComponent<BoxCollider>().SetSize({10, 10, 1});
    GameObject& ghost = GameObject::Create("Ghost");
    ghost.GetTransform().SetPosition({0, 1, -2});
    ghost.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& other = GameObject::Create("OtherLayer");
    other.SetLayer(3);
    other.GetTransform().SetPosition({0, 1, -3});
    other.AddComponent<BoxCollider>();

    rt.Frame(kStep);
    // The wall's near face is at z = -4.5: the sphere stops a radius short of it.
    EXPECT_NEAR(camera->GetTransform().Position().z, -4.25f, 0.02f);
    EXPECT_NEAR(rig->CurrentDistance(), 4.25f, 0.02f);

    wall.SetActive(false);
    rt.Frame(kStep);
    EXPECT_GT(rig->CurrentDistance(), 4.25f);
    EXPECT_LT(rig->CurrentDistance(), 9.0f);
    rt.RunFrames(120, kStep);
    EXPECT_NEAR(rig->CurrentDistance(), 9.0f, 0.01f);

    // Right behind the player: never nearer than the minimum.
    wall.GetTransform().SetPosition({0, 1, -0.6f});
    wall.SetActive(true);
    rig->SetMinDistance(1.5f);
    rt.Frame(kStep);
    EXPECT_NEAR(rig->CurrentDistance(), 1.5f, 1e-3f);
}

// Impulses from a source add up and die out; the listener's gain scales what its camera takes.
TEST_F(CameraRigTest, ImpulsesAddUpAndTheListenerScalesThem) {
    auto& source = GameObject::Create("Digger").AddComponent<CameraImpulseSource>();
    auto& listener = camera->GetGameObject().AddComponent<CameraImpulseListener>();
    EXPECT_FLOAT_EQ(source.DefaultForce(), 0.3f);
    RenderWorld& world = RenderWorld::Current();
    source.GenerateImpulse();
    source.GenerateImpulse(0.3f);
    source.GenerateImpulse(-1);
    source.GenerateImpulse(std::numeric_limits<float>::infinity());
    EXPECT_EQ(world.RunningImpulses(), 2u);
    listener.SetGain(0.5f);
    EXPECT_FLOAT_EQ(camera->ShakeGain(), 0.5f);
    listener.SetEnabled(false);
    EXPECT_FLOAT_EQ(camera->ShakeGain(), 0.0f);
    rt.RunFrames(30, kStep);  // half a second: past the 0.3 s duration
    EXPECT_EQ(world.RunningImpulses(), 0u);
}

// The field of view tweens to its target and the tween dies with the camera.
TEST_F(CameraRigTest, FieldOfViewTweens) {
    camera->SetFieldOfView(60);
    Tweens::FieldOfView(*camera, 50, 0.3f);
    rt.RunFrames(30, kStep);
    EXPECT_FLOAT_EQ(camera->FieldOfView(), 50);
    Tweens::FieldOfView(*camera, 70, 1.0f);
    rt.Frame(kStep);
    DestroyImmediate(camera->GetGameObject());
    rt.RunFrames(5, kStep);  // nothing touches the dead camera
}

}  // namespace
