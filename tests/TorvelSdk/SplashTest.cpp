// The splash scene's timeline through a real runtime, scene manager and manual clock.
#include <gtest/gtest.h>

#include <Engine/Core/Find.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Scenes/SceneManager.h>

#include <TorvelSdk/Kit.h>
#include <TorvelSdk/Splash.h>

#include "KitTestSupport.h"

namespace {

using TorvelSdk::SplashScene;

// Drives the splash scene frame by frame and reads its views after chosen moments. Start must come
// first: it installs a two-scene build list, loads the splash at once and fills splash_, which
// RunTo and the view readers then use. The counters record what the scene calls back, so a test
// can tell that something happened once and not merely that it happened.
class SplashTest : public KitTest::KitFixture {
protected:
    void Start(TorvelSdk::GameStudio studio = TorvelSdk::GameStudio::GRUNDVOLK) {
        // Set before the scene loads, so the splash is built with the chosen studio.
        UseConfig("https://log.test").studio = studio;
        Engine::SceneManager& scenes = Engine::SceneManager::Current();
        // The order gives the build indexes: splash is 0, loaded below, and home is 1, checked
        // after the splash ends.
        scenes.SetBuildList({{"splash", &TorvelSdk::BuildSplashScene}, {"home", [this](Engine::Scene&) {
                                                                            ++homeBuilt_;
                                                                            Engine::GameObject::Create(
                                                                                "Home");
                                                                        }}});
        scenes.LoadSceneNow(0);
        splash_ = Engine::FindFirstObjectByType<SplashScene>();
        ASSERT_NE(splash_, nullptr);
        // Replaced before any frame runs; the start-up is called in the first frame, not by the
        // load.
        splash_->startUp = [this] { ++startUps_; };
    }
    // Runs frames of 0.02 s until `seconds` of game time have passed.
    void RunTo(double seconds) {
        while (Engine::Time::Elapsed() < seconds - 1e-6 && !splash_->LoadRequested()) runtime_->Frame(0.02);
    }
    bool StudioOn() const { return splash_->GetViews().viewStudioLoading->ActiveSelf(); }
    bool GameOn() const { return splash_->GetViews().viewGameLoading->ActiveSelf(); }
    // The fade view covers the scene: 0 shows what is beneath, and the swap of views happens near
    // 1.
    float Alpha() const { return splash_->GetViews().fadeView->Alpha(); }
    float Fill() const { return splash_->GetViews().imgLoadingFill->FillAmount(); }

    // Not owned. Each Start replaces it, and no test reads it once the home scene has been built.
    SplashScene* splash_ = nullptr;
    int startUps_ = 0;
    int homeBuilt_ = 0;
};

TEST_F(SplashTest, LogoFadeBarAndTheHomeSceneFollowTheTimeline) {
    EXPECT_TRUE(TorvelSdk::Kit().inSplash) << "a fresh run counts as in its splash before one woke";
    Start();
    EXPECT_TRUE(TorvelSdk::Kit().inSplash);
    runtime_->Frame(0.02);
    EXPECT_EQ(startUps_, 1);
    EXPECT_TRUE(splash_->InitComplete());

    struct Point {
        double time;
        bool studio, game;
        float alphaMin, alphaMax, fillMin, fillMax;
    };
    // Times must rise, since RunTo only moves forward. From 3.2 s to 7.4 s the fill grows from
    // about 0.12 to 0.97, some 0.2 a second, so a full bar takes about 5 s.
    const Point timeline[] = {
        {1.9, true, false, 0, 0, 0, 0},            // logo
        {2.26, true, false, 0.4f, 0.6f, 0, 0},     // fading out
        {2.6, false, true, 0.7f, 0.9f, 0, 0.03f},  // swapped, fading in, the bar starting
        {3.2, false, true, 0, 0, 0.1f, 0.15f},     // faded in
        {7.4, false, true, 0, 0, 0.95f, 1},        // bar nearly full, still in the splash
    };
    for (const Point& p : timeline) {
        SCOPED_TRACE(p.time);
        // The 1e-6 slack in RunTo stops a sum of 0.02 steps that lands just under the target from
        // costing an extra frame.
        RunTo(p.time);
        EXPECT_EQ(StudioOn(), p.studio);
        EXPECT_EQ(GameOn(), p.game);
        EXPECT_GE(Alpha(), p.alphaMin);
        EXPECT_LE(Alpha(), p.alphaMax);
        EXPECT_GE(Fill(), p.fillMin);
        EXPECT_LE(Fill(), p.fillMax);
        // RunTo also stops on a load request, so this shows that it stopped for the time instead.
        EXPECT_FALSE(splash_->LoadRequested());
    }

    RunTo(7.7);
    ASSERT_TRUE(splash_->LoadRequested());
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    // The bar's clock ends on its limit, without the part of a frame by which the last step may
    // pass it.
    EXPECT_FLOAT_EQ(splash_->TimeGameLoading(), splash_->timeGameLoading);
    // The request and the load are separate steps, so the home scene gets up to 20 frames, 0.4 s,
    // to appear.
    for (int i = 0; i < 20 && homeBuilt_ == 0; ++i) runtime_->Frame(0.02);
    EXPECT_EQ(homeBuilt_, 1);
    EXPECT_EQ(Engine::SceneManager::Current().ActiveScene().BuildIndex(), 1);
    EXPECT_FALSE(TorvelSdk::Kit().inSplash);
    // One more second of frames would reveal a second load.
    for (int i = 0; i < 50; ++i) runtime_->Frame(0.02);
    EXPECT_EQ(homeBuilt_, 1) << "loaded once";
}

TEST_F(SplashTest, TheStudioPicksTheLogo) {
    for (auto studio : {TorvelSdk::GameStudio::VXN, TorvelSdk::GameStudio::GRUNDVOLK}) {
        Start(studio);
        runtime_->Frame(0.02);
        const auto& v = splash_->GetViews();
        const auto& expected = studio == TorvelSdk::GameStudio::VXN ? v.iconVXN : v.iconGrundVolk;
        EXPECT_EQ(v.iconStudio->GetSprite(), expected);
        // The image takes the width of its sprite, so logos of different sizes are not stretched
        // to one width.
        EXPECT_FLOAT_EQ(
            v.iconStudio->GetTransform().GetGameObject().GetComponent<Engine::RectTransform>()->SizeDelta().x,
            expected->Rect().width);
    }
}

TEST_F(SplashTest, AFailingStartUpStillLeavesAndAZeroBarTimeFillsAtOnce) {
    Start();
    // These overrides follow Start but precede the first frame, so the whole timeline runs with
    // them.
    splash_->startUp = [] { throw std::runtime_error("no configuration"); };
    splash_->timeGameLoading = 0;
    splash_->GetViews().fadeView->fadeDuration = 0;
    // With the usual fade the studio logo still shows at 2.26 s; without one the swap is already
    // over here.
    RunTo(2.05);
    EXPECT_TRUE(GameOn());
    EXPECT_FLOAT_EQ(Alpha(), 0.0f) << "a fade of 0 s sets each alpha at once";
    RunTo(2.2);
    ASSERT_TRUE(splash_->LoadRequested());
    // A bar time of 0 must give a full bar, not the result of a division by zero.
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    for (int i = 0; i < 10 && homeBuilt_ == 0; ++i) runtime_->Frame(0.02);
    EXPECT_EQ(homeBuilt_, 1);
}

}  // namespace
