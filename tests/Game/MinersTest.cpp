// The computer miners of the real game scene.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "GameSceneSupport.h"

#include <Engine/Physics/Physics.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/CharacterBuilder.h>
#include <Game/Config/FactoryWeapon.h>

namespace {

using namespace GameSceneSupport;
using Engine::Vector3;

// The computer miners of the real scene: one per home point, their routine in unscaled time, relocation to a
// newly opened level, going home on surfacing, steering and the shown strength.
class MinersTest : public GameSceneTest {
protected:
    static std::vector<Game::AI*> Miners() {
        std::vector<Game::AI*> out;
        for (const Engine::Ref<Game::AI>& ref : Game::AIManager::Instance()->AllAI())
            if (Game::AI* ai = ref.Get()) out.push_back(ai);
        return out;
    }
    // Whether a capsule of the motor's size at `feet` overlaps a solid of `layers` (triggers aside).
    static bool OverlapsSolid(const Ketterbol::Kcc::KccMotor& motor, Vector3 feet, uint32_t layers) {
        const float half = motor.CapsuleHeight * 0.5f - motor.CapsuleRadius;
        const Vector3 centre = feet + Vector3::Up() * motor.CapsuleYOffset;
        std::array<Engine::Collider*, 8> hits{};
        // A little inside the capsule: resting on a surface is not being in it.
        return Engine::Physics::OverlapCapsuleNonAlloc(
                   centre - Vector3::Up() * half, centre + Vector3::Up() * half, motor.CapsuleRadius - 0.02f,
                   hits, static_cast<int>(layers), Engine::QueryTriggerInteraction::Ignore) > 0;
    }
    // Inside something the miner collides with, other characters aside.
    static bool InsideASolid(const Game::AI& ai) {
        const Ketterbol::Kcc::KccMotor& motor = *ai.character()->Motor();
        return OverlapsSolid(motor, motor.TransientPosition(),
                             motor.CollidableLayers & ~(1u << Game::kCharacterLayer));
    }
    static bool AtHome(const Game::AI& ai) {
        const Vector3 p = ai.character()->Position();
        for (const Engine::Vector2 home : {Engine::Vector2{-8, 20}, {8, 20}, {-14, 24}, {14, 24}})
            if (std::abs(p.x - home.x) < 0.5f && std::abs(p.z - home.y) < 0.5f) return true;
        return false;
    }
};

TEST_F(MinersTest, OnePerHomePointStartingTheirRoutineWithinThreeSeconds) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    const std::vector<Game::AI*> miners = Miners();
    ASSERT_EQ(miners.size(), 4u);
    for (Game::AI* ai : miners) {
        EXPECT_TRUE(AtHome(*ai));
        EXPECT_EQ(ai->MovementState(), Game::AI::State::Stop);
    }
    // Unscaled: the settings page's time scale 0 does not hold the routine back.
    Engine::Time::SetTimeScale(0);
    run.Step(static_cast<int>(3.1 / kDt));
    Engine::Time::SetTimeScale(1);
    for (Game::AI* ai : miners) {
        EXPECT_EQ(ai->MovementState(), Game::AI::State::Chase);
        EXPECT_TRUE(ai->HasNextStatePending() || ai->HasGoHomePending());
        // The skin brought a random pickaxe: the label's strength is 30..99 digs of it.
        ASSERT_NE(ai->weaponConfig(), nullptr);
        const double perDig = Game::FactoryWeapon::GetStrengthPerDig(ai->weaponConfig()->weaponName);
        EXPECT_GE(ai->Strength(), perDig * 30);
        EXPECT_LE(ai->Strength(), perDig * 99);
        const double before = ai->Strength();
        ai->IncreaseStrength();
        EXPECT_DOUBLE_EQ(ai->Strength(), before + perDig);
    }
}

TEST_F(MinersTest, ANewLevelTakesOneToThreeMinersAndSendsTheOtherMinersHome) {
    for (int32_t seed : {1, 2, 3, 4, 5}) {
        GameRun run(dataDir_);
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        run.LoadGame();
        run.Step(static_cast<int>(3.1 / kDt));  // past the routine's first pick
        Engine::Random::InitState(seed);
        std::vector<Game::AI*> miners = Miners();
        ASSERT_EQ(miners.size(), 4u);
        // Three mining, one training (neither moved nor sent home); no go-home pending from the first pick.
        for (Game::AI* ai : miners) ai->GoHome();
        for (std::size_t i = 0; i < 3; ++i) miners[i]->Mining();
        miners[3]->Training();
        run.Step();
        Game::GameManager& manager = run.Manager();
        manager.NextActiveLevelMine();  // level 1 opens
        const Vector3 mine = manager.GetPosMine();
        int relocated = 0, sentHome = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            const Vector3 p = miners[i]->character()->Position();
            if (std::abs(p.y - (mine.y + 0.2f)) < 0.5f && p.z <= mine.z - 9.9f && p.z >= mine.z - 25.1f) {
                ++relocated;
                EXPECT_EQ(miners[i]->GetStateType(), Game::StateType::Mining);
            } else {
                ++sentHome;
                EXPECT_TRUE(miners[i]->HasGoHomePending());
            }
        }
        EXPECT_GE(relocated, 1) << "seed " << seed;
        EXPECT_LE(relocated, 3) << "seed " << seed;
        EXPECT_EQ(relocated + sentHome, 3);
        EXPECT_FALSE(miners[3]->HasGoHomePending());
        EXPECT_EQ(miners[3]->GetStateType(), Game::StateType::Training);
        // Within 4 s the others are home and shopping.
        run.Step(static_cast<int>(4.1 / kDt));
        for (std::size_t i = 0; i < 3; ++i)
            if (miners[i]->GetStateType() != Game::StateType::Mining) {
                EXPECT_EQ(miners[i]->GetStateType(), Game::StateType::Shopping);
            }
    }
}

