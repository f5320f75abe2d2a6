// The rebirth page and the HUD's rebirth button in the real game scene: by strength, by rewarded ads
// (completed, closed early, not loaded), and what follows a rebirth.
#include <gmock/gmock.h>

#include <Engine/Camera/CameraTweens.h>
#include <Engine/Render/Camera.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Progress/Rebirth.h>
#include <Game/Screens/CurrencyBar.h>

#include "ScreensTestSupport.h"

namespace {

using Game::DataGame;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;
using TorvelSdk::AdFormat;

class RebirthTest : public GameTest::GameSceneTest {
protected:
    // The record values are set before the game loads, so the HUD and the page are built from
    // them. A failed ASSERT in here only leaves this helper; the calling test carries on.
    void Open(int level, double strength, int adsCount = 0) {
        DataGame::RebirthLevel().SetValue(level);
        DataGame::Strength().SetValue(strength);
        DataGame::CountAdsRebirth().SetValue(adsCount);
        LoadGame();
        Frames(30);  // rewarded ad loaded
        ASSERT_TRUE(PressAndSettle("BtnRebirth"));
    }
    // The dot on the HUD button tells that the strength is enough for a rebirth: hidden at 13999,
    // shown at 14000.
    bool DotShown() {
        return FindButton("BtnRebirth")->GetTransform().Find("Dot")->GetGameObject().ActiveSelf();
    }
};

TEST_F(RebirthTest, JustBelowTheRequirementIsRefusedWhileTheHudAlreadyReadsAHundredPercent) {
    // 13999 of 14000 is 99.99 %, which the HUD rounds to 100, while the page cuts 13.999K down to
    // 13.9K. The decision itself must use the exact number.
    Open(1, 13999);
    EXPECT_EQ(TextOf("Percent"), "100 %");
    EXPECT_FALSE(DotShown());
    EXPECT_EQ(TextOf("Title"), "Rebirth 1");
    EXPECT_EQ(TextOf("StrengthProgress"), "13.9K/14K");
    // The result is dropped on purpose, so that the next call reports only the sounds caused by
    // the press.
    NewSounds();
    ASSERT_TRUE(Press("BtnRebirthNow"));
    EXPECT_THAT(toasts_, ElementsAre("Not enough Strength!"));
    EXPECT_THAT(NewSounds(), Not(Contains("RebirthSuccess")));
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 1);
}

TEST_F(RebirthTest, RebirthByStrengthSetsTheMultipliersOfTheLeftLevelAndClosesThePage) {
    Open(1, 14000);
    EXPECT_TRUE(DotShown());
    // Once the requirement is met the percentage is gone and the dot stands in its place.
    EXPECT_EQ(Find("Percent"), nullptr);
    EXPECT_EQ(TextOf("StrengthMulti"), "x1.5");
    EXPECT_EQ(TextOf("CoinMulti"), "x1.3");
    const double coins = Game::DataCurrency::Coin().Value();
    NewSounds();
    ASSERT_TRUE(Press("BtnRebirthNow"));
    EXPECT_THAT(NewSounds(), Contains("RebirthSuccess"));
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 2);
    // Strength goes back to 1, its first-run value, not to 0. Coins are kept, as checked below.
    EXPECT_DOUBLE_EQ(DataGame::Strength().Value(), 1);
    EXPECT_FLOAT_EQ(DataGame::StrengthMulti().Value(), 1.5f);
    EXPECT_FLOAT_EQ(DataGame::CoinMulti().Value(), 1.0f + 0.3f);
    EXPECT_TRUE(Game::DataTutorial::IsTutRebirthCompleted().Value());
    EXPECT_DOUBLE_EQ(Game::DataCurrency::Coin().Value(), coins);
    EXPECT_THAT(GameEvents(), ElementsAre("rebirth_success rebirth_level=_i2"));
    // What the page would show next (the float texts in their 7-digit general form).
    EXPECT_EQ(Game::UtilsNumber::FormatFloat(Game::Rebirth::NextStrengthMulti(2)), "2");
    // Each level adds 0.3 to the coin multiplier: 1.3 when leaving level 1, then 1.6 and 1.9. The
    // short text form hides the float error of such sums.
    EXPECT_EQ(Game::UtilsNumber::FormatFloat(Game::Rebirth::NextCoinMulti(2)), "1.6");
    EXPECT_EQ(Game::UtilsNumber::FormatFloat(Game::Rebirth::NextCoinMulti(3)), "1.9");

    // 0.25 s later the camera zooms once.
    Game::CameraZoom* zoom = Game::CameraZoom::Instance();
    ASSERT_NE(zoom, nullptr);
    // No request yet right after the press; the 0.3 s that follow carry the test past the delay.
    EXPECT_EQ(zoom->RequestCount(), 0);
    Seconds(0.3);
    EXPECT_EQ(zoom->RequestCount(), 1);
    EXPECT_EQ(Find("BtnRebirthNow"), nullptr);
    EXPECT_EQ(TextOf("RebirthLevel"), "Lv.2");
}

