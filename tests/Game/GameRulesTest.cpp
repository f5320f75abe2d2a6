// Table tests of the mine, digging and controls on the real game scene (and the pure camera-relative input).
#include <array>

#include <gtest/gtest.h>

#include "GameSceneSupport.h"

#include <Engine/Ui/Screen.h>

#include <Engine/Core/Find.h>
#include <Engine/Render/Camera.h>
#include <Game/Characters/TouchControls.h>
#include <Game/Config/Formulas.h>
#include <Game/Data/DataAds.h>
#include <Game/Data/DataSettings.h>
#include <Game/Progress/Tutorial.h>
#include <Game/World/BlockTraining.h>
#include <Ketterbol/Haptic/Haptic.h>

namespace {

using namespace GameSceneSupport;

TEST_F(GameSceneTest, EveryLevelAndBlockGetsItsHitPoints) {
    GameRun run(dataDir_);
    run.LoadGame();
    constexpr std::array<double, 8> kLevelHp{50,       150,        1125,         8437.5,
                                             63281.25, 474609.375, 3559570.3125, 26696777.34375};
    const auto& levels = run.Manager().LevelMines();
    ASSERT_EQ(levels.size(), kLevelHp.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_NEAR(levels[i]->hp(), kLevelHp[i], kLevelHp[i] * 1e-6) << "level " << i;
        ASSERT_EQ(levels[i]->Blocks().size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(levels[i]->Blocks()[k]->hpMax(), levels[i]->hp() * static_cast<double>(k + 1));
        // Every level is active when the scene loads; only the current one stays shown.
        EXPECT_EQ(levels[i]->GetGameObject().ActiveSelf(), i == 0) << "level " << i;
    }
}

TEST_F(GameSceneTest, TheTutorialLetsThePlayerDigOnlyLevelZeroBeforeTheSurfaceStep) {
    GameRun run(dataDir_);
    run.LoadGame();
    Game::Character& player = run.Player();
    Game::GameManager& manager = run.Manager();
    Game::Tutorial& tutorial = *Game::Tutorial::Instance();
    auto enters = [&](Vector3 at) {
        player.Motor()->SetPosition({0, 0.05f, 12}, true);
        run.Step(3);
        player.Motor()->SetPosition(at, true);
        run.Step(3);
        return player.AutoDig()->IsDigging();
    };
    struct Case {
        const char* what;
        bool surfaceStep;
        int level;
        bool digs;
    };
    for (const Case c : {Case{"level 0", false, 0, true}, Case{"level 1", false, 1, false},
                         Case{"after the surface step", true, 0, false}}) {
        tutorial.isShowSurface = c.surfaceStep;
        // Show the level asked for, then stand on its first block.
        while (manager.IndexMineCurrent() < c.level) manager.NextActiveLevelMine();
        run.Step();
        const Vector3 top =
            manager.LevelMines()[static_cast<std::size_t>(c.level)]->Blocks()[0]->GetTransform().Position();
        EXPECT_EQ(enters(top + Vector3(0, 0.05f, 0)), c.digs) << c.what;
        player.SetEnabled(true);
        manager.Surface();
        run.Step(2);
    }
}

TEST_F(GameSceneTest, TheDigBeatStandsStillAtTimeScaleZero) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    Game::Character& player = run.Player();
    ASSERT_TRUE(run.StepUntil([&] { return player.Dig()->WeaponCurrent() != nullptr; }, 10));
    player.Motor()->SetPosition({0, 0.05f, 0}, true);
    run.Step(60);
    const double afterOneSecond = Game::DataGame::Strength().Value();
    EXPECT_GT(afterOneSecond, 1.0);
    Engine::Time::SetTimeScale(0);
    run.Step(120);
    EXPECT_DOUBLE_EQ(Game::DataGame::Strength().Value(), afterOneSecond);
    Engine::Time::SetTimeScale(1);
    run.Step(60);
    EXPECT_GT(Game::DataGame::Strength().Value(), afterOneSecond);
}

// Triggers: a frozen character still triggers; a trigger switched off reports no exit, and one switched on
// around the character reports a fresh enter.
TEST_F(GameSceneTest, TriggersReachFrozenCharactersAndComeBackWithAFreshEnter) {
    GameRun run(dataDir_);
    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    run.LoadGame();
    Game::Character& player = run.Player();
    Game::BlockTraining& training = *run.Manager().BlockTrainings()[0];  // x2, rebirth 1
    const Vector3 beside = training.GetTransform().Position() + Vector3(0, 0.05f, 2.2f);
    player.SetEnabled(false);
    player.GetTransform().SetPosition(beside);
    run.Step(3);
    EXPECT_TRUE(player.AutoDig()->IsDigging()) << "a frozen character's capsule still triggers";
    player.SetEnabled(true);
    player.Motor()->SetPosition(beside, true);
    run.Step(3);

    Engine::Collider& trigger = *training.GetComponent<Engine::Collider>();
    trigger.SetEnabled(false);
    run.Step(3);
    EXPECT_TRUE(player.AutoDig()->IsDigging()) << "no exit when the trigger is switched off";
    player.AutoDig()->StopDig();
    trigger.SetEnabled(true);
    run.Step(3);
    EXPECT_TRUE(player.AutoDig()->IsDigging()) << "a fresh enter when it comes back around the character";
}

TEST(CameraRelativeInputTest, TurnsTheStickIntoTheCameraFrame) {
    struct Case {
        const char* what;
        Vector3 forward, up, characterUp, stick, move;
    };
    const Case cases[] = {
        {"camera behind, looking -z", {0, -0.5f, -1}, {0, 1, -0.5f}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}},
        {"stick right with the camera looking -z", {0, 0, -1}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}},
        {"looking straight down follows the camera's up",
         {0, -1, 0},
         {0, 0, 1},
         {0, 1, 0},
         {0, 0, 1},
         {0, 0, 1}},
        {"no stick, no move", {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Game::CameraRelativeInput r = Game::CameraRelative(c.forward, c.up, c.characterUp, c.stick);
        EXPECT_NEAR((r.move - c.move).Magnitude(), 0.0f, 1e-4f) << c.what;
        EXPECT_NEAR(r.forward.y, 0.0f, 1e-5f) << c.what;
    }
}

}  // namespace

