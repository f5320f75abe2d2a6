/*
 * Runs a mining trip from the surface down through the levels and back. Start checks the scene,
 * gives the levels their index and hit points, and shows level 0. NextActiveLevelMine goes one
 * level deeper, CollectItem fills the bag, and Surface resets the levels and returns the player to
 * the top. indexMineCurrent_ decides which level is visible, while isOnMine_ and the delayed
 * tweens decide when passed levels and scenery disappear.
 */
#include <Game/Progress/GameManager.h>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <Ketterbol/Kcc/KccMotor.h>

#include <Game/Characters/AI.h>
#include <Game/Characters/Character.h>
#include <Game/Characters/CharacterDig.h>
#include <Game/Characters/Player.h>
#include <Game/Config/FactoryConfig.h>
#include <Game/Config/FactoryWeapon.h>
#include <Game/Config/Formulas.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataItem.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Data/DataWeapon.h>
#include <Game/Glue/AdsPlayerBanner.h>
#include <Game/Progress/GameInit.h>
#include <Game/Progress/Tutorial.h>
#include <Game/Screens/GuiNotificationText.h>
#include <Game/World/BlockMine.h>
#include <Game/World/BlockTraining.h>
#include <Game/World/Item.h>
#include <Game/World/LevelMine.h>
#include <Game/World/PoolManager.h>

