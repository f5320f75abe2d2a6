// The coin bar's fly-to-bar effect and the camera's counted zoom in the real game scene, by time and
// state: when the counter rewinds, counts and pulses, how many icons fly, and how the zoom follows bursts.
#include <gmock/gmock.h>

#include <Engine/Render/Camera.h>
#include <Engine/Tween/Tweens.h>

#include <Game/Data/DataCurrency.h>
#include <Game/Progress/GameInit.h>
#include <Game/Screens/CurrencyBar.h>

#include "ScreensTestSupport.h"

namespace {

using Game::CurrencySpread;
using Game::CurrencySpreadConfig;
using Game::DataCurrency;
using Ketterbol::Core::EventBus;
using ::testing::Contains;
using ::testing::Not;

class CurrencyBarTest : public GameTest::GameSceneTest {
protected:
    void Gain(double amount) {
        DataCurrency::Instance().AddCoin(amount);
        EventBus<Game::EventCurrencySpreadStart>::Post(
            Game::EventCurrencySpreadStart{{}, amount, {540, 960, 0}});
    }
    Engine::Transform& CoinIcon() { return *Find("Coins")->GetTransform().Find("Icon"); }
    int Icons() {
        int n = 0;
        for (CurrencySpread* s : Engine::FindObjectsByType<CurrencySpread>()) n += s->IconCount();
        return n;
    }
    // Frames of 1/100 s until `seconds` have passed, recording the icon's largest scale.
    float RunWatchingPulse(double seconds) {
        float top = 0;
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
            Frames(1, 0.01);
            top = std::max(top, CoinIcon().LocalScale().x);
        }
        return top;
    }
};

TEST_F(CurrencyBarTest, AGainRewindsTheCounterThenCountsUpAfterTheIconsArriveAndPulsesFiveTimes) {
    DataCurrency::Coin().SetValue(100);
    LoadGame();
    Seconds(1);
    ASSERT_EQ(TextOf("Coins"), "100");
    Gain(500);
    EXPECT_EQ(Icons(), 12);  // 500 coins, 12 spawn points
    const float wait = CurrencySpreadConfig::Current().reachEndDelay();
    Frames(static_cast<int>(wait * 100) - 2, 0.01);
    EXPECT_EQ(TextOf("Coins"), "100");  // the balance before the gain, until the icons arrive
    Frames(4, 0.01);
    Frames(35, 0.01);
    const std::string midway = TextOf("Coins");
    EXPECT_NE(midway, "100");
    EXPECT_NE(midway, "600");
    Frames(40, 0.01);  // 0.7 s after the count began
    EXPECT_EQ(TextOf("Coins"), "600");

    // Five pulses of 2 x 0.05 s each began with the count.
    EXPECT_EQ(Game::CurrencyBarSpread::PulseCount(500), 5);
    EXPECT_FLOAT_EQ(CoinIcon().LocalScale().x, 1.0f);  // back at rest once they are done
}

TEST_F(CurrencyBarTest, EachIconTicksAsItLandsAndNotBefore) {
    LoadGame();
    Seconds(1);
    NewSounds();
    Gain(3);
    const CurrencySpreadConfig& c = CurrencySpreadConfig::Current();
    // The first icon lands after its pop-in, wait, dip down and back, and flight.
    const double first = c.scaleDuration_ + c.flyDelay_ + 2 * c.backDuration_ + c.flyDuration_;
    const auto before = FramesHearing(static_cast<int>(first * 100) - 2, 0.01);
    EXPECT_THAT(before, Not(Contains("IconLand")));
    const auto after = FramesHearing(150, 0.01);
    EXPECT_EQ(std::count(after.begin(), after.end(), "IconLand"), 3);
}

TEST_F(CurrencyBarTest, IconAndPulseCountsFollowTheAmount) {
    LoadGame();
    struct Row {
        double amount;
        int icons;
        int pulses;
    };
    for (Row row : {Row{0, 0, 1}, Row{0.5, 1, 1}, Row{2.5, 3, 2}, Row{1000, 12, 5}}) {
        SCOPED_TRACE(row.amount);
        Gain(row.amount);
        EXPECT_EQ(Icons(), row.icons);
        EXPECT_EQ(Game::CurrencyBarSpread::PulseCount(row.amount), row.pulses);
        Seconds(3);
        EXPECT_EQ(Engine::FindObjectsByType<CurrencySpread>().size(), 0u);  // each spread removes itself
    }
}

