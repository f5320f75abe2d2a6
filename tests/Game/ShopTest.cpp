// The pickaxe, aura and upgrade pages in the real game scene, opened from the HUD and driven by presses.
#include <gmock/gmock.h>

#include <Engine/Ui/ScrollRect.h>
#include <Ketterbol/Data/DataFileHandler.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Screens/GuiGameplay.h>

#include "ScreensTestSupport.h"

namespace {

using Game::DataCurrency;
using Game::DataGame;
using Game::DataWeapon;
using Ketterbol::Data::DataFileHandler;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Member I of a record as its file holds it.
template <std::size_t I, class R, class F>
void WithSaved(F f) {
    // Loads the record back from its file instead of asking the live one, so a purchase that
    // changed memory but was never saved fails here.
    std::shared_ptr<R> record = DataFileHandler::LoadFromDevice<R>(R::kQualifiedName);
    // A failed ASSERT returns from this helper only: the test is marked failed, but the caller
    // carries on with its next line.
    ASSERT_TRUE(record) << R::kQualifiedName << " is not on disk";
    auto visit = [&](auto&... members) { f(std::get<I>(std::forward_as_tuple(members...))); };
    record->VisitMembers(visit);
}

class ShopTest : public GameTest::GameSceneTest {
protected:
    // Loads the scene with the tutorial done, so coins set before the call are already there when
    // the page is built. PressAndSettle runs 30 frames after the press to let the page open.
    void Open(const std::string& button) {
        LoadGame();
        ASSERT_TRUE(PressAndSettle(button));
    }
    // Find skips objects inactive in the hierarchy, so a hidden button counts as not shown.
    bool Shows(const std::string& name) { return Find(name) != nullptr; }
};

TEST_F(ShopTest, BuyingASecondPickaxeWithExactlyItsPriceEquipsItAndSavesTheWholePurchase) {
    DataCurrency::Coin().SetValue(25);
    Open("BtnPickaxe");
    ASSERT_TRUE(Shows("BtnBuyPickaxe2"));
    EXPECT_FALSE(Shows("BtnBuyPickaxe1"));  // the first is owned and equipped
    EXPECT_FALSE(Shows("BtnEquipPickaxe1"));

    ASSERT_TRUE(Press("BtnBuyPickaxe2"));
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 0);
    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Stone Pickaxe");
    // The index counts from 1: the second pickaxe gives 2, the same number as in its button's
    // name.
    EXPECT_EQ(DataGame::BestPickaxeIndex().Value(), 2);
    EXPECT_EQ(Game::Player::Instance()->Character()->Dig()->WeaponCurrent()->weaponName, "Stone Pickaxe");
    EXPECT_TRUE(Shows("BtnEquipPickaxe1"));
    EXPECT_FALSE(Shows("BtnBuyPickaxe2"));
    EXPECT_TRUE(toasts_.empty());
    // ElementsAre also fails on any further event, so the purchase is logged exactly once.
    EXPECT_THAT(GameEvents(), ElementsAre("best_pickaxe_buy pickaxe_index=_i2"));

    // On disk at once, before any pause: the coins, the unlock and the choice, the best index.
    WithSaved<0, DataCurrency>([](auto& coin) { EXPECT_DOUBLE_EQ(coin->Value(), 0); });
    WithSaved<0, DataWeapon>([](auto& equipped) { EXPECT_EQ(*equipped, "Stone Pickaxe"); });
    WithSaved<2, DataWeapon>([](auto& weapons) { EXPECT_TRUE((*weapons)["Stone Pickaxe"]->isUnlocked()); });
    WithSaved<9, DataGame>([](auto& best) { EXPECT_EQ(best->Value(), 2); });
}

TEST_F(ShopTest, TooFewCoinsOnlyShowTheToast) {
    // One coin short of the price of 25.
    DataCurrency::Coin().SetValue(24);
    Open("BtnPickaxe");
    ASSERT_TRUE(Press("BtnBuyPickaxe2"));
    EXPECT_THAT(toasts_, ElementsAre("Not enough coin!"));
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 24);
    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Wooden Pickaxe");
    EXPECT_TRUE(Shows("BtnBuyPickaxe2"));
}

TEST_F(ShopTest, ReequippingALowerPickaxeKeepsTheBestIndex) {
    // The prices of the second and third pickaxe, 162.5 together, so both purchases go through
    // with nothing to spare.
    DataCurrency::Coin().SetValue(25 + 137.5);
    Open("BtnPickaxe");
    ASSERT_TRUE(Press("BtnBuyPickaxe2"));
    ASSERT_TRUE(Press("BtnBuyPickaxe3"));
    EXPECT_EQ(DataGame::BestPickaxeIndex().Value(), 3);
    ASSERT_TRUE(Press("BtnEquipPickaxe1"));
    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Wooden Pickaxe");
    EXPECT_EQ(DataGame::BestPickaxeIndex().Value(), 3);
    EXPECT_TRUE(Shows("BtnEquipPickaxe2"));
    EXPECT_TRUE(Shows("BtnEquipPickaxe3"));
}