namespace Game {

using Ketterbol::Haptic::Haptic;
using Ketterbol::Haptic::HapticType;

namespace {

void PlayOnce(const std::shared_ptr<Ketterbol::Audio::AudioConfig>& sfx) {
    if (sfx) Ketterbol::Audio::AudioManager::Play(sfx);
}

Character* PlayerCharacter() {
    Player* player = Player::Instance();
    return player ? player->Character() : nullptr;
}

}  // namespace

GameManager::GameManager(GameManagerParts parts) : parts_(std::move(parts)) {}

void GameManager::Start() {
    MonoSingleton::Start();
    ValidateScene();
    SetHpMine();
    indexMineCurrent_ = 0;
    ActiveLevelMine();
}

// Logs every problem it finds rather than stopping at the first. Start carries on whatever the
// result, so the log is the only trace of a failed check there.
bool GameManager::ValidateScene() const {
    // What the rules index without a check: a clear error at load instead of a fault in play.
    bool ok = true;
    if (parts_.levelMines.empty()) {
        Engine::Log::Error("GameManager: the scene has no mine level");
        ok = false;
    }
    for (std::size_t i = 0; i < parts_.levelMines.size(); ++i) {
        const LevelMine* level = parts_.levelMines[i].Get();
        // A missing level reference counts as zero blocks and is reported like a level that is too
        // short.
        const std::size_t blocks = level ? level->Blocks().size() : 0;
        if (blocks < 3) {
            Engine::Log::Error(
                "GameManager: mine level {} has {} blocks; its third block opens the next level", i, blocks);
            ok = false;
        }
    }
    if (parts_.blockTrainings.empty()) {
        Engine::Log::Error("GameManager: the scene has no training block (computer miners train at them)");
        ok = false;
    }
    if (!Player::Instance()) {
        Engine::Log::Error("GameManager: the scene has no player");
        ok = false;
    }
    return ok;
}

void GameManager::OnDestroy() {
    MonoSingleton::OnDestroy();
    // The pending calls capture this manager, so they must not fire after it is gone.
    for (Engine::Tween& hide : levelHides_) hide.Kill();
    sceneryHide_.Kill();
}

// Hit points depend on the level's position in the list, so reordering the levels changes their
// difficulty. Init runs last, once index and hit points are set. Empty entries are skipped but
// still use up an index.
void GameManager::SetHpMine() {
    for (std::size_t i = 0; i < parts_.levelMines.size(); ++i) {
        LevelMine* level = parts_.levelMines[i].Get();
        if (!level) continue;
        const auto index = static_cast<int32_t>(i);
        level->SetLevelIndex(index);
        level->SetHp(
            Formulas::MineLevelHp(index, FactoryConfig::HpMineStart(), FactoryConfig::HpMineGrowth()));
        level->Init();
    }
}

// Shows the current level, hides the one just above it after a delay, and hides the rest at once.
// With four levels and indexMineCurrent_ 2, level 2 is switched on, level 1 goes after
// kLevelHideDelay, and levels 0 and 3 go immediately.
void GameManager::ActiveLevelMine() {
    // Miners are moved along only on a descent. For index 0 nothing is relocated, since Surface
    // has already sent them home.
    if (indexMineCurrent_ > 0 && AIManager::HasInstance())
        AIManager::Instance()->RelocateMiningAIToCurrentLevel();
    // Keeps one tween slot per level, so a pending hide can be cancelled by the same index.
    levelHides_.resize(parts_.levelMines.size());
    for (std::size_t i = 0; i < parts_.levelMines.size(); ++i) {
        LevelMine* level = parts_.levelMines[i].Get();
        if (!level) continue;
        Engine::GameObject& go = level->GetGameObject();
        const auto index = static_cast<int32_t>(i);
        if (index == indexMineCurrent_) {
            // A hide still pending from an earlier descent would take the current level away.
            levelHides_[i].Kill();
            go.SetActive(true);
        } else if (index + 1 == indexMineCurrent_) {
            // A level that is already hidden needs no timer. For a visible one the old timer is
            // replaced, so the delay starts again.
            if (go.ActiveSelf()) {
                levelHides_[i].Kill();
                Engine::Ref<LevelMine> ref(level);
                levelHides_[i] = Engine::Tweens::DelayedCall(kLevelHideDelay, [this, ref, index] {
                    // When the delay ends the level may be gone or may have become current again,
                    // so both are checked before hiding it.
                    LevelMine* l = ref.Get();
                    if (l && index != indexMineCurrent_) l->GetGameObject().SetActive(false);
                });
                levelHides_[i].SetLink(go);
            }
        } else {
            levelHides_[i].Kill();
            go.SetActive(false);
        }
    }
}

void GameManager::NextActiveLevelMine() {
    // On the deepest level this does nothing: with four levels, index 3 stays 3.
    if (indexMineCurrent_ + 1 >= static_cast<int32_t>(parts_.levelMines.size())) return;
    ++indexMineCurrent_;
    ActiveLevelMine();
}

void GameManager::OnMine() {
    // Repeated calls during one trip are ignored, so the hide delay counts from the first one.
    // Surface clears the flag for the next trip.
    if (isOnMine_) return;
    isOnMine_ = true;
    sceneryHide_.Kill();
    sceneryHide_ = Engine::Tweens::DelayedCall(kSceneryHideDelay, [this] {
        // A surfacing in between brings the scenery back for good.
        if (isOnMine_) SetMeshRenderersEnabled(false);
    });
    sceneryHide_.SetLink(GetGameObject());
}

// Combines the weapon's strength per dig, the caller's multiplier, the saved rebirth multiplier
// and the aura's. Without an aura its factor is 1, which leaves the amount unchanged. The strength
// is credited even when no pool exists to show the popup.
void GameManager::AddStrength(double strengthMulti) {
    Character* player = PlayerCharacter();
    CharacterDig* dig = player ? player->Dig() : nullptr;
    const WeaponConfig* weapon = dig ? dig->WeaponCurrent() : nullptr;
    const double perDig =
        FactoryWeapon::GetStrengthPerDig(weapon ? std::string_view(weapon->weaponName) : "");
    const AuraConfig* aura = FactoryWeapon::GetAura(DataWeapon::AuraEquipped());
    const double amount = Formulas::StrengthPerHit(perDig, strengthMulti, DataGame::StrengthMulti().Value(),
                                                   aura ? aura->strengthMultiplier : 1.0f);
    DataGame::Instance().AddStrength(amount);
    if (PoolManager* pool = PoolManager::Instance())
        pool->SpawnPopup("PopupStrength", player ? player->Position() : Engine::Vector3::Zero(),
                         fmt::format("+{}", UtilsNumber::Format(amount)));
}

AdsPlayerBanner* GameManager::AdsBanner() const {
    return GetGameObject().GetComponent<AdsPlayerBanner>();
}

Item* GameManager::ItemCurrent() const {
    return itemCurrent_.As<Item>().Get();
}

// Null means either an index outside the list or an empty entry, so callers must check the result.
LevelMine* GameManager::CurrentLevel() const {
    if (indexMineCurrent_ < 0 || indexMineCurrent_ >= static_cast<int32_t>(parts_.levelMines.size()))
        return nullptr;
    return parts_.levelMines[static_cast<std::size_t>(indexMineCurrent_)].Get();
}

// Passing null clears the choice and hides the collect button. While the main tutorial runs, a new
// item also disables the player's character, and nothing in this method enables it again.
void GameManager::SetItemCurrent(Item* item) {
    itemCurrent_ = item;
    if (IGameplayHud* hud = Gui()) hud->ShowBtnCollect(item != nullptr);
    if (!DataTutorial::IsTutMainCompleted().Value() && item)
        if (Character* player = PlayerCharacter()) player->SetEnabled(false);
}

void GameManager::CollectItem() {
    auto& bags = DataGame::Bags();
    // A negative capacity is raised to 0 before the unsigned cast. Without that, -1 would become a
    // huge number and the bag would never count as full.
    const auto capacity = static_cast<std::size_t>(std::max(0, DataGame::BagCapacity().Value()));
    if (bags.size() < capacity) {
        if (Item* item = ItemCurrent(); item && item->Config()) {
            const ItemConfig config = *item->Config();
            DataItem::GetItem(config.itemName).Unlock();
            bags.emplace_back(config.itemName);
            PlayOnce(parts_.sfxItemCollect);
            Haptic::Vibrate(HapticType::ImpactLight);
            // The effect asks for ItemCurrent to find its start point, so it must run before the
            // item is respawned and before the reference is reset below.
            if (GameInit* init = GameInit::Instance()) init->Vfx_Item(config);
            const Engine::Vector3 at = item->GetTransform().Position();
            if (PoolManager* pool = PoolManager::Instance())
                pool->Spawn("VfxPickItem", at, Engine::Quaternion::Identity());
            // An item under a mine level goes back to that level for respawning. One placed
            // elsewhere is simply switched off.
            if (LevelMine* level = item->GetGameObject().GetComponentInParent<LevelMine>(true))
                level->RespawnItem(item->GetGameObject());
            else
                item->GetGameObject().SetActive(false);
        }
        // Compares the size after the pickup. With capacity 5, the hint appears as the fifth item
        // goes in, while a further attempt takes the full-bag branch instead.
        if (IsTutSoftBagFull() && bags.size() == capacity)
            if (Tutorial* tutorial = Tutorial::Instance())
                if (Engine::GameObject* hint = tutorial->TutSoftBagFull()) hint->SetActive(true);
    } else {
        Gui::GuiNotificationTextHelper::Push("Bag full!");
        PlayOnce(parts_.sfxBagFull);
        Haptic::Vibrate(HapticType::ImpactMedium);
    }
    // Both branches end here, so with a full bag the item stays in the world but is no longer the
    // current one.
    itemCurrent_.Reset();
    if (IGameplayHud* hud = Gui()) hud->ShowBtnCollect(false);
}

void GameManager::Surface() {
    // Clearing the flag and killing the timer come before the scenery is shown, so a pending hide
    // cannot take it away again.
    isOnMine_ = false;
    sceneryHide_.Kill();
    SetMeshRenderersEnabled(true);
    if (IGameplayHud* hud = Gui()) hud->ShowBtnCollect(false);
    if (Character* player = PlayerCharacter()) {
        if (Ketterbol::Kcc::KccMotor* motor = player->Motor())
            motor->SetPositionAndRotation({0, 0, 12}, Engine::Quaternion::Identity(), true);
        if (CharacterAutoDig* autoDig = player->AutoDig()) autoDig->CancelAndGoIdle();
    }
    // Miners are sent home before the levels are initialised again and the deeper ones hidden.
    if (AIManager::HasInstance()) AIManager::Instance()->SendMiningAIHome();
    for (const Engine::Ref<LevelMine>& level : parts_.levelMines)
        if (LevelMine* l = level.Get()) l->Init();
    // With the index back at 0, no level counts as the one just passed, so ActiveLevelMine hides
    // every deeper level without a delay.
    indexMineCurrent_ = 0;
    ActiveLevelMine();
    Tutorial* tutorial = Tutorial::Instance();
    if (!DataTutorial::IsTutMainCompleted().Value() && tutorial) tutorial->ShowTutSurface(false);
    // Counts each surfacing after the main tutorial, whether or not the bag was full. Starting
    // from 0, the count goes to 1, 2 and 3, and the third marks the hint as completed, after which
    // IsTutSoftBagFull stops this branch.
    if (IsTutSoftBagFull() && DataTutorial::CountTutBagFull().Value() <= 2) {
        if (tutorial)
            if (Engine::GameObject* hint = tutorial->TutSoftBagFull()) hint->SetActive(false);
        auto& count = DataTutorial::CountTutBagFull();
        count.SetValue(count.Value() + 1);
        if (count.Value() >= 3) DataTutorial::IsTutSoftBagFullCompleted().SetValue(true);
    }
    // This also applies after the main tutorial: anything in the bag makes the guide line point to
    // the sell shop.
    if (!DataGame::Bags().empty() && tutorial) tutorial->ShowTutSell(true);
}

bool GameManager::IsTutSoftBagFull() {
    return DataTutorial::IsTutMainCompleted().Value() && !DataTutorial::IsTutSoftBagFullCompleted().Value();
}

bool GameManager::IsTutSoftSellItem() {
    return !DataGame::Bags().empty();
}

// With no shops, or an empty entry picked, the result is the origin, which a caller cannot tell
// from a shop standing there.
Engine::Vector3 GameManager::GetRandomShop() const {
    if (parts_.shops.empty()) return Engine::Vector3::Zero();
    const int pick = Engine::Random::Range(0, static_cast<int>(parts_.shops.size()));
    Engine::Transform* shop = parts_.shops[static_cast<std::size_t>(pick)].Get();
    return shop ? shop->Position() : Engine::Vector3::Zero();
}

Engine::Vector3 GameManager::GetPosMine() const {
    LevelMine* level = CurrentLevel();
    return level ? level->GetPosBlock() : Engine::Vector3::Zero();
}

void GameManager::SetMeshRenderersEnabled(bool enabled) {
    for (const Engine::Ref<Engine::Renderer>& r : parts_.meshRenderers)
        if (Engine::Renderer* renderer = r.Get()) renderer->SetEnabled(enabled);
}

// Rebuilds the list that SetMeshRenderersEnabled switches. Without an environment object the list
// stays empty and the scenery is no longer toggled.
void GameManager::GetMeshRenderers() {
    parts_.meshRenderers.clear();
    if (Engine::GameObject* env = parts_.envObj.Get())
        for (Engine::MeshRenderer* r : env->GetComponentsInChildren<Engine::MeshRenderer>())
            parts_.meshRenderers.emplace_back(r);
}

}  // namespace Game
