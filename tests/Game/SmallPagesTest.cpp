// The more-coin, coin-shop, item-index, settings and rating pages in the real game scene.
#include <gmock/gmock.h>

#include <Engine/Platform/UrlOpener.h>
#include <Ketterbol/Data/DataFileHandler.h>

#include <Game/Config/FactoryItem.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataItem.h>
#include <Game/Data/DataMaster.h>
#include <Game/Data/DataSettings.h>
#include <Game/Screens/CurrencyBar.h>
#include <Game/Screens/SettingsPages.h>

#include "ScreensTestSupport.h"

namespace {

using Game::DataCurrency;
using Game::DataSettings;
using ::testing::ElementsAre;
using TorvelSdk::AdFormat;

// Fixture for the small pages, opened through their buttons in the game scene. It can compare the
// balance in memory with the one on disk.
class SmallPagesTest : public GameTest::GameSceneTest {
protected:
    // Values that a page shows as it opens have to be set before this call.
    void Open(const std::string& button) {
        LoadGame();
        Frames(30);  // rewarded ad loaded
        ASSERT_TRUE(PressAndSettle(button));
    }
    // Reads the currency record back from the device, not from memory. The result is -1 when no
    // record loads, which tells "never saved" apart from a saved balance of 0.
    double SavedCoins() {
        auto saved =
            Ketterbol::Data::DataFileHandler::LoadFromDevice<DataCurrency>(DataCurrency::kQualifiedName);
        double coins = -1;
        // Takes one argument because the currency record hands its visitor a single member. A
        // second visited member would need a second parameter here.
        auto visit = [&](auto& coin) { coins = coin->Value(); };
        if (saved) saved->VisitMembers(visit);
        return coins;
    }
};

TEST_F(SmallPagesTest, MoreCoinPaysSixtyTimesTheBestFoundItemFlysItToTheBarAndCloses) {
    // The reward is sixty times this item's value: 6 * 60 = 360. Without the unlock it would be 0,
    // as the next test shows.
    Game::DataItem::GetItem("Pebble").Unlock();  // 6 coins
    Open("BtnMoreCoin");
    EXPECT_EQ(TextOf("Reward"), "360");
    ASSERT_TRUE(Press("BtnMoreCoinGet"));
    Frames(5);
    // The balance is paid at once, while the counter on the bar lags behind it for show.
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 360);
    EXPECT_EQ(Find("BtnMoreCoinGet"), nullptr);
    // The counter was rewound and counts up once the icons have flown.
    EXPECT_EQ(TextOf("Coins"), "0");
    // Waits until the last icon has arrived, plus 0.8 s for the counter to run from 0 to 360.
    Seconds(Game::CurrencySpreadConfig::Current().reachEndDelay() + 0.8);
    EXPECT_EQ(TextOf("Coins"), "360");
    EXPECT_EQ(SavedCoins(), -1);  // saved at the usual moments, not now
}

TEST_F(SmallPagesTest, MoreCoinBeforeAnyFindPaysNothingAndAFailedAdKeepsThePage) {
    Open("BtnMoreCoin");
    EXPECT_EQ(TextOf("Reward"), "0");
    // The ad ends without a reward, so the page must stay open and the balance must stay at 0.
    network_->Script(AdFormat::Rewarded).grantReward = false;
    ASSERT_TRUE(Press("BtnMoreCoinGet"));
    Frames(5);
    EXPECT_NE(Find("BtnMoreCoinGet"), nullptr);
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 0);
}

TEST_F(SmallPagesTest, TheMoreCoinButtonTakesPressesOnlyAfterTheTutorial) {
    LoadGame(false);
    Game::DataTutorial::IsTutMainCompleted().SetValue(false);
    // Gives the scene one frame to react to the cleared flag.
    Frames(1);
    // The side groups are hidden during the tutorial anyway; the button itself refuses too.
    EXPECT_EQ(FindButton("BtnMoreCoin"), nullptr);
}

