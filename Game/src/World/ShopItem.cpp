/*
 * Sells the whole bag when the player walks into the shop. TriggerEntered decides whether selling
 * is allowed yet, and SellItem adds up the prices, schedules a notice per item, pays the coins and
 * empties the bag. During the main tutorial the payment is a fixed amount, and the sale moves the
 * guide on to the pickaxe step.
 */
#include <Game/World/ShopItem.h>

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Haptic/Haptic.h>

#include <Game/Characters/Character.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryItem.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataCurrency.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Progress/GameInit.h>
#include <Game/Progress/Tutorial.h>
#include <Game/Screens/GuiNotificationText.h>
#include <Game/World/PoolManager.h>

namespace Game {

namespace {

constexpr double kTutorialSale = 25.0;

std::string Hex(float channel) {
    // A channel of 0.5 gives 127.5, rounded to 128 and written as 80; values outside 0 to 1 are
    // clamped, so the result keeps two digits.
    const long v = std::lround(static_cast<double>(channel) * 255.0);
    return fmt::format("{:02X}", static_cast<int>(std::clamp(v, 0L, 255L)));
}

}  // namespace

void ShopItem::TriggerEntered(Character& character) {
    if (!character.IsPlayer()) return;
    Tutorial* tutorial = Tutorial::Instance();
    if (DataTutorial::IsTutMainCompleted().Value() || (tutorial && tutorial->isShowShopSell)) SellItem();
}

void ShopItem::SellItem() {
    using Ketterbol::Haptic::Haptic;
    using Ketterbol::Haptic::HapticType;
    auto& bags = DataGame::Bags();
    double sum = 0;
    int position = 0;
    for (const auto& name : bags) {
        // The position advances for skipped entries too, so an unknown name in slot 1 leaves a gap
        // between the notices of slots 0 and 2.
        const int i = position++;
        const ItemConfig* config = name ? FactoryItem::GetItem(*name) : nullptr;
        if (!config) continue;
        const Engine::Color c = FactoryConfig::Current().GetColorRarity(config->rarityType);
        const std::string text = "Sell: <color=#" + Hex(c.r) + Hex(c.g) + Hex(c.b) + ">" + config->itemName +
                                 "</color> <color=#FFFF00>+" +
                                 UtilsNumber::Format(FactoryItem::GetCoin(config->itemName)) + "</color>";
        // The text is captured by value because the notice runs after this loop has moved on.
        auto notice = [text] {
            if (PoolManager* pool = PoolManager::Instance()) pool->SpawnPopupDown("PopupNoti", text);
        };
        Engine::Tweens::DelayedCall(static_cast<float>(i) * kNoticeInterval, notice);
        sum += Formulas::ItemCoinPaid(FactoryItem::GetCoin(config->itemName), DataGame::CoinMulti().Value());
    }
    // Returns before the bag is cleared, so entries that add up to nothing stay in it.
    if (!(sum > 0)) {
        Gui::GuiNotificationTextHelper::Push("Bag empty!");
        Haptic::Vibrate(HapticType::ImpactLight);
        return;
    }
    const bool tutorialDone = DataTutorial::IsTutMainCompleted().Value();
    // In the tutorial the real sum only has to be above zero; the player gets 25 whatever the
    // items are worth.
    const double amount = tutorialDone ? sum : kTutorialSale;
    DataCurrency::Instance().AddCoin(amount);
    // The names no loot item has go with the others: the bag is emptied.
    bags.clear();
    if (GameInit* init = GameInit::Instance()) init->Vfx_Currrency(amount);
    if (sfxSell_) Ketterbol::Audio::AudioManager::Play(sfxSell_);
    Haptic::Vibrate(HapticType::ImpactMedium);
    Tutorial* tutorial = Tutorial::Instance();
    if (tutorial) tutorial->HideTutSell();
    if (!tutorialDone && tutorial) tutorial->ShowTutPickaxe();
}

}  // namespace Game