TEST_F(RebirthTest, SkipAdsCountAcrossVisitsAndTheLastOneRebirths) {
    // With strength 0 only the ads can bring the rebirth. Level 2 asks for three of them, level 1
    // for two.
    Open(2, 0);
    EXPECT_EQ(TextOf("BtnRebirthSkip"), "Skip (0/3)");
    ASSERT_TRUE(Press("BtnRebirthSkip"));
    Frames(10);
    EXPECT_EQ(TextOf("BtnRebirthSkip"), "Skip (1/3)");
    EXPECT_EQ(DataGame::CountAdsRebirth().Value(), 1);

    // An ad closed early adds nothing.
    network_->Script(AdFormat::Rewarded).grantReward = false;
    // The press still shows an ad, but without the reward the count stays at 1.
    ASSERT_TRUE(Press("BtnRebirthSkip"));
    Frames(10);
    EXPECT_EQ(DataGame::CountAdsRebirth().Value(), 1);
    network_->Script(AdFormat::Rewarded).grantReward = true;

    ASSERT_TRUE(Press("BtnRebirthSkip"));
    Frames(10);
    EXPECT_THAT(NewSounds(), Not(Contains("RebirthSuccess")));  // two of three
    // The fourth press but the third reward, so this one triggers the rebirth.
    ASSERT_TRUE(Press("BtnRebirthSkip"));
    EXPECT_THAT(FramesHearing(10), Contains("RebirthSuccess"));
    EXPECT_EQ(DataGame::RebirthLevel().Value(), 3);
    // The ad count starts over for the next level, and the multiplier is the one a rebirth by
    // strength would give when leaving level 2: 1 + 2 * 0.5 = 2.
    EXPECT_EQ(DataGame::CountAdsRebirth().Value(), 0);
    EXPECT_FLOAT_EQ(DataGame::StrengthMulti().Value(), 2.0f);
    EXPECT_TRUE(toasts_.empty());
}

TEST_F(RebirthTest, ASkipWithNoAdLoadedShowsOneToastAndChangesNothing) {
    // Set before Open, which loads the game and waits for the ad; afterwards an ad would already
    // be there.
    network_->SetFill(AdFormat::Rewarded, false);
    Open(1, 0);
    ASSERT_TRUE(Press("BtnRebirthSkip"));
    Frames(5);
    EXPECT_THAT(toasts_, ElementsAre(std::string(Game::AdsHelper::kNoAdsText)));
    EXPECT_EQ(DataGame::CountAdsRebirth().Value(), 0);
    EXPECT_EQ(TextOf("BtnRebirthSkip"), "Skip (0/2)");
}

TEST_F(RebirthTest, AHudFillShowsTheMissingPart) {
    // The rebirth level is left at its first-run value of 1, whose requirement is 14000.
    DataGame::Strength().SetValue(14000 * 2.5);
    LoadGame();
    Engine::Image* fill =
        Find("BtnRebirth")->GetTransform().Find("Progress")->GetGameObject().GetComponent<Engine::Image>();
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.0f);  // 1 - 2.5, shown empty
    EXPECT_TRUE(DotShown());
    // The fill covers what is still missing, so a quarter of the requirement gives 1 - 0.25 =
    // 0.75, while the text shows the 25 % that is reached.
    DataGame::Strength().SetValue(14000 * 0.25);
    Frames(1);
    EXPECT_FLOAT_EQ(fill->FillAmount(), 0.75f);
    EXPECT_EQ(TextOf("Percent"), "25 %");
}

}  // namespace
