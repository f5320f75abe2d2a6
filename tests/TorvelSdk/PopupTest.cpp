// The kit's popups through a real runtime on a manual clock, connectivity from the platform's manual source.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <Engine/Core/Find.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/Connectivity.h>
#include <Engine/Platform/PlayerPrefs.h>
#include <Engine/Platform/UrlOpener.h>

#include <TorvelSdk/AppUtils.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/Popups.h>
#include <TorvelSdk/TorvelSdk.h>

#include "KitTestSupport.h"

namespace {

using Engine::PlayerPrefs;
using TorvelSdk::PopupNoInternet;
using TorvelSdk::PopupPrivacy;
using TorvelSdk::PopupRating;

// Popup tests use the kit fixture plus a connectivity source that the test switches by hand. Each
// test sets a state, runs a counted number of frames and then looks at the popup, so frame counts
// stand for times: 50 make a second.
class PopupTest : public KitTest::KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        net_ = std::make_shared<Engine::ManualConnectivity>(true);
        Engine::Connectivity::SetSource(net_);
    }
    void TearDown() override {
        Engine::Connectivity::SetSource(nullptr);
        KitFixture::TearDown();
    }
    void Frames(int n, double dt = 0.02) {
        for (int i = 0; i < n; ++i) runtime_->Frame(dt);
    }
    static float Scale(const TorvelSdk::PopupBase& p) { return p.Views().panel->LocalScale().x; }
    static bool RootOn(const TorvelSdk::PopupBase& p) { return p.Views().root->ActiveSelf(); }

    std::shared_ptr<Engine::ManualConnectivity> net_;
};

TEST_F(PopupTest, ShowAndHideAnimateInRealTimeWhileTheGameIsPaused) {
    PopupPrivacy& popup = PopupPrivacy::Create();
    Frames(1);
    Engine::Time::SetTimeScale(0);
    // The qualified call picks the base class's Show, which puts the popup up. PopupPrivacy has a
    // Show of its own that takes a continuation and may run it without showing anything, as the
    // last test checks.
    popup.PopupBase::Show();
    EXPECT_TRUE(popup.IsShown());
    EXPECT_TRUE(RootOn(popup));
    // One 0.02 s frame is 0.08 of the 0.25 s animation. Ease-out turns that into 1 - 0.92 * 0.92 =
    // 0.1536, which puts the scale at about 0.873 on its way from 0.85 to 1.
    EXPECT_NEAR(Scale(popup), 0.85f + 0.15f * (1 - 0.92f * 0.92f), 1e-4) << "the first step is taken at once";
    Frames(6);  // 0.12 s of 0.25: ease-out is past the halfway scale
    EXPECT_GT(Scale(popup), 0.85f + 0.15f * 0.5f);
    EXPECT_LT(Scale(popup), 1.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Scale(popup), 1.0f);
    EXPECT_FALSE(popup.IsAnimating());

    popup.Hide();
    // IsShown turns false when the hide begins, the root only when it ends, so code that needs the
    // popup gone from view has to look at the root.
    EXPECT_FALSE(popup.IsShown());
    EXPECT_TRUE(RootOn(popup)) << "the root stays on while hiding";
    Frames(16);
    EXPECT_FLOAT_EQ(Scale(popup), 0.85f);
    EXPECT_FALSE(RootOn(popup));

    // Hide while hidden does nothing; ForceHideImmediate stops a show at once.
    popup.Hide();
    popup.PopupBase::Show();
    popup.ForceHideImmediate();
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(RootOn(popup));
    EXPECT_FALSE(popup.IsAnimating());
}

TEST_F(PopupTest, NoInternetFollowsConnectivityWhenTheRemoteSwitchIsOn) {
    TorvelSdk::RemoteConfig::CONFIG().checkNoInternetEnable = true;
    PopupNoInternet& popup = PopupNoInternet::Create();
    EXPECT_EQ(PopupNoInternet::Instance(), &popup);
    Frames(2);
    EXPECT_FALSE(popup.IsShown());

    net_->SetReachable(false);
    // With the 2 frames above this is 0.84 s since creation, short of the check due at 1 s. The
    // next 12 frames bring it to 1.08 s, so the check falls between the two looks at the popup.
    Frames(40);  // at most one check interval (1 s) later
    EXPECT_FALSE(popup.IsShown());
    Frames(12);
    ASSERT_TRUE(popup.IsShown());
    EXPECT_TRUE(popup.Spinning());

    // 180 degrees per second about z, backwards, in real time.
    Engine::Transform& loading = *popup.Views().panel->Find("Loading");
    const Engine::Quaternion before = loading.LocalRotation();
    Frames(10, 0.05);  // 0.5 s: 90 degrees
    EXPECT_NEAR(Engine::Quaternion::Angle(before, loading.LocalRotation()), 90.0f, 0.5f);

    net_->SetReachable(true);
    Frames(60);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.Spinning());
    EXPECT_FALSE(RootOn(popup));
}

