// The skin shop in the real game scene: the price order, selection through the grid's cells, purchase,
// the rewarded unlock and the preview's button layout.
#include <gmock/gmock.h>

#include <Engine/Ui/RectTransform.h>

#include <Game/Config/FactoryCharacter.h>
#include <Game/Data/DataCharacterSkin.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Screens/ShopSkin.h>

#include "ScreensTestSupport.h"

namespace {

using Game::DataCharacterSkin;
using Game::DataCurrency;
using Game::FactoryCharacter;
using ::testing::ElementsAre;

// Fixture for the skin page. A test seeds coins and config first and then calls Open, which loads
// the game, presses the skin button and fills shop_.
class SkinShopTest : public GameTest::GameSceneTest {
protected:
    // Stays void because the ASSERT macros leave a function with a plain return.
    void Open() {
        LoadGame();
        Frames(30);  // rewarded ad loaded
        ASSERT_TRUE(PressAndSettle("BtnSkin"));
        shop_ = Engine::FindFirstObjectByType<Game::ShopSkin>();
        ASSERT_NE(shop_, nullptr);
    }
    std::string Shown() { return TextOf("SkinName"); }
    // Reads whether the child `what` of a grid cell is active. The cell number follows the sorted
    // order on the page. A cell that is not found also gives false, so a false result does not
    // prove that the cell exists; the child itself must exist, as it is used unchecked.
    bool Mark(int cell, const char* what) {
        Engine::GameObject* go = Find("SkinCell" + std::to_string(cell));
        return go && go->GetTransform().Find(what)->GetGameObject().ActiveSelf();
    }
    // Horizontal offset from the anchor, where 0 means centred. The object must be on show, since
    // the result of Find is used unchecked.
    float X(const std::string& name) {
        return Find(name)->GetComponent<Engine::RectTransform>()->AnchoredPosition().x;
    }
    Game::ShopSkin* shop_ = nullptr;
};

TEST_F(SkinShopTest, SkinsAreSortedByPriceKeepingTheListOrderOfEqualPricesAndTheCheapestIsSelected) {
    // Set before Open so the page builds its list from the new price. The last of six entries
    // moves ahead of Knight and Ninja but stays behind the first three.
    FactoryCharacter::Mutable().skinNormal_[5].price = 1;  // the astronaut now comes fourth
    Open();
    std::vector<std::string> order;
    for (const Game::CharacterSkinConfig& s : shop_->Skins()) order.push_back(s.skinName);
    EXPECT_THAT(order, ElementsAre("Miner", "Explorer", "Robot", "Astronaut", "Knight", "Ninja"));
    EXPECT_EQ(Shown(), "Miner");
    EXPECT_TRUE(Mark(0, "Selected"));
    EXPECT_TRUE(Mark(0, "Equipped"));
    EXPECT_TRUE(Find("SkinEquipped"));
    EXPECT_FALSE(Mark(1, "Selected"));
    EXPECT_TRUE(Mark(1, "Locked"));
}

TEST_F(SkinShopTest, TouchingACellSelectsItOnceAndScrollsItToTheMiddle) {
    Open();
    int raised = 0;
    // The listener is keyed by `this` and captures a local by reference, so it has to be removed
    // under the same key before the test returns.
    shop_->eventSelected.Add(this, [&](const Game::CharacterSkinConfig&) { ++raised; });
    ASSERT_TRUE(Press("SkinCell3"));
    EXPECT_EQ(Shown(), "Knight");
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Mark(3, "Selected"));
    EXPECT_FALSE(Mark(0, "Selected"));
    EXPECT_TRUE(Find("BtnSkinBuy"));
    EXPECT_FLOAT_EQ(X("BtnSkinBuy"), 0);  // coins only: centred
    EXPECT_EQ(TextOf("BtnSkinBuy"), "500");
    EXPECT_EQ(Find("BtnSkinFree"), nullptr);
    Seconds(0.5);
    ASSERT_TRUE(Press("SkinCell3"));  // again: scrolls, but the selection does not change
    EXPECT_EQ(raised, 1);
    shop_->eventSelected.Remove(this);
}