TEST_F(ShopTest, APickaxeAboveTheRebirthLevelShowsItsRequirementAndCannotBeBought) {
    // Far more than any price met here, so a refusal can only come from the rebirth level.
    DataCurrency::Coin().SetValue(1e12);
    Open("BtnPickaxe");
    // FindButton looks at the active state, not at visibility, so it finds the button even while
    // the cell is scrolled out of sight.
    ASSERT_NE(FindButton("BtnBuyPickaxe8"), nullptr);
    Engine::GameObject* cell = &FindButton("BtnBuyPickaxe8")->GetTransform().Parent()->GetGameObject();
    EXPECT_EQ(cell->GetTransform()
                  .Find("Locked/RebirthText")
                  ->GetGameObject()
                  .GetComponent<Engine::Text>()
                  ->GetText(),
              "Rebirth 3 Required");
    EXPECT_TRUE(cell->GetTransform().Find("Locked")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Press("BtnBuyPickaxe8"));  // below the list's visible part
    // Position 0 is the bottom of the list, which brings the cell to where the raycast in Press
    // can hit its button.
    Engine::FindFirstObjectByType<Engine::ScrollRect>()->SetVerticalNormalizedPosition(0);
    ASSERT_TRUE(Press("BtnBuyPickaxe8"));
    // The press itself is accepted, since the locked button stays clickable and answers with its
    // requirement; the coins and the unlock state must not change.
    EXPECT_THAT(toasts_, ElementsAre("Rebirth 3 Required"));
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 1e12);
    EXPECT_FALSE(DataWeapon::GetWeapon("Starforged Pickaxe").isUnlocked());
}

TEST_F(ShopTest, BuyingAurasEquipsEachAndSwitchesThePreviousToItsEquipButton) {
    // The prices of the first two auras; after the first purchase exactly 7000 is left for the
    // second.
    DataCurrency::Coin().SetValue(500 + 7000);
    Open("BtnAura");
    EXPECT_FALSE(Shows("BtnEquipAura1"));
    ASSERT_TRUE(Press("BtnBuyAura1"));
    EXPECT_EQ(DataWeapon::AuraEquipped(), "Ember Glow");
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 7000);
    ASSERT_TRUE(Press("BtnBuyAura2"));
    EXPECT_EQ(DataWeapon::AuraEquipped(), "Frost Ring");
    EXPECT_TRUE(Shows("BtnEquipAura1"));
    EXPECT_FALSE(Shows("BtnEquipAura2"));
    WithSaved<1, DataWeapon>([](auto& aura) { EXPECT_EQ(*aura, "Frost Ring"); });
    EXPECT_EQ(TextOf("BtnBuyAura3"), "98K");
}

TEST_F(ShopTest, ShopDotsLightOnlyWhileSomethingCanBeBought) {
    LoadGame();
    // Looks the button up afresh on each call. FindButton gives null for an inactive button, so
    // the HUD has to be active whenever this runs.
    auto dot = [&](const std::string& button) {
        return FindButton(button)->GetTransform().Find("Dot")->GetGameObject().ActiveSelf();
    };
    EXPECT_FALSE(dot("BtnPickaxe"));
    EXPECT_FALSE(dot("BtnUpgrade"));
    // 40 also covers the second pickaxe at 25, but not the first aura at 500, so two dots light
    // and the third stays dark.
    DataCurrency::Coin().SetValue(40);  // the bag upgrade, the cheaper of the two
    // The dots are read a frame after the coins change, not in the same call.
    Frames(1);
    EXPECT_TRUE(dot("BtnPickaxe"));
    EXPECT_TRUE(dot("BtnUpgrade"));
    EXPECT_FALSE(dot("BtnAura"));

    // Everything owned or at its maximum: nothing to buy, however many coins.
    for (const Game::WeaponConfig& w : Game::FactoryWeapon::weaponConfigs())
        DataWeapon::GetWeapon(w.weaponName).Unlock();
    // 20 is the top bag level, where the upgrade page shows its MaxBag marker instead of the
    // button.
    DataGame::BagLevel().SetValue(20);
    DataGame::SpeedLevel().SetValue(20);
    DataCurrency::Coin().SetValue(1e30);
    Frames(1);
    EXPECT_FALSE(dot("BtnPickaxe"));
    EXPECT_FALSE(dot("BtnUpgrade"));
    // No aura was unlocked above, so this dot shows that the coins do light a dot where something
    // is left to buy.
    EXPECT_TRUE(dot("BtnAura"));
}