TEST_F(PopupTest, NoInternetWithTheSwitchOffStaysSilentUntilTheNextChange) {
    PopupNoInternet& popup = PopupNoInternet::Create();
    popup.checkInterval = 0.2f;  // raised to 0.5 s
    Frames(2);
    net_->SetReachable(false);
    Frames(30);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(popup.Spinning());

    // The popup acts on a change of connectivity, not on being offline. That change was used up
    // while the switch was off, so turning it on brings up nothing until the connection has come
    // back and gone again.
    TorvelSdk::RemoteConfig::CONFIG().checkNoInternetEnable = true;
    Frames(60);
    EXPECT_FALSE(popup.IsShown()) << "offline was already seen";

    net_->SetReachable(true);
    // A check has to see the connection back, or the next loss would not count as a change.
    Frames(30);
    net_->SetReachable(false);
    Frames(27);  // checks every 0.5 s, not every 1 s
    EXPECT_TRUE(popup.IsShown());

    // ForceCheck evaluates at once.
    net_->SetReachable(true);
    PopupNoInternet::ForceCheck();
    EXPECT_FALSE(popup.IsShown());
}

TEST_F(PopupTest, ASecondNoInternetPopupDestroysItself) {
    PopupNoInternet& first = PopupNoInternet::Create();
    PopupNoInternet::Create();
    Frames(1);
    EXPECT_EQ(PopupNoInternet::Instance(), &first);
    EXPECT_EQ(Engine::FindObjectsByType<PopupNoInternet>().size(), 1u);
}

TEST_F(PopupTest, StarTapsLightStarsHideLaterAndOnlyTheLastRates) {
    Engine::AppInfo::SetIdentifier("com.delve.mining");
    struct Case {
        int star;
        int lit;
        bool rated;
    };
    // Star numbers above 5 count as 5: 9 lights five stars and rates, just as 5 does, while 3
    // lights three and opens nothing.
    for (const Case c : {Case{3, 3, false}, Case{9, 5, true}, Case{5, 5, true}}) {
        SCOPED_TRACE(c.star);
        // The rated mark is a stored setting, so without this the case for 9 would leave it set
        // for the next one.
        PlayerPrefs::DeleteAll();
        Engine::UrlOpener::Recorder urls;
        PopupRating& popup = PopupRating::Create();
        popup.urlGameBase = "https://store.test/store/apps/details?id=";
        Frames(1);
        popup.Show();
        Frames(15);
        popup.OnClickStar(c.star);
        EXPECT_EQ(popup.LitStars(), c.lit);
        // Images count from 0: with 3 lit, images[2] is the last one on and images[3] the first
        // one off. With 5 lit there is no next image.
        EXPECT_EQ(popup.GetStars().images[static_cast<size_t>(c.lit) - 1]->GetSprite(),
                  popup.GetStars().starOn);
        if (c.lit < 5) {
            EXPECT_EQ(popup.GetStars().images[static_cast<size_t>(c.lit)]->GetSprite(),
                      popup.GetStars().starOff);
        }
        EXPECT_EQ(PlayerPrefs::GetInt(PopupRating::kKeyHasRated5Star, 0), c.rated ? 1 : 0);
        EXPECT_EQ(urls.Urls(),
                  c.rated
                      ? std::vector<std::string>{"https://store.test/store/apps/details?id=com.delve.mining"}
                      : std::vector<std::string>{});
        // The popup is still up 0.58 s after the tap and hiding by 0.62 s, so the delay lies
        // between the two.
        Frames(29);  // 0.58 s
        EXPECT_TRUE(popup.IsShown());
        Frames(2);
        EXPECT_FALSE(popup.IsShown());
        Engine::DestroyImmediate(popup.GetGameObject());
    }
}

