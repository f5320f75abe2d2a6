// The kit's test scene over the scriptable mediation service, and the native-ads view's slot.
#include <gtest/gtest.h>

#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Core.h>
#include <Engine/Scenes/SceneManager.h>
#include <Engine/Ui/Selectable.h>

#include <TorvelSdk/AdNetworkFake.h>
#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/FakeServices.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/Popups.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TestScene.h>
#include <TorvelSdk/TestSceneData.h>
#include <TorvelSdk/TorvelAdsSdk.h>
#include <TorvelSdk/ViewMaxUseAdmobNativeAds.h>

#include "CleanKit.h"

namespace {

using namespace TorvelSdk;

// Each test gets kit state filled in by hand and a fake ad network, which the fixture also holds
// so that a test can ask it what was shown.
struct TestSceneTest : ::testing::Test {
    TestSupport::CleanKit clean{"kt-test-scene"};
    std::shared_ptr<FakeAdNetwork> network = std::make_shared<FakeAdNetwork>();

    TestSceneTest() {
        KitState& kit = Kit();
        kit.config = TorvelConfig{};
        kit.config->maxInterstitial = "inter-1";
        kit.config->maxRewarded = "rewarded-1";
        kit.config->maxBanner = "banner-1";
        kit.configLoaded = true;
        kit.platform.analytics = std::make_shared<FakeAnalyticsService>();
        kit.platform.attribution = std::make_shared<FakeAttributionService>();
        kit.platform.adNetwork = network;
        // 100000 seconds is about 27.8 hours, so the first open lies more than a day back.
        kit.timeFirstOpen = AppUtils::CurrentTimeSeconds() - 100000;
        kit.inSplash = false;
        kit.isInitialized = true;
        // The ads start only after the configuration, the platform services and the flags are in
        // place, and two frames run before a test body begins.
        TorvelAdsSdk::InitAds();
        clean.Runtime().RunFrames(2, 0.1);
        Engine::SceneManager::Current().SetBuildList({{TestScene::kSceneName, TestScene::Build}});
    }
};

TEST_F(TestSceneTest, WakesInTestModeWithTheBannerAndEachButtonDoesItsOneThing) {
    // The popup exists before the scene loads, so the later false from isShowRating means hidden,
    // not absent.
    PopupRating::Create();
    Engine::SceneManager::Current().LoadSceneNow(0);
    TestScene* scene = TestScene::INSTANCE();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(RemoteConfig::IsTestMode());
    EXPECT_TRUE(network->View(AdFormat::Banner).visible);

    // The count is read afresh at each call and adds up: 1 after the interstitial, 2 after the
    // rewarded ad, and still 2 after the two collap buttons.
    auto shows = [&] { return network->shows.size(); };
    scene->btnTestShowInterstitial->Press();
    ASSERT_EQ(shows(), 1u);
    EXPECT_EQ(network->shows.back().format, AdFormat::Interstitial);
    clean.Runtime().RunFrames(2, 0.1);
    scene->btnTestShowRewarded->Press();
    ASSERT_EQ(shows(), 2u);
    EXPECT_EQ(network->shows.back().format, AdFormat::Rewarded);
    scene->btnTestShowCollap->Press();
    scene->btnTestHideCollap->Press();
    EXPECT_EQ(shows(), 2u);
    EXPECT_TRUE(network->View(AdFormat::Banner).visible);
    EXPECT_FALSE(PopupRating::isShowRating());
    scene->btnShowRate->Press();
    EXPECT_TRUE(PopupRating::isShowRating());
}

TEST(ViewMaxUseAdmobNativeAds, TheSlotHoldsTheLatestViewUntilItIsDestroyed) {
    Engine::Runtime rt;
    EXPECT_EQ(ViewMaxUseAdmobNativeAds::INSTANCE(), nullptr);
    auto& a = Engine::GameObject::Create("a").AddComponent<ViewMaxUseAdmobNativeAds>();
    EXPECT_EQ(ViewMaxUseAdmobNativeAds::INSTANCE(), &a);
    auto& b = Engine::GameObject::Create("b").AddComponent<ViewMaxUseAdmobNativeAds>();
    EXPECT_EQ(ViewMaxUseAdmobNativeAds::INSTANCE(), &b);
    // The first view is still alive here, yet the slot becomes empty: it does not fall back to an
    // earlier view.
    Engine::DestroyImmediate(b.GetGameObject());
    EXPECT_EQ(ViewMaxUseAdmobNativeAds::INSTANCE(), nullptr);
}

TEST(TestSceneData, ReadsAndWritesItsJson) {
    // Under "def" the keys are the slot name, then the attachment name. The whole numbers may come
    // back as floating point; the comparison below still holds, because the JSON library compares
    // 3 and 3.0 by value.
    const nlohmann::json j = {
        {"slots", {{{"name", "head"}, {"bone", "neck"}, {"attachment", "hat"}}}},
        {"skins", {{"def", {{"head", {{"hat", {{"x", 1.5}, {"y", 2}, {"width", 3}, {"height", 4}}}}}}}}}};
    DataTest data;
    Engine::Json::Read(j, data);
    ASSERT_EQ(data.slots.size(), 1u);
    EXPECT_EQ(data.slots[0].bone, "neck");
    EXPECT_EQ(data.skins.def.at("head").at("hat").width, 3.0f);
    EXPECT_EQ(Engine::Json::Write(data), j);
    // A number where the list of slots belongs must throw, even though the target record is
    // already filled.
    EXPECT_THROW(Engine::Json::Read(nlohmann::json{{"slots", 5}}, data), Engine::Json::FieldError);
}

}  // namespace