TEST_F(CurrencyBarTest, ThePulseScalesTheCoinIconAfterTheCount) {
    LoadGame();
    Gain(3);
    const float wait = CurrencySpreadConfig::Current().reachEndDelay();
    EXPECT_FLOAT_EQ(RunWatchingPulse(wait - 0.02), 1.0f);
    const float top = RunWatchingPulse(0.4);
    EXPECT_GT(top, 1.15f);
    EXPECT_LE(top, 1.2f + 1e-4f);
    EXPECT_FLOAT_EQ(CoinIcon().LocalScale().x, 1.0f);
}

TEST_F(CurrencyBarTest, AHiddenCounterIgnoresTheGainButShowsTheNextChange) {
    LoadGame();
    Engine::GameObject* counter = Find("Coins");
    counter->SetActive(false);
    Gain(200);
    EXPECT_EQ(Icons(), 0);
    counter->SetActive(true);
    DataCurrency::Instance().AddCoin(50);
    Seconds(1);
    EXPECT_EQ(TextOf("Coins"), "250");
}

TEST_F(CurrencyBarTest, ABalanceBelowTheAmountIsNotRewound) {
    LoadGame();
    DataCurrency::Coin().SetValue(10);
    Seconds(1);
    EventBus<Game::EventCurrencySpreadStart>::Post(Game::EventCurrencySpreadStart{{}, 500, {540, 960, 0}});
    Frames(1);
    EXPECT_EQ(TextOf("Coins"), "10");
}

TEST_F(CurrencyBarTest, ZoomRequestsZoomInOnceAndOutSevenTenthsAfterTheLast) {
    LoadGame();
    Game::CameraZoom* zoom = Game::CameraZoom::Instance();
    ASSERT_NE(zoom, nullptr);
    Engine::Camera* cam = Engine::Camera::Main();
    const float normal = cam->FieldOfView();
    EXPECT_FLOAT_EQ(zoom->DefaultFov(), normal);
    for (int i = 0; i < 3; ++i) {
        zoom->RequestZoom();
        Frames(20, 0.01);  // 0.2 s apart
    }
    EXPECT_EQ(zoom->RequestCount(), 3);
    EXPECT_NEAR(cam->FieldOfView(), 50, 1e-3);
    Frames(45, 0.01);  // 0.65 s after the third: still in
    EXPECT_EQ(zoom->RequestCount(), 1);
    EXPECT_NEAR(cam->FieldOfView(), 50, 1e-3);
    Frames(10, 0.01);
    EXPECT_EQ(zoom->RequestCount(), 0);
    Frames(35, 0.01);  // the 0.3 s way back
    EXPECT_NEAR(cam->FieldOfView(), normal, 1e-3);
}

TEST_F(CurrencyBarTest, TheZoomReleaseRunsInRealTimeAndTheLensInGameTime) {
    LoadGame();
    Game::CameraZoom* zoom = Game::CameraZoom::Instance();
    Engine::Camera* cam = Engine::Camera::Main();
    const float normal = cam->FieldOfView();
    Engine::Time::SetTimeScale(0);
    zoom->RequestZoom();
    Frames(100, 0.01);
    EXPECT_EQ(zoom->RequestCount(), 0);             // released after 0.7 s of real time
    EXPECT_NEAR(cam->FieldOfView(), normal, 1e-3);  // the lens never moved: its tween waits for game time
    Engine::Time::SetTimeScale(1);
}

TEST_F(CurrencyBarTest, TheCountUpRunsInRealTimeWhileTheGameStandsStill) {
    LoadGame();
    Engine::Time::SetTimeScale(0);
    DataCurrency::Instance().AddCoin(300);  // a change without an effect: the counter counts at once
    Frames(30, 0.01);
    const std::string midway = TextOf("Coins");
    EXPECT_NE(midway, "0");
    EXPECT_NE(midway, "300");
    Frames(45, 0.01);
    EXPECT_EQ(TextOf("Coins"), "300");
    Engine::Time::SetTimeScale(1);
}

}  // namespace