TEST_F(ShopTest, UpgradesOfBagAndSpeed) {
    // Pays for the bag upgrade and leaves 59, one short of the 60 the speed upgrade costs.
    DataCurrency::Coin().SetValue(40 + 59);
    Open("BtnUpgrade");
    EXPECT_EQ(TextOf("BtnUpgradeBag"), "40");
    EXPECT_EQ(TextOf("BtnUpgradeSpeed"), "60");
    // Discards the sounds started so far, so the next call reports just those of the upgrade.
    NewSounds();
    ASSERT_TRUE(Press("BtnUpgradeBag"));
    EXPECT_THAT(NewSounds(), Contains("UpgradeSuccess"));
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 59);
    EXPECT_EQ(DataGame::BagCapacity().Value(), 4);
    EXPECT_EQ(DataGame::BagLevel().Value(), 2);
    EXPECT_EQ(TextOf("BtnUpgradeBag"), "160");
    EXPECT_EQ(TextOf("Bag"), "0/4");

    ASSERT_TRUE(Press("BtnUpgradeSpeed"));
    EXPECT_THAT(toasts_, ElementsAre("Not enough coin!"));
    // Kept in a variable because NewSounds reports each sound once: a second call would come back
    // without these, and the check for a missing success sound would prove nothing.
    const auto refused = NewSounds();
    EXPECT_THAT(refused, Contains("UpgradeFail"));
    EXPECT_THAT(refused, Not(Contains("UpgradeSuccess")));
    EXPECT_EQ(DataGame::SpeedLevel().Value(), 1);
    DataCurrency::Coin().SetValue(60);
    ASSERT_TRUE(Press("BtnUpgradeSpeed"));
    EXPECT_THAT(NewSounds(), Contains("UpgradeSuccess"));
    EXPECT_EQ(DataGame::SpeedLevel().Value(), 2);
    EXPECT_EQ(TextOf("BtnUpgradeSpeed"), "210");
    EXPECT_EQ(TextOf("Speed"), "x5.5");
}

TEST_F(ShopTest, AtTheMaximumBagLevelTheMarkerReplacesTheButton) {
    // Set before the page opens, so the page has to show the marker from the start and not after
    // an upgrade.
    DataGame::BagLevel().SetValue(20);
    Open("BtnUpgrade");
    EXPECT_FALSE(Shows("BtnUpgradeBag"));
    EXPECT_TRUE(Shows("MaxBag"));
    EXPECT_TRUE(Shows("BtnUpgradeSpeed"));
    EXPECT_FALSE(Shows("MaxSpeed"));
}

TEST_F(ShopTest, TheCloseButtonClosesThePage) {
    Open("BtnUpgrade");
    ASSERT_TRUE(PressAndSettle("BtnCloseUpgrade"));
    EXPECT_FALSE(Shows("BtnUpgradeBag"));
    EXPECT_TRUE(Press("BtnPickaxe"));  // the HUD takes presses again
}

TEST_F(ShopTest, DuringTheTutorialOnlyTheSecondPickaxeCanBeBoughtAndBuyingItClosesThePage) {
    LoadGame(false);
    DataCurrency::Coin().SetValue(1000);  // after the tutorial's start, which empties the purse
    Game::GuiGameplay::PushPageAsync("Page/Pickaxe").Forget();  // as the pickaxe stand does
    // Enough frames for the page to appear, but too few for its button to rise above the backdrop.
    Frames(5);
    EXPECT_FALSE(Engine::FindFirstObjectByType<Engine::ScrollRect>()->Enabled());
    EXPECT_NE(Find("BgTutorial"), nullptr);
    EXPECT_FALSE(Press("BtnBuyPickaxe2"));  // under the backdrop until it is moved above it
    // At 60 frames a second this is 18 frames, after which the second pickaxe's button takes
    // presses.
    Seconds(0.3);
    // 1000 coins would cover the 137.5 this pickaxe costs, so it is the backdrop and not the price
    // that stops the press.
    EXPECT_FALSE(Press("BtnBuyPickaxe3"));
    ASSERT_TRUE(Press("BtnBuyPickaxe2"));
    EXPECT_EQ(DataWeapon::WeaponEquipped(), "Stone Pickaxe");
    EXPECT_DOUBLE_EQ(DataCurrency::Coin().Value(), 975);
    Frames(5);
    EXPECT_EQ(Find("BgTutorial"), nullptr);  // the page closed
}

}  // namespace
