/*
 * Checks which begin and end notices the physics step hands to behaviours when colliders touch or
 * overlap a trigger. Most tests build on a fixture with a trigger box at the origin and a log on
 * it; they place or move a shape, call Step, then compare the lines both logs took in. Taking a
 * log empties it, so each expectation covers just what happened since the previous take. Removal
 * of a collider is tested apart from movement, because its exits come without a step. The last
 * test uses a fixture without the built-in trigger and places its own.
 */
#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::NoticeLog;
using PhysicsTest::World;
using Lines = std::vector<std::string>;

namespace {

struct Notices : World {
    // A trigger box of size 2 at the origin.
    BoxCollider& zone = MakeZone();
    // Must stay declared after zone, since members are initialised in declaration order and this
    // one reads zone.
    NoticeLog& zoneLog = zone.GetGameObject().AddComponent<NoticeLog>();

    // Runs as a member initialiser, after the World base has built the runtime that the new object
    // needs. It uses no member of Notices, so it can run before the rest of the fixture exists.
    BoxCollider& MakeZone() {
        BoxCollider& b = Box("zone", {0, 0, 0}, {2, 2, 2});
        b.SetIsTrigger(true);
        return b;
    }
};

// The ball's radius 0.5 and the zone's half size 1 give the reach of 1.5. At i 3 the ball is at
// -1.7 and still outside; at i 10 it is at 1.8 and out again.
TEST_F(Notices, KinematicBodyThroughATriggerEntersAndExitsOnceOnBothSides) {
    SphereCollider& ball = Sphere("ball", {-3.2f, 0, 0});
    ball.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
    NoticeLog& ballLog = ball.GetGameObject().AddComponent<NoticeLog>();
    Lines ballSeen, zoneSeen;
    for (int i = 0; i <= 12; ++i) {
        ball.GetTransform().SetPosition({-3.2f + 0.5f * static_cast<float>(i), 0, 0});
        Step();
        // Both logs are emptied after every step, so the index in front of a line is the step that
        // produced it. A repeated or late notice would show up as an extra or differently numbered
        // line.
        for (auto& l : ballLog.Take()) ballSeen.push_back(std::to_string(i) + " " + l);
        for (auto& l : zoneLog.Take()) zoneSeen.push_back(std::to_string(i) + " " + l);
    }
    // Overlapping while |x| < 1.5: x = -1.2 (i 4) to x = 1.3 (i 9).
    EXPECT_EQ(ballSeen, (Lines{"4 TriggerEnter zone", "10 TriggerExit zone"}));
    EXPECT_EQ(zoneSeen, (Lines{"4 TriggerEnter ball", "10 TriggerExit ball"}));
}

TEST_F(Notices, PlainCharacterCapsuleTriggersButStaticSceneryDoesNot) {
    CapsuleCollider& capsule = Capsule("capsule", {-5, 0, 0});
    NoticeLog& capsuleLog = capsule.GetGameObject().AddComponent<NoticeLog>();
    BoxCollider& crate = Box("crate", {0.5f, 0, 0});  // static, overlapping the trigger from the start
    NoticeLog& crateLog = crate.GetGameObject().AddComponent<NoticeLog>();
    Step();
    // The crate spans x 0 to 1, well inside the zone, yet neither has a Rigidbody and no notice
    // comes. The capsule is still far off at x -5.
    EXPECT_TRUE(zoneLog.Take().empty());
    // Puts the capsule's side at x -0.5, past the zone's face at -1. It has no Rigidbody either,
    // but as a character shape it does trigger.
    capsule.GetTransform().SetPosition({-1.0f, 0, 0});
    Step();
    EXPECT_EQ(capsuleLog.Take(), (Lines{"TriggerEnter zone"}));
    EXPECT_EQ(zoneLog.Take(), (Lines{"TriggerEnter capsule"}));
    Step(3);
    EXPECT_TRUE(capsuleLog.Take().empty());
    // The crate's log was not emptied before, so this one check covers all five steps.
    EXPECT_TRUE(crateLog.Take().empty());
}

TEST_F(Notices, CapsuleWithinTheContactThresholdTouchesAndLeaves) {
    BoxCollider& floor = Box("floor", {0, -0.5f, 0}, {10, 1, 10});  // top at y 0
    NoticeLog& floorLog = floor.GetGameObject().AddComponent<NoticeLog>();
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic body" : "plain collider");
        // Bottom 0.01 above the floor: the character's skin (away from the zone).
        CapsuleCollider& capsule = Capsule("capsule", {4, 1.01f, 4});
        if (kinematic) capsule.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
        NoticeLog& capsuleLog = capsule.GetGameObject().AddComponent<NoticeLog>();
        Step();
        EXPECT_EQ(capsuleLog.Take(), (Lines{"CollisionEnter floor"}));
        EXPECT_EQ(floorLog.Take(), (Lines{"CollisionEnter capsule"}));
        // Guards the call to back() below, which is undefined on an empty vector. Take() leaves
        // the collisions in place, so they can still be read here.
        ASSERT_FALSE(capsuleLog.collisions.empty());
        const Collision& seen = capsuleLog.collisions.back();
        ASSERT_GE(seen.ContactCount(), 1);
        // Each side gets the contact from its own point of view: the normal points toward the
        // receiver, so the floor's copy below has the opposite sign.
        EXPECT_NEAR(seen.GetContact(0).normal.y, 1.0f, 1e-5f);  // from the floor toward the capsule
        // A positive separation is a gap; the notice comes although the shapes do not yet meet.
        EXPECT_NEAR(seen.GetContact(0).separation, 0.01f, 1e-5f);
        EXPECT_EQ(seen.GetContact(0).thisCollider, &capsule);
        EXPECT_EQ(seen.GetContact(0).otherCollider, &floor);
        // The floor outlives both passes and its log keeps the earlier collision, so back() picks
        // the one from this pass.
        EXPECT_NEAR(floorLog.collisions.back().GetContact(0).normal.y, -1.0f, 1e-5f);

        Step(2);
        EXPECT_TRUE(capsuleLog.Take().empty());
        capsule.GetTransform().SetPosition({4, 1.05f, 4});  // beyond 0.02
        Step();
        EXPECT_EQ(capsuleLog.Take(), (Lines{"CollisionExit floor"}));
        EXPECT_EQ(floorLog.Take(), (Lines{"CollisionExit capsule"}));
        // Removes the capsule at once, so the next pass starts with a single capsule and with the
        // pair already ended.
        DestroyImmediate(capsule.GetGameObject());
    }
}