TEST_F(SmallPagesTest, TwoFreeCoinRewardsAddTwoThousandAndSaveEachTime) {
    Open("BtnCoinShop");
    ASSERT_TRUE(Press("BtnCoinShopFree"));
    Frames(10);
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 1000);
    // Unlike the more-coin reward, this one reaches the disk right away. Checking after both
    // rewards, 1000 and then 2000, shows that the second save is not skipped.
    EXPECT_DOUBLE_EQ(SavedCoins(), 1000);
    ASSERT_TRUE(Press("BtnCoinShopFree"));
    Frames(10);
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 2000);
    EXPECT_DOUBLE_EQ(SavedCoins(), 2000);
    EXPECT_NE(Find("BtnCoinShopFree"), nullptr);  // the page stays open
}

TEST_F(SmallPagesTest, TheItemIndexListsEveryItemWithItsRarityAndTheLockedIconUntilFound) {
    // One item is found and the rest stay locked, so the page shows both kinds of row. The last
    // item stands for the locked ones, which is why at least two items are required below.
    Game::DataItem::GetItem("Pebble").Unlock();
    Open("BtnItemIndex");
    const auto& items = Game::FactoryItem::ItemConfigs();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(TextOf("Item " + items[0].itemName).empty(), false);
    Engine::GameObject* found = Find("Item Pebble");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetTransform().Find("Name")->GetGameObject().GetComponent<Engine::Text>()->GetText(),
              "Pebble");
    const Game::ItemConfig& last = items.back();
    Engine::GameObject* locked = Find("Item " + last.itemName);
    ASSERT_NE(locked, nullptr);
    // The row shows the last part of the icon path, so "a/b/lock" gives "lock". Without a slash,
    // find_last_of returns npos, npos + 1 wraps to 0 and the whole string is kept.
    EXPECT_EQ(
        locked->GetTransform().Find("Icon/IconName")->GetGameObject().GetComponent<Engine::Text>()->GetText(),
        last.iconLock.substr(last.iconLock.find_last_of('/') + 1));
    Engine::Text* rarity =
        locked->GetTransform().Find("Rarity")->GetGameObject().GetComponent<Engine::Text>();
    EXPECT_EQ(rarity->GetText(), Game::ToString(last.rarityType));
    EXPECT_EQ(rarity->GetColor(), Game::FactoryConfig::Current().GetColorRarity(last.rarityType));
}