TEST_F(MinersTest, SurfacingSendsOnlyTheMiningMinersHomeAndArrivalIgnoresHeight) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    run.Step(static_cast<int>(3.1 / kDt));  // past the routine's first pick
    std::vector<Game::AI*> miners = Miners();
    ASSERT_EQ(miners.size(), 4u);
    for (Game::AI* ai : miners) ai->GoHome();  // no go-home pending from the first pick
    miners[0]->Mining();
    miners[1]->Mining();
    miners[2]->Training();
    miners[3]->Shopping();
    run.Manager().Surface();
    EXPECT_TRUE(miners[0]->HasGoHomePending());
    EXPECT_TRUE(miners[1]->HasGoHomePending());
    EXPECT_FALSE(miners[2]->HasGoHomePending());
    EXPECT_FALSE(miners[3]->HasGoHomePending());
    run.Step(static_cast<int>(4.1 / kDt));
    EXPECT_EQ(miners[0]->GetStateType(), Game::StateType::Shopping);
    EXPECT_EQ(miners[1]->GetStateType(), Game::StateType::Shopping);

    // 0.19 off on x and z and 3 below: arrived, and the move input stops.
    Game::AI& ai = *miners[2];
    const Vector3 p = ai.character()->Position();
    EXPECT_TRUE(ai.MoveTo({p.x + 0.19f, p.y - 3.0f, p.z - 0.19f}));
    EXPECT_EQ(ai.Input().moveVector, Vector3::Zero());
    EXPECT_FALSE(ai.MoveTo({p.x + 0.21f, p.y, p.z}));
    EXPECT_NEAR(ai.Input().moveVector.y, 0.0f, 1e-6f);
}

// Four miners and an idle player for 20,000 frames: none falls out of the world, each keeps changing
// activity, and the run repeats exactly.
TEST_F(MinersTest, TwentyThousandFramesOfMinersStayInTheWorldAndRepeat) {
    auto run = [&] {
        GameRun game(dataDir_);
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        Engine::Random::InitState(7);
        game.LoadGame();
        std::vector<Game::AI*> miners = Miners();
        std::vector<std::vector<Game::StateType>> seen(miners.size());
        float lowest = 0;
        int inside = 0;
        for (int frame = 0; frame < 20000; frame += 50) {
            game.Step(50);
            for (std::size_t i = 0; i < miners.size(); ++i) {
                const Game::StateType s = miners[i]->GetStateType();
                if (seen[i].empty() || seen[i].back() != s) seen[i].push_back(s);
                lowest = std::min(lowest, miners[i]->character()->Position().y);
                // Sampled every 50 frames and at the end; a miner in its half-second fall is between places.
                if (miners[i]->character()->Motor()->Enabled() && InsideASolid(*miners[i])) ++inside;
            }
        }
        EXPECT_GT(lowest, -130.0f);  // above the floor under the last level
        EXPECT_EQ(inside, 0);
        // At least two changes of activity in 333 s (a full cycle is at most 350 s).
        for (const auto& states : seen) EXPECT_GE(states.size(), 3u);
        return Engine::Runtime::Current().StateHash();
    };
    const uint64_t first = run();
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    EXPECT_EQ(run(), first);
}

// A miner's auto-fall drops it one block into the intact column. It lands on the ledge at the next block's
// top, stable, inside the block's volume (still solid for the player) but in nothing it collides with, and
// stays there; from the level's last block it stops at the column's bottom instead of dropping through the
// levels below.
TEST_F(MinersTest, AnAutoFallIntoTheIntactColumnLandsOnTheNextBlockTop) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    run.Step(static_cast<int>(3.1 / kDt));
    std::vector<Game::AI*> miners = Miners();
    for (Game::AI* ai : miners) ai->GoHome();
    run.Step();
    Game::AI& ai = *miners[0];
    Ketterbol::Kcc::KccMotor& motor = *ai.character()->Motor();
    motor.SetPosition({0.5f, 0.0f, 0.5f}, true);
    ai.Mining();
    const Game::LevelMine& level0 = *run.Manager().LevelMines()[0];
    const uint32_t playerLayers = run.Player().Motor()->CollidableLayers;
    for (const float landing : {-4.0f, -8.0f, -12.0f}) {
        SCOPED_TRACE(landing);
        // The fall starts within 8 s of reaching a block (3 s plus up to 5 s on level 0) and takes 0.5 s.
        ASSERT_TRUE(run.StepUntil([&] { return !motor.Enabled(); }, static_cast<int>(8.5 / kDt)));
        ASSERT_TRUE(run.StepUntil([&] { return motor.Enabled(); }, static_cast<int>(0.6 / kDt)));
        run.Step(30);
        const Vector3 p = motor.TransientPosition();
        EXPECT_TRUE(motor.GroundingStatus.IsStableOnGround);
        EXPECT_NEAR(p.y, landing, 0.05f);
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 2.0f);
        EXPECT_FALSE(InsideASolid(ai));
        if (landing > -12.0f) {
            EXPECT_TRUE(OverlapsSolid(motor, p, playerLayers));
        }
        run.Step(60);
        EXPECT_NEAR(motor.TransientPosition().y, landing, 0.05f);
    }
    for (const Engine::Ref<Game::BlockMine>& block : level0.Blocks()) EXPECT_FALSE(block->IsDie());
}

}  // namespace