TEST_F(Notices, RemovingAColliderInsideReportsExitAtOnceAndReturningEntersAgain) {
    CapsuleCollider& capsule = Capsule("capsule", {0, 0, 0});
    NoticeLog& capsuleLog = capsule.GetGameObject().AddComponent<NoticeLog>();
    Step();
    ASSERT_EQ(capsuleLog.Take(), (Lines{"TriggerEnter zone"}));
    // Drops the zone's own enter line so that the next comparison on this log sees the exit alone.
    zoneLog.Take();

    zone.SetEnabled(false);
    // No step lies between the disabling and this check: the exit is delivered from within
    // SetEnabled.
    EXPECT_EQ(capsuleLog.Take(), (Lines{"TriggerExit zone"}));
    EXPECT_EQ(zoneLog.Take(), (Lines{"TriggerExit capsule"}));
    // The exit already reported must not come a second time from the step.
    Step();
    EXPECT_TRUE(capsuleLog.Take().empty());
    zone.SetEnabled(true);
    Step();
    EXPECT_EQ(capsuleLog.Take(), (Lines{"TriggerEnter zone"}));

    // Destroyed at the end of the frame, while still inside.
    Destroy(zone.GetGameObject());
    // Runs the deferred destruction. From here only the capsule's log is read, as zone and zoneLog
    // are components of the destroyed object.
    rt.Frame(0.0);
    EXPECT_EQ(capsuleLog.Take(), (Lines{"TriggerExit zone"}));
}

TEST_F(Notices, WithRemovalExitsOffAPairEndsSilently) {
    Physics::SetReportExitsOnRemoval(false);
    CapsuleCollider& capsule = Capsule("capsule", {0, 0, 0});
    NoticeLog& capsuleLog = capsule.GetGameObject().AddComponent<NoticeLog>();
    Step();
    ASSERT_EQ(capsuleLog.Take(), (Lines{"TriggerEnter zone"}));
    zone.GetGameObject().SetActive(false);
    Step();
    EXPECT_TRUE(capsuleLog.Take().empty());
    // The second enter shows that the silent removal really ended the pair; a pair still
    // remembered would stay quiet here.
    zone.GetGameObject().SetActive(true);
    Step();
    EXPECT_EQ(capsuleLog.Take(), (Lines{"TriggerEnter zone"}));
}

