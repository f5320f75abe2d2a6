// The relay of touches, force areas, force colliders and conveyor belts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <Engine/Physics/Collision.h>

#include <Game/Kcc/IKccControllerCollidable.h>
#include <Game/Kcc/KccForceArea.h>
#include <Game/Kcc/KccForceCollider.h>
#include <Game/Kcc/KccPlatformConveyorBelt.h>

#include "ControllerFixture.h"

namespace KccControllerTest {
namespace {

using Game::Kcc::IKccControllerCollidable;
using Game::Kcc::KccForceArea;
using Game::Kcc::KccForceCollider;
using Game::Kcc::KccPlatformConveyorBelt;
using Behaviour = KccForceCollider::ForceBehaviour;

// ---------------------------------------------------------------- relay

class Recorder final : public Engine::Behaviour, public IKccControllerCollidable {
public:
    Recorder(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void CollisionEntered(KccController&, const Engine::Collision& collision) override {
        // The comparison turns the count into a bool, so the text reads 1 for one or more contacts
        // and 0 for none. The expected "1 contacts" therefore means that contact points were
        // delivered, not that there was exactly one.
        log_.push_back(name_ + " collision entered, " + std::to_string(collision.ContactCount() > 0) +
                       " contacts");
    }
    void CollisionExited(KccController&, const Engine::Collision&) override {
        log_.push_back(name_ + " collision exited");
    }
    void TriggerEntered(KccController&) override { log_.push_back(name_ + " trigger entered"); }
    void TriggerExited(KccController&) override { log_.push_back(name_ + " trigger exited"); }

private:
    // Held by reference so that several recorders write into one list in the order they are
    // called. The list belongs to the test and must outlive every callback.
    std::vector<std::string>& log_;
    std::string name_;
};

using Relay = ControllerScene;

// Two recorders sit on the touched object and share one log. A relay that called both would add
// lines starting with "second" and fail the comparison of the whole list.
TEST_F(Relay, TouchesReachTheFirstCollidableOfTheOtherObject) {
    // One scene per kind of touch: a wall beside the character and a trigger around it.
    for (bool trigger : {false, true}) {
        Fresh();
        std::vector<std::string> log;
        Floor();
        Character c = Stand();
        // The wall spans x from 0.51 to 1.51, so its near face stands just beside the character at
        // x = 0, while the trigger box encloses the character's axis.
        Engine::BoxCollider& box =
            trigger ? Box({0, 1, 0}, {1, 1, 1}, "area") : Box({1.01f, 1, 0}, {1, 2, 1}, "wall");
        box.SetIsTrigger(trigger);
        box.GetGameObject().AddComponent<Recorder>(log, "first");
        box.GetGameObject().AddComponent<Recorder>(log, "second");
        Step();
        // Ten units away nothing touches the character any more, so the following steps have to
        // report the exit.
        c.motor->SetPosition({-10, 0.01f, 0});
        Step(2);
        if (trigger)
            EXPECT_EQ(log, (std::vector<std::string>{"first trigger entered", "first trigger exited"}));
        else
            EXPECT_EQ(log, (std::vector<std::string>{"first collision entered, 1 contacts",
                                                     "first collision exited"}));
    }
}

// ---------------------------------------------------------------- force areas

using ForceAreas = ControllerScene;

TEST_F(ForceAreas, PushEveryCharacterInsideOncePerTriggerEachFrame) {
    // The share of its velocity that a falling character keeps over one step of drag. Taking
    // before * drag off the new velocity leaves only what the area added.
    const float drag = 1 / (1 + 0.1f * kDt);
    float gained[3] = {};
    for (int triggers : {1, 2}) {
        Fresh();
        Character c = Spawn({0, 50, 0});  // high in the air, so nothing but the area moves it across
        Engine::GameObject& go = Engine::GameObject::Create("area");
        go.GetTransform().SetPosition({0, 45, 0});
        go.GetTransform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward along +x
        // The triggers are identical and overlap fully, so the character is inside all of them at
        // once. Each spans y from 35 to 55, which leaves room for the short fall from 50.
        for (int i = 0; i < triggers; ++i) {
            auto& box = go.AddComponent<Engine::BoxCollider>();
            box.SetSize({20, 20, 20});
            box.SetIsTrigger(true);
        }
        auto& area = go.AddComponent<KccForceArea>(10.0f);
        Step(2);
        // One character is listed once per trigger it touches, so two triggers give two entries.
        // The doubled push measured below goes with this.
        ASSERT_EQ(area.Controllers().size(), static_cast<size_t>(triggers));
        const float before = c.Velocity().x;
        Step();
        gained[triggers] = c.Velocity().x - before * drag;
        // 10 × the frame's time step per trigger and frame.
        EXPECT_NEAR(gained[triggers], triggers * 10 * kDt, 1e-4f) << triggers;
        EXPECT_NEAR(c.Velocity().z, 0, 1e-5f);
    }
}

TEST_F(ForceAreas, ACharacterThatLeavesIsNoLongerPushed) {
    Floor();
    Character c = Stand();
    Engine::BoxCollider& box = Box({0, 1, 0}, {3, 3, 3}, "area");
    box.SetIsTrigger(true);
    auto& area = box.GetGameObject().AddComponent<KccForceArea>(10.0f);
    Step();
    ASSERT_EQ(area.Controllers().size(), 1u);
    c.motor->SetPosition({-10, 0.01f, 0});
    Step(2);
    EXPECT_TRUE(area.Controllers().empty());
    // Time for the speed gained inside the area to die away on the floor. A character still listed
    // would go on being pushed and fail the speed limit below.
    Step(20);
    EXPECT_EQ(c.Current(), State::Ground);
    EXPECT_LT(c.Velocity().Magnitude(), 1e-3f);
}

// ---------------------------------------------------------------- force colliders

using ForceColliders = ControllerScene;

TEST_F(ForceColliders, GiveOnePushAlongTheirDirection) {
    struct Case {
        const char* name;
        Behaviour behaviour;
        Vector3 center;
        Vector3 size;
        bool trigger;
        float yaw;
        Vector3 direction;
    };
    // Only the directional case needs a yaw: 90 degrees turns forward from +z to +x. The centres
    // at x = -1 are at height 1.01, level with the character's middle, so the way from them to the
    // character has no vertical part. The low box ends at y = 0.6, around the character's lower
    // part, and is expected to push out through its top.
    for (Case k :
         {Case{"directional", Behaviour::Directional, {0, 1, 0}, {3, 3, 3}, true, 90, {1, 0, 0}},
          Case{"from the centre", Behaviour::FromCenter, {-1, 1.01f, 0}, {4, 4, 4}, true, 0, {1, 0, 0}},
          Case{"contact normal by contact",
               Behaviour::ContactNormal,
               {1.01f, 1, 0},
               {1, 2, 1},
               false,
               0,
               {-1, 0, 0}},
          Case{"contact normal by ray",
               Behaviour::ContactNormal,
               {0, 0.3f, 0},
               {2, 0.6f, 2},
               true,
               0,
               {0, 1, 0}},
          Case{"contact normal from inside",
               Behaviour::ContactNormal,
               {-1, 1.01f, 0},
               {4, 4, 4},
               true,
               0,
               {1, 0, 0}}}) {
        Fresh();
        Floor();
        Character c = Stand();
        Engine::BoxCollider& box = Box(k.center, k.size, "pusher");
        box.GetTransform().SetRotation(Quaternion::Euler(0, k.yaw, 0));
        box.SetIsTrigger(k.trigger);
        box.GetGameObject().AddComponent<KccForceCollider>(10.0f, Vector3(), k.behaviour);
        Step(2);  // the touch, then the step that applies the push
        EXPECT_NEAR((c.Velocity() - k.direction * 10).Magnitude(), 0, 1e-2f) << k.name;
        // Holds for the sideways pushes too: a push takes the character off the ground whatever
        // its direction.
        EXPECT_EQ(c.Current(), State::Air) << k.name;
    }
}

TEST_F(ForceColliders, TheOffsetTurnsThePushAndNoDirectionGivesNoPush) {
    Floor();
    Character c = Stand();
    auto& box = Box({0, 1, 0}, {3, 3, 3}, "pusher");
    box.SetIsTrigger(true);
    // Forward (+z) turned up by -90 degrees about x.
    auto& pusher = box.GetGameObject().AddComponent<KccForceCollider>(4.0f, Vector3(-90, 0, 0));
    Step(2);
    EXPECT_NEAR((c.Velocity() - Vector3(0, 4, 0)).Magnitude(), 0, 1e-3f);

    // A trigger centred on the character's own centre has no contact direction: the character stays put.
    Fresh();
    Floor();
    Character still = Stand();
    // The centre is read from the capsule rather than written as a number, because even a slight
    // offset between the two centres could yield a direction and with it a push.
    auto& centred = Box(still.motor->Capsule->Bounds().center, {3, 3, 3}, "centred");
    centred.SetIsTrigger(true);
    auto& none =
        centred.GetGameObject().AddComponent<KccForceCollider>(10.0f, Vector3(), Behaviour::ContactNormal);
    EXPECT_EQ(none.PushDirection(*still.controller, nullptr), Vector3::Zero());
    Step(5);
    EXPECT_EQ(still.Current(), State::Ground);
    EXPECT_LT(still.Velocity().Magnitude(), 1e-4f);
    (void)pusher;
}

// ---------------------------------------------------------------- conveyor belts

using Belts = ControllerScene;

TEST_F(Belts, CarryAnIdleCharacterStandingOnThem) {
    // The belt is 1 high and centred at y = -0.5, so its top lies at y = 0, where the character is
    // put down.
    Box({0, -0.5f, 0}, {6, 1, 6}, "belt").GetGameObject().AddComponent<KccPlatformConveyorBelt>(2.0f);
    Character c = Stand();
    const Vector3 start = c.Position();
    Step(100);
    // Each frame adds 2 × dt, and each step takes the fraction 1 - e^(-30 dt) off the velocity: it settles
    // where the two balance.
    const float settled = 2 * kDt / (1 - std::exp(-30 * kDt));
    // With a time step of 0.02 s, for example, this is 0.04 / (1 - e^-0.6), about 0.089 units per
    // second, far below the belt's own 2.
    EXPECT_NEAR(c.Velocity().z, settled, 1e-3f);
    EXPECT_NEAR(c.Velocity().x, 0, 1e-5f);
    // At the settled speed 100 steps would cover 100 * kDt * settled. Asking for half of that
    // allows for the start from rest.
    EXPECT_GT(c.Position().z - start.z, 50 * kDt * settled);
    EXPECT_EQ(c.Current(), State::Ground);
    // Being carried does not count as the character's own movement, although its velocity is not
    // zero.
    EXPECT_LT(c.controller->GetVelocityBaseNormalized(), 1e-3f);
}

TEST_F(Belts, LeaveAloneCharactersNotStandingOnThem) {
    Floor();
    // Touching the belt's side from the floor beside it.
    auto& side = Box({1.51f, 0.6f, 0}, {2, 1.2f, 2}, "belt")
                     .GetGameObject()
                     .AddComponent<KccPlatformConveyorBelt>(2.0f);
    Character c = Stand();
    Step(20);
    // The belt has registered the touch, so the missing push below comes from not standing on it
    // rather than from an unnoticed contact.
    EXPECT_EQ(side.Controllers().size(), 1u);
    EXPECT_LT(c.Velocity().Magnitude(), 1e-5f);

    // Jumping on a belt: no push in the air.
    Fresh();
    Box({0, -0.5f, 0}, {6, 1, 6}, "belt").GetGameObject().AddComponent<KccPlatformConveyorBelt>(2.0f);
    Character jumper = Stand();
    // The ride gives the character some speed along z first, without which there would be nothing
    // to see fading after the jump.
    Step(20);
    jumper.Jump();
    Step(3);
    ASSERT_EQ(jumper.Current(), State::Air);
    const float z = jumper.Velocity().z;
    Step(10);
    ASSERT_EQ(jumper.Current(), State::Air);
    // In the air the speed along z may only shrink. A belt still at work would add 2 * kDt in each
    // of the ten steps.
    EXPECT_LT(jumper.Velocity().z, z);
}

}  // namespace
}  // namespace KccControllerTest