TEST_F(SkinShopTest, BuyingWithExactlyThePriceEquipsTheSkinAndMovesTheMark) {
    // Exactly the price of the Knight, so 500 - 500 leaves 0. The test with 499 covers the other
    // side of this limit.
    DataCurrency::Coin().SetValue(500);
    Open();
    ASSERT_TRUE(Press("SkinCell3"));
    ASSERT_TRUE(Press("BtnSkinBuy"));
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 0);
    EXPECT_EQ(DataCharacterSkin::Player(), "SkinKnight");
    EXPECT_TRUE(DataCharacterSkin::Get("SkinKnight").isUnlocked());
    EXPECT_EQ(Find("BtnSkinBuy"), nullptr);
    EXPECT_TRUE(Find("SkinEquipped"));
    EXPECT_TRUE(Mark(3, "Equipped"));
    EXPECT_FALSE(Mark(0, "Equipped"));
    EXPECT_FALSE(Mark(3, "Locked"));

    ASSERT_TRUE(Press("SkinCell0"));  // an owned skin can be put back on
    // Putting on an owned skin takes two steps: selecting its cell offers this button, and
    // pressing it changes the player's skin.
    ASSERT_TRUE(Press("BtnSkinEquip"));
    EXPECT_EQ(DataCharacterSkin::Player(), "SkinMiner");
    EXPECT_TRUE(Mark(0, "Equipped"));
}

TEST_F(SkinShopTest, TooFewCoinsOnlyShowTheToast) {
    DataCurrency::Coin().SetValue(499);
    Open();
    ASSERT_TRUE(Press("SkinCell3"));
    ASSERT_TRUE(Press("BtnSkinBuy"));
    // ElementsAre also fixes the number of toasts at one.
    EXPECT_THAT(toasts_, ElementsAre("Not enough coin!"));
    EXPECT_FALSE(DataCharacterSkin::Get("SkinKnight").isUnlocked());
}

TEST_F(SkinShopTest, AnAdSkinUnlocksWhenTheAdPaysAndNotWhenItIsClosedEarly) {
    Open();
    ASSERT_TRUE(Press("SkinCell1"));
    EXPECT_FLOAT_EQ(X("BtnSkinFree"), 0);  // ads only: centred
    // Must be set before the press: the ad then ends without granting its reward.
    network_->Script(TorvelSdk::AdFormat::Rewarded).grantReward = false;
    ASSERT_TRUE(Press("BtnSkinFree"));
    Frames(10);
    EXPECT_FALSE(DataCharacterSkin::Get("SkinExplorer").isUnlocked());
    network_->Script(TorvelSdk::AdFormat::Rewarded).grantReward = true;
    // The refused attempt has to leave the button in place, or this second press fails.
    ASSERT_TRUE(Press("BtnSkinFree"));
    Frames(10);
    EXPECT_TRUE(DataCharacterSkin::Get("SkinExplorer").isUnlocked());
    // The reward equips the skin as well as unlocking it, as a purchase does.
    EXPECT_EQ(DataCharacterSkin::Player(), "SkinExplorer");
}

TEST_F(SkinShopTest, ASkinSoldBothWaysShowsBothButtonsSideBySide) {
    // Entry 3 is the Knight, which is also cell 3 once sorted. It keeps its price of 500 and gains
    // the ad as a second way to unlock it.
    FactoryCharacter::Mutable().skinNormal_[3].isUnlockByAds = true;
    DataCurrency::Coin().SetValue(500);
    Open();
    ASSERT_TRUE(Press("SkinCell3"));
    // The two offsets are not mirrored around the centre: -115 and 95 put the anchored positions
    // 210 apart.
    EXPECT_FLOAT_EQ(X("BtnSkinBuy"), -115);
    EXPECT_FLOAT_EQ(X("BtnSkinFree"), 95);
    ASSERT_TRUE(Press("BtnSkinBuy"));
    EXPECT_EQ(Find("BtnSkinBuy"), nullptr);
    // Paying one way must withdraw the other offer too.
    EXPECT_EQ(Find("BtnSkinFree"), nullptr);
    EXPECT_TRUE(Find("SkinEquipped"));
}

}  // namespace