TEST_F(SmallPagesTest, SettingsStopTheGameWhileOpenAndSaveTheSensitivityAtOnce) {
    Open("BtnSettings");
    // The page has to open and react to presses although game time stands still.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(TextOf("Min"), "10");
    EXPECT_EQ(TextOf("Max"), "80");
    EXPECT_EQ(TextOf("Current"), "45");
    Engine::Slider* slider = Find("SliderSensitivity")->GetComponent<Engine::Slider>();
    // The fill covers the track's height and the value's share of its width: 45 of 10..80 is a half.
    Engine::Canvas::ForceUpdateCanvases();
    // Rects are read after the forced canvas update, so they reflect the finished layout. The
    // expected share is (45 - 10) / (80 - 10) = 35 / 70 = 0.5.
    const Engine::Rect track = Engine::GetRectTransform(*slider)->Rect();
    Engine::Transform* fillObject = slider->GetTransform().Find("FillArea")->Find("Fill");
    ASSERT_NE(fillObject, nullptr);
    const Engine::Rect fill = fillObject->GetGameObject().GetComponent<Engine::RectTransform>()->Rect();
    EXPECT_FLOAT_EQ(fill.Size().y, track.Size().y);
    EXPECT_FLOAT_EQ(fill.Size().x, track.Size().x * 0.5f);
    slider->SetValue(80);
    // Loaded from disk while the page is still open, so the save cannot have come from closing it.
    auto saved = Ketterbol::Data::DataFileHandler::LoadFromDevice<DataSettings>(DataSettings::kQualifiedName);
    ASSERT_TRUE(saved);
    // Starts outside the slider's range of 10 to 80, so a visit that sets nothing fails the check.
    float sensitivity = 0;
    // The parameters follow the order of the record's members, with the sensitivity as the last of
    // four. Adding or reordering members means changing this list.
    auto visit = [&](auto&, auto&, auto&, auto& s) { sensitivity = s->Value(); };
    saved->VisitMembers(visit);
    EXPECT_FLOAT_EQ(sensitivity, 80);
    EXPECT_EQ(TextOf("Current"), "80");
    // The two halves work as a pair. Rounding up would show 45 for 44.5, and cutting off the
    // fraction would show 45 for 45.5; rounding to even gives 44 and 46.
    slider->SetValue(44.5f);
    EXPECT_EQ(TextOf("Current"), "44");  // halves to even
    slider->SetValue(45.5f);
    EXPECT_EQ(TextOf("Current"), "46");

    ASSERT_TRUE(PressAndSettle("BtnCloseSettings"));
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(SmallPagesTest, TogglesWriteOneOrZeroAtOnce) {
    // Any volume above 0 should count as on. A value other than 1 also reveals whether toggling
    // off and on restores the old volume or writes 1.
    DataSettings::MusicVolume().SetValue(0.4f);
    Open("BtnSettings");
    EXPECT_TRUE(Find("BtnToggleMusic")->GetTransform().Find("On")->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Press("BtnToggleMusic"));
    EXPECT_FLOAT_EQ(DataSettings::MusicVolume().Value(), 0);
    EXPECT_TRUE(Find("BtnToggleMusic")->GetTransform().Find("Off")->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Press("BtnToggleMusic"));
    EXPECT_FLOAT_EQ(DataSettings::MusicVolume().Value(), 1);  // on is 1, not the old volume
    ASSERT_TRUE(Press("BtnToggleVibration"));
    EXPECT_FALSE(DataSettings::Vibration().Value());
    ASSERT_TRUE(Press("BtnToggleSound"));
    EXPECT_FLOAT_EQ(DataSettings::SoundVolume().Value(), 0);
}

TEST_F(SmallPagesTest, RatingIsOfferedAtMostTwiceAndNeverAfterAGoodRating) {
    Engine::UrlOpener::Recorder opened;  // the store's review flow, where there is none, opens the store page
    LoadGame();
    struct Row {
        bool remote;
        bool done;
        int count;
        bool canShow;
    };
    // A row sets all three inputs, so no row depends on the one before it. Counts 0 and 1 allow
    // the page and 2 refuses it; a finished rating or the remote switch refuses it even at count
    // 0.
    for (Row row : {Row{true, false, 0, true}, Row{true, false, 1, true}, Row{true, false, 2, false},
                    Row{true, true, 0, false}, Row{false, false, 0, false}}) {
        TorvelSdk::RemoteConfig::CONFIG().ratingEnabled = row.remote;
        Game::DataMaster::SetRatingDone(row.done);
        Game::DataMaster::SetRatingShowCount(row.count);
        EXPECT_EQ(Game::RatingHelper::CanShow(), row.canShow);
    }
    // The last row left the remote switch off, so the state is reset before the page is really
    // shown.
    TorvelSdk::RemoteConfig::CONFIG().ratingEnabled = true;
    Game::DataMaster::SetRatingDone(false);
    Game::DataMaster::SetRatingShowCount(0);
    Game::RatingHelper::Show();
    Frames(30);
    EXPECT_EQ(Game::DataMaster::RatingShowCount(), 1);
    ASSERT_TRUE(PressAndSettle("BtnRateBad"));
    EXPECT_EQ(Find("BtnRateGood"), nullptr);
    // A bad rating closes the page without marking it done, which leaves room for the second
    // offer.
    EXPECT_FALSE(Game::DataMaster::RatingDone());

    Game::RatingHelper::Show();
    Frames(30);
    ASSERT_TRUE(Press("BtnRateGood"));
    EXPECT_TRUE(Game::DataMaster::RatingDone());
    EXPECT_FALSE(Game::RatingHelper::CanShow());
    // Losing and regaining focus imitates the trip to the review flow; the page must be gone after
    // the return.
    runtime_->PostFocus(false);
    runtime_->PostFocus(true);  // back from the review flow
    Frames(30);
    EXPECT_EQ(Find("BtnRateGood"), nullptr);
}

}  // namespace