TEST_F(PopupTest, ShowRateKeepsItsIntervalAndStopsAfterAFullRating) {
    PopupRating::ShowRate();  // no popup in the run: nothing, and no prompt left open
    EXPECT_FALSE(PopupRating::isShowRating());
    EXPECT_FALSE(PlayerPrefs::HasKey(PopupRating::kKeyLastShow));

    PopupRating& popup = PopupRating::Create();
    Frames(1);
    PopupRating::ShowRate();
    EXPECT_TRUE(popup.IsShown());
    EXPECT_TRUE(PopupRating::isShowRating());
    EXPECT_NEAR(PlayerPrefs::GetInt(PopupRating::kKeyLastShow), TorvelSdk::AppUtils::CurrentTimeSeconds(), 2);
    EXPECT_TRUE(std::filesystem::exists(PlayerPrefs::FilePath())) << "written at once";

    popup.Hide();
    Frames(20);
    EXPECT_FALSE(PopupRating::isShowRating());
    PopupRating::ShowRate();
    EXPECT_FALSE(popup.IsShown()) << "within 300 s";

    popup.minShowIntervalSeconds = -5;  // counts as 0
    PopupRating::ShowRate();
    EXPECT_TRUE(popup.IsShown());
    popup.Hide();
    Frames(20);

    // The interval counts as 0 by now and the last show is set far back, so waiting time cannot be
    // what stops this prompt; only the stored full rating can.
    PlayerPrefs::SetInt(PopupRating::kKeyHasRated5Star, 1);
    PlayerPrefs::SetInt(PopupRating::kKeyLastShow, 1);
    TorvelSdk::TorvelSdk::ShowRating();
    EXPECT_FALSE(popup.IsShown());
}

// Disabled mid-animation, the panel stays where the animation stopped and the prompt is no longer open,
// so a later prompt shows.
TEST_F(PopupTest, RatingDisabledMidAnimationKeepsItsScaleAndCanBeShownAgain) {
    for (const bool midHide : {false, true}) {
        SCOPED_TRACE(midHide ? "hiding" : "showing");
        PopupRating& popup = PopupRating::Create();
        // Without this the second ShowRate below would fall within the default 300 s of the first
        // and show nothing.
        popup.minShowIntervalSeconds = 0;
        Frames(1);
        PopupRating::ShowRate();
        if (midHide) {
            Frames(20);
            popup.Hide();
        }
        Frames(3);
        ASSERT_TRUE(popup.IsAnimating());
        const float stoppedAt = Scale(popup);
        // Both ends of the animation, 0.85 and 1, are kept out. Otherwise a panel that jumped to
        // an end on being disabled could pass the later comparison.
        ASSERT_GT(stoppedAt, 0.86f);
        ASSERT_LT(stoppedAt, 0.99f);

        popup.GetGameObject().SetActive(false);
        Frames(20);
        EXPECT_FALSE(PopupRating::isShowRating());
        popup.GetGameObject().SetActive(true);
        Frames(20);
        // Twenty frames are 0.4 s, longer than the whole animation, so one that resumed on
        // enabling would have moved the scale by now.
        EXPECT_FLOAT_EQ(Scale(popup), stoppedAt);
        EXPECT_FALSE(popup.IsAnimating());

        PopupRating::ShowRate();
        EXPECT_TRUE(PopupRating::isShowRating());
        EXPECT_TRUE(popup.IsShown());
        Frames(20);
        EXPECT_FLOAT_EQ(Scale(popup), 1.0f);
        EXPECT_TRUE(RootOn(popup));
        Engine::DestroyImmediate(popup.GetGameObject());
    }
}

TEST_F(PopupTest, PrivacyRunsItsContinuationAndOpensTheStudioPage) {
    Engine::UrlOpener::Recorder urls;
    TorvelSdk::TorvelConfig& config = UseConfig("https://log.test");
    PopupPrivacy& popup = PopupPrivacy::Create();
    popup.privacyUrlVXN = "https://vxn.test/privacy-policy/";
    popup.privacyUrlGrundVolk = "https://gv.test/privacy-policy/";
    EXPECT_FALSE(PopupPrivacy::CheckNeedShow());

    int continued = 0;
    // With no need to show, the continuation runs inside the call, the popup stays hidden and the
    // key is not written. It is the Continue press below that writes it.
    popup.Show([&] { ++continued; });
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(popup.IsShown());
    EXPECT_FALSE(PlayerPrefs::HasKey(PopupPrivacy::kKeyShowPrivacyPopup));

    popup.PopupBase::Show();  // buttons answer only while shown
    Engine::Transform& panel = *popup.Views().panel;
    // The popup kept the continuation from the earlier Show, so pressing Continue runs the same
    // lambda again and the count goes to 2.
    panel.Find("BtnContinue")->GetGameObject().GetComponent<Engine::Button>()->Press();
    EXPECT_EQ(continued, 2);
    EXPECT_EQ(PlayerPrefs::GetInt(PopupPrivacy::kKeyShowPrivacyPopup), 1);

    Engine::Button& open = *panel.Find("BtnPrivacy")->GetGameObject().GetComponent<Engine::Button>();
    // The page is picked at each press from the current studio, so the change made through config
    // shows at once.
    open.Press();
    config.studio = TorvelSdk::GameStudio::VXN;
    open.Press();
    EXPECT_EQ(urls.Urls(), (std::vector<std::string>{"https://gv.test/privacy-policy/",
                                                     "https://vxn.test/privacy-policy/"}));
}

}  // namespace
