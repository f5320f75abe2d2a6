// Ladders: detection, climbing, leaving at both ends and by a jump.
#include <cmath>
#include <vector>

#include <Game/Kcc/KccLadder.h>

#include "ControllerFixture.h"

namespace KccControllerTest {
namespace {

using Game::Kcc::KccLadder;

constexpr int kLadderLayer = 9;

class Ladders : public ControllerScene {
protected:
    // A ladder of `height` whose origin stands at `base`, its face (toward -z) at z = base.z - 0.1. The box
    // may start above the origin (`boxBottom`) and need not carry a ladder.
    Engine::GameObject& Ladder(Vector3 base, float height = 5, float boxBottom = 0, bool climbable = true) {
        Engine::GameObject& go = Engine::GameObject::Create("ladder");
        go.SetLayer(kLadderLayer);
        go.GetTransform().SetPosition(base);
        auto& box = go.AddComponent<Engine::BoxCollider>();
        box.SetCenter({0, (boxBottom + height) / 2, 0});
        box.SetSize({1, height - boxBottom, 0.2f});
        if (climbable) go.AddComponent<KccLadder>(height);
        return go;
    }
    static std::shared_ptr<KccControllerConfig> LadderConfig() {
        return Config({{"_climbLadderDetectLayerMask", 1 << kLadderLayer}});
    }
    // States entered from now on.
    static std::vector<State>& Record(Character& c) {
        auto* log = new std::vector<State>();
        logs_.emplace_back(log);
        c.controller->StateMachine().EventStateChanged.Add(
            log, [log](auto& m) { log->push_back(m.CurrentState()); });
        return *log;
    }
    // A character on the floor that has climbed a while up the standard ladder in front of it.
    Character Climbing() {
        Floor();
        Ladder({0, 0, 0.65f});
        Character c = Stand({}, LadderConfig());
        c.Move({0, 0, 1});
        Step(20);
        EXPECT_EQ(c.Current(), State::ClimbLadder);
        return c;
    }
    // Steps until the state is `state`; false when it is not reached in `limit` steps.
    bool StepUntil(Character& c, State state, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            Step();
            if (c.Current() == state) return true;
        }
        return false;
    }

private:
    static inline std::vector<std::unique_ptr<std::vector<State>>> logs_;
};

TEST_F(Ladders, AClimbFromBottomToTopEndsInTheAirThenOnTheLedge) {
    Floor();
    Ladder({0, 0, 0.65f});
    Box({0, 4.5f, 3.4f}, {4, 1, 5.3f});  // the ledge behind the top
    Character c = Stand({}, LadderConfig());
    std::vector<State>& states = Record(c);
    c.Move({0, 0, 1});
    // The first step climbs but ends on the ground it started from, which the next step leaves for good.
    Step(2);
    EXPECT_EQ(states, (std::vector<State>{State::ClimbLadder, State::Ground, State::ClimbLadder}));
    Step(50);
    ASSERT_EQ(c.Current(), State::ClimbLadder);
    EXPECT_NEAR(c.Velocity().y, 4.5f, 1e-3f);
    EXPECT_NEAR(c.Position().z, 0, 1e-4f);  // held where the climb began
    ASSERT_TRUE(StepUntil(c, State::Air, 100));
    EXPECT_GT(c.Position().y, 5);
    ASSERT_TRUE(StepUntil(c, State::Ground, 100));
    Step(5);
    EXPECT_NEAR(c.Position().y, 5.01f, 2e-3f);
    EXPECT_EQ(states, (std::vector<State>{State::ClimbLadder, State::Ground, State::ClimbLadder, State::Air,
                                          State::Ground}));
}

TEST_F(Ladders, LettingGoHoldsAndPullingAwayClimbsDownToTheGround) {
    Character c = Climbing();
    ASSERT_EQ(c.Current(), State::ClimbLadder);
    c.Move({});
    Step(60);
    const float held = c.Position().y;
    EXPECT_GT(held, 0.5f);
    EXPECT_LT(std::fabs(c.Velocity().y), 1e-3f);
    Step(10);
    EXPECT_NEAR(c.Position().y, held, 1e-3f);
    EXPECT_EQ(c.Current(), State::ClimbLadder);

    c.Move({0, 0, -1});
    ASSERT_TRUE(StepUntil(c, State::Ground, 100));
    EXPECT_NEAR(c.Position().y, 0.01f, 2e-3f);
    Step(5);  // pulling away from the ladder does not start a climb again
    EXPECT_EQ(c.Current(), State::Ground);
}

TEST_F(Ladders, AJumpPushesAwayFromTheLadderAndCountsInTheSeries) {
    Character c = Climbing();
    ASSERT_EQ(c.Current(), State::ClimbLadder);
    const float climbing = c.Velocity().y;
    c.input.MoveVector = {};
    c.Jump();
    Step();
    EXPECT_EQ(c.Current(), State::Air);
    EXPECT_NEAR(c.Velocity().z, -3, 1e-4f);
    EXPECT_LT(c.Velocity().y, climbing);  // no upward speed added
    // It was the first jump of the series: one more is left, after the delay.
    Step(StepsToReach(0.35f));
    c.Jump();
    Step();
    EXPECT_FLOAT_EQ(c.Velocity().y, 11);
}

TEST_F(Ladders, AClimbStartsOnlyWhenPushingTowardALadder) {
    struct Case {
        const char* name;
        float degrees;  // of the move input from the way into the ladder; NAN: no input
        float boxBottom;
        bool climbable;
        bool climbs;
    };
    for (Case k :
         {Case{"straight in", 0, 0, true, true}, Case{"at 80 degrees", 80, 0, true, true},
          Case{"at 95 degrees", 95, 0, true, false}, Case{"standing still", NAN, 0, true, false},
          Case{"lower part missing", 0, 1.2f, true, true}, Case{"a plain wall", 0, 0, false, false}}) {
        Fresh();
        Floor();
        Ladder({0, 0, 0.65f}, 5, k.boxBottom, k.climbable);
        Character c = Stand({}, LadderConfig());
        std::vector<State>& states = Record(c);
        const float a = k.degrees * Engine::Mathf::Deg2Rad;
        c.Move(std::isnan(a) ? Vector3() : Vector3(std::sin(a), 0, std::cos(a)));
        Step();
        EXPECT_EQ(!states.empty() && states.front() == State::ClimbLadder, k.climbs) << k.name;
    }
}

TEST_F(Ladders, ClimbingTakesNoAddedVelocities) {
    Floor();
    Ladder({0, 0, 0.65f});
    Character c = Stand({}, LadderConfig());
    c.Move({0, 0, 1});
    Step(10);
    ASSERT_EQ(c.Current(), State::ClimbLadder);
    c.controller->AddVelocity({5, 0, 0}, true);
    c.controller->AddVelocity({5, 0, 0}, false);
    Step(5);
    EXPECT_EQ(c.Current(), State::ClimbLadder);
    EXPECT_NEAR(c.Velocity().x, 0, 1e-5f);
    EXPECT_NEAR(c.Position().x, 0, 1e-4f);
}

TEST_F(Ladders, TheClimbHeightIsMeasuredAlongTheLadder) {
    Floor(3);
    Ladder({2, 3, 0.65f});
    Character c = Stand({2, 3, 0}, LadderConfig());
    EXPECT_EQ(c.controller->GetClimbLadderPositionY(), 0);  // no ladder found yet
    c.Move({0, 0, 1});
    Step(30);
    ASSERT_EQ(c.Current(), State::ClimbLadder);
    const float y = c.object->GetTransform().Position().y;
    EXPECT_NEAR(c.controller->GetClimbLadderPositionY(), y - 3, 1e-4f);
}

}  // namespace
}  // namespace KccControllerTest