namespace {

// The drag area: pointer pixels over the density times the saved sensitivity, for one frame, then zero; a
// screen without a density uses the fallback instead of dividing by zero.
TEST_F(GameSceneTest, TheDragAreaWritesOneFrameOfLookScaledBySensitivityAndSurvivesNoDensity) {
    GameRun run(dataDir_);
    Engine::GameObject& go = Engine::GameObject::Create("Drag");
    auto& drag = go.AddComponent<Game::GuiControlDrag>();
    drag.SetControlPath("<Gamepad>/rightStick");
    struct Case {
        float dpi;
        float sensitivity;
        float expected;  // x of the look value for a 16-pixel drag
    };
    for (const Case c : {Case{160, 45, 4.5f}, Case{160, 90, 9.0f},
                         Case{0, 45, 16 / Game::GuiControlDrag::kFallbackDpi * 45}}) {
        Engine::Screen::SetDpi(c.dpi);
        Game::DataSettings::Sensitivity().SetValue(c.sensitivity);
        run.Step();  // the area reads the sensitivity each frame
        Engine::PointerEventData e;
        e.delta = {16, 0};
        drag.OnDrag(e);
        run.Step();
        EXPECT_NEAR(Engine::Gamepad::Current().RightStick().x, c.expected, 1e-4f) << "dpi " << c.dpi;
        run.Step();
        EXPECT_FLOAT_EQ(Engine::Gamepad::Current().RightStick().x, 0.0f);
    }
}

}  // namespace