TEST_F(Notices, DisabledBehavioursHearNothingAndAHandlerMayRemoveTheOtherCollider) {
    CapsuleCollider& capsule = Capsule("capsule", {0, 0, 0});
    NoticeLog& quiet = capsule.GetGameObject().AddComponent<NoticeLog>();
    quiet.SetEnabled(false);
    struct Remover : Behaviour {
        Collider* seen = nullptr;
        void OnTriggerEnter(Collider& other) override {
            seen = &other;
            // Disables the zone while the step is still handing out notices, so the pair ends
            // before both sides are done with its beginning.
            other.SetEnabled(false);
        }
    };
    Remover& remover = capsule.GetGameObject().AddComponent<Remover>();
    Step();
    EXPECT_EQ(remover.seen, &zone);
    EXPECT_TRUE(quiet.Take().empty());
    // The zone still hears its enter, and hears it before the exit, even though its collider was
    // disabled during delivery.
    EXPECT_EQ(zoneLog.Take(), (Lines{"TriggerEnter capsule", "TriggerExit capsule"}));
    Step();
    EXPECT_TRUE(zoneLog.Take().empty());
}

TEST_F(Notices, FallingBoxBeginsContactWithTheFloorOnce) {
    BoxCollider& floor = Box("floor", {20, -0.5f, 0}, {10, 1, 10});  // away from the zone
    NoticeLog& floorLog = floor.GetGameObject().AddComponent<NoticeLog>();
    BoxCollider& box = Box("box", {20, 1.0f, 0});
    box.GetGameObject().AddComponent<Rigidbody>();
    NoticeLog& boxLog = box.GetGameObject().AddComponent<NoticeLog>();
    // The box's bottom starts 0.5 above the floor, and 100 steps of 0.02 s give it two seconds to
    // land and rest. Resting must add no further lines.
    Step(100);
    EXPECT_EQ(boxLog.Take(), (Lines{"CollisionEnter floor"}));
    EXPECT_EQ(floorLog.Take(), (Lines{"CollisionEnter box"}));
    const Collision& c = boxLog.collisions.front();
    EXPECT_EQ(c.collider, &floor);
    // The floor has no Rigidbody, so there is none to report for the other side.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.ContactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-4f);
    EXPECT_LT(c.relativeVelocity.y, -1.0f);  // it was falling onto the floor
}

}  // namespace

namespace PhysicsTest {
namespace {
// Derives from World directly, so the scene holds no trigger but the one the test places.
struct Teleports : World {};

// A character teleported out of a trigger and away from a wall in one step hears both ends.
TEST_F(Teleports, LeavingATriggerAndAContactInOneStepReportsBothExits) {
    BoxCollider& zone = Box("zone", {0, 0, 0}, {2, 2, 2});
    zone.SetIsTrigger(true);
    BoxCollider& wall = Box("wall", {1.51f, 0, 0.5f}, {1, 4, 4});  // its face 0.01 from the capsule
    (void)wall;
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic body" : "plain collider");
        // The capsule spans x 0 to 1.0, inside the zone, while the wall's face is at 1.51 - 0.5 =
        // 1.01. One step therefore begins both a trigger pair and a contact.
        CapsuleCollider& capsule = Capsule("capsule", {0.5f, 0, 0.5f});
        if (kinematic) capsule.GetGameObject().AddComponent<Rigidbody>().SetIsKinematic(true);
        NoticeLog& log = capsule.GetGameObject().AddComponent<NoticeLog>();
        Step();
        std::vector<std::string> entered = log.Take();
        // Sorted because the test does not depend on which of the two pairs is reported first.
        std::sort(entered.begin(), entered.end());
        EXPECT_EQ(entered, (Lines{"CollisionEnter wall", "TriggerEnter zone"}));
        capsule.GetTransform().SetPosition({30, 0, 30});
        Step();
        std::vector<std::string> left = log.Take();
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (Lines{"CollisionExit wall", "TriggerExit zone"}));
        DestroyImmediate(capsule.GetGameObject());
    }
}
}  // namespace
}  // namespace PhysicsTest
