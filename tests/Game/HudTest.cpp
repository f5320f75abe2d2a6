// The gameplay HUD in the real game scene: side groups, the surface button's height rule, the labels and
// their zoom, and the cheat, all pressed through the UI event system.
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Screens/GuiGameplay.h>

#include "ScreensTestSupport.h"

namespace {

using Game::DataCurrency;
using Game::DataGame;

// Each test loads the scene, changes a record or the player's height, and then reads the widgets
// by name. Records written before the load are the state the HUD starts from.
class HudTest : public GameTest::GameSceneTest {
protected:
    // Holds the player still at height y.
    void PlacePlayer(float y) {
        Game::Character* c = Game::Player::Instance()->Character();
        // Disabled before the move, so the character's own updates do not shift the height while
        // the frames below run.
        c->SetEnabled(false);
        c->Motor()->SetPosition({0, y, 12});
        Frames(2);
    }
};

TEST_F(HudTest, SideGroupsFollowTheMainTutorial) {
    LoadGame(false);
    EXPECT_EQ(Find("GroupButtonLeft"), nullptr);
    EXPECT_EQ(Find("GroupButtonRight"), nullptr);
    EXPECT_FALSE(Press("BtnPickaxe"));

    Game::DataTutorial::IsTutMainCompleted().SetValue(true);
    // The test makes this call itself after setting the record, then gives the HUD a frame before
    // looking for the groups.
    Engine::FindFirstObjectByType<Game::GuiGameplay>()->ShowButton();  // as the tutorial does at its end
    Frames(1);
    EXPECT_NE(Find("GroupButtonLeft"), nullptr);
    EXPECT_NE(FindButton("BtnRebirth"), nullptr);
}

TEST_F(HudTest, SurfaceButtonShowsOnlyBelowMinusThree) {
    LoadGame(true);
    struct Row {
        float y;
        bool shown;
    };
    // The limit is strict: -3.0 still hides the button and -3.01 shows it. The last row follows
    // -20, so it also checks that a shown button goes away again.
    for (Row row :
         {Row{-2.99f, false}, Row{-3.0f, false}, Row{-3.01f, true}, Row{-20.0f, true}, Row{0.0f, false}}) {
        SCOPED_TRACE(row.y);
        PlacePlayer(row.y);
        EXPECT_EQ(FindButton("BtnSurface") != nullptr, row.shown);
    }
}

TEST_F(HudTest, DuringTheTutorialTheSurfaceButtonNeverShowsBeforeItsStep) {
    LoadGame(false);
    // Deep enough to show the button once the tutorial is done, so the height rule alone cannot
    // explain its absence here.
    PlacePlayer(-20);
    EXPECT_EQ(FindButton("BtnSurface"), nullptr);
}

TEST_F(HudTest, LabelsShowTheSavedValues) {
    LoadGame();
    EXPECT_EQ(TextOf("RebirthLevel"), "Lv.1");
    struct Row {
        int level;
        const char* text;
    };
    // Level 1 gives 5 and each further level adds 0.5, so level 20 gives 5 + 19 * 0.5 = 14.5.
    for (Row row : {Row{1, "x5"}, Row{2, "x5.5"}, Row{3, "x6"}, Row{20, "x14.5"}}) {
        DataGame::SpeedLevel().SetValue(row.level);
        // Read without a frame in between: the label has to follow the record at once.
        EXPECT_EQ(TextOf("Speed"), row.text);
    }
    DataGame::Strength().SetValue(1150);
    EXPECT_EQ(TextOf("Strength"), "1.15K");
    DataCurrency::Coin().SetValue(2500);
    Seconds(1);
    EXPECT_EQ(TextOf("Coins"), "2.5K");
    EXPECT_EQ(TextOf("Bag"), "0/3");
}

TEST_F(HudTest, StrengthZoomRestartsFromOneOnEachGain) {
    LoadGame();
    Engine::Transform& label = Find("Strength")->GetComponentInChildren<Engine::Text>()->GetTransform();
    DataGame::Instance().AddStrength(5);
    Frames(2);  // 1/30 s into the 0.05 s rise
    const float rising = label.LocalScale().x;
    EXPECT_GT(rising, 1.05f);
    DataGame::Instance().AddStrength(5);
    // Checked before another frame runs, because the second gain itself must put the scale back to
    // one, in the middle of the first rise.
    EXPECT_FLOAT_EQ(label.LocalScale().x, 1.0f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(label.LocalScale().x, 1.0f);
}

TEST_F(HudTest, BagLabelZoomsOnACountChangeButNotOnTheFirstFrame) {
    // Added before the load, so the first count the HUD sees is already 1 and must not pass for a
    // change from 0.
    DataGame::Bags().push_back("Pebble");
    LoadGame();
    Engine::Transform& icon = *Find("Bag")->GetTransform().Find("Icon");
    EXPECT_EQ(TextOf("Bag"), "1/3");
    EXPECT_FLOAT_EQ(icon.LocalScale().x, 1.0f);
    DataGame::Bags().push_back("Pebble");
    Frames(3);
    EXPECT_GT(icon.LocalScale().x, 1.0f);
    EXPECT_EQ(TextOf("Bag"), "2/3");
}

TEST_F(HudTest, CheatAddsStrengthALevelAndCoinsInOnePress) {
    LoadGame();
    ASSERT_TRUE(Press("BtnCheat"));
    // The strength record starts at 1, and the cheat adds to it.
    EXPECT_DOUBLE_EQ(DataGame::Strength().Value(), 1 + 100000.0);
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 2);
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 999999999.0);
    Seconds(1);
    EXPECT_EQ(TextOf("Coins"), "999M");  // counted in double: not rounded up to 1B
}

}  // namespace