namespace {

// The start-up object binds the saved switches for the whole run and is made once whatever the scenes.
TEST_F(GameSceneTest, GameInitFollowsTheSavedSwitchesAndSurvivesSceneChangesAlone) {
    GameRun run(dataDir_);
    run.LoadGame();
    Game::GameInit* init = Game::GameInit::Instance();
    ASSERT_NE(init, nullptr);
    Game::DataSettings::Vibration().SetValue(false);
    EXPECT_FALSE(Ketterbol::Haptic::Haptic::Enabled());
    Game::DataSettings::Vibration().SetValue(true);
    EXPECT_TRUE(Ketterbol::Haptic::Haptic::Enabled());
    Game::DataAds::InterEnabled().SetValue(false);
    EXPECT_TRUE(TorvelSdk::TorvelAdsSdk::IsRemoveAds());
    Game::DataAds::InterEnabled().SetValue(true);
    EXPECT_FALSE(TorvelSdk::TorvelAdsSdk::IsRemoveAds());

    // No current item: the item's fly-to-bar effect starts at the screen centre.
    std::vector<Vector3> starts;
    Ketterbol::Core::EventBus<Game::EventItemSpreadStart>::Subscribe(
        &starts, [&](const Game::EventItemSpreadStart& e) { starts.push_back(e.startPoint); });
    init->Vfx_Item(Game::FactoryItem::ItemConfigs().front());
    Ketterbol::Core::EventBus<Game::EventItemSpreadStart>::Unsubscribe(&starts);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], Vector3(Engine::Screen::Width() * 0.5f, Engine::Screen::Height() * 0.5f, 0));

    // Home and back: the same object, and its kept camera is looked up again.
    Engine::SceneManager::Current().LoadSceneNow(1);
    run.Step(2);
    Engine::SceneManager::Current().LoadSceneNow(2);
    run.Step(2);
    EXPECT_EQ(Game::GameInit::Instance(), init);
    EXPECT_EQ(Engine::FindObjectsByType<Game::GameInit>().size(), 1u);
    EXPECT_EQ(init->MainCam(), Engine::Camera::Main());
}

// The sale: one notice per item at 0.7 s steps showing the base value; the pay follows the coin multiplier.
TEST_F(GameSceneTest, TheSalePaysTheBagTimesTheCoinMultiplierWithANoticePerItem) {
    for (const float coinMulti : {1.0f, 1.5f}) {
        GameRun run(dataDir_);
        Game::DataTutorial::IsTutMainCompleted().SetValue(true);
        Game::DataCurrency::Coin().SetValue(0);
        run.LoadGame();
        Game::DataGame::CoinMulti().SetValue(coinMulti);
        // Three level-1 items.
        const auto& items = Game::FactoryItem::ItemConfigs();
        std::vector<std::string> names;
        double base = 0;
        for (const auto& item : items)
            if (item.mineLevel == 1 && names.size() < 3) {
                names.push_back(item.itemName);
                base += Game::FactoryItem::GetCoin(item.itemName);
            }
        ASSERT_EQ(names.size(), 3u);
        for (const auto& n : names) Game::DataGame::Bags().emplace_back(n);
        Game::PoolManager& pool = *Game::PoolManager::Instance();
        run.Player().Motor()->SetPosition({-8, 0.05f, 6}, true);
        ASSERT_TRUE(run.StepUntil([] { return Game::DataGame::Bags().empty(); }, 10));
        EXPECT_NEAR(Game::DataCurrency::Coin().Value(), base * coinMulti, 1e-9) << coinMulti;
        std::vector<int> notices;
        for (int f = 0; f < 100; ++f) {
            notices.push_back(pool.GetActiveCount("PopupNoti"));
            run.Step();
        }
        // The first notice at once, the second about 0.7 s (42 frames) later, the third at 1.4 s.
        EXPECT_EQ(notices[1], 1);
        EXPECT_EQ(notices[40], 1);
        EXPECT_EQ(notices[45], 2);
        EXPECT_EQ(notices[85], 3);
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
    }
}

}  // namespace
