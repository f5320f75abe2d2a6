/*
 * Runs one breakable mine block from full health to its death. Init readies it for a new run,
 * TakeDamage lowers the health and refreshes the display, and Die follows once the health is used
 * up. The death of the block with index 2 also finishes the level: it updates the best level and
 * asks GameManager for the next one. The fill bar has a single tween handle, so the running
 * animation is killed before another starts.
 */
#include <Game/World/BlockMine.h>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Haptic/Haptic.h>

#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/LogHelper.h>
#include <Game/Progress/GameManager.h>
#include <Game/Progress/Tutorial.h>
#include <Game/World/LevelMine.h>
#include <Game/World/PoolManager.h>

namespace Game {

void BlockMine::Init(double hpMax, int32_t index) {
    index_ = index;
    isDie_ = false;
    Active(true);
    hpCurrent_ = hpMax_ = hpMax;
    DisplayHP(hpMax, hpMax);
    if (Engine::Transform* fill = parts_.hpFill.Get()) {
        // DisplayHP has just started a tween toward full; killing it and setting x to 1 shows a
        // full bar at once, whatever width the last run left.
        hpTween_.Kill();
        Engine::Vector3 s = fill->LocalScale();
        fill->SetLocalScale({1, s.y, s.z});
    }
}

void BlockMine::Active(bool active) {
    if (Engine::GameObject* root = parts_.root.Get()) root->SetActive(active);
    if (Engine::Collider* collider = parts_.collider.Get()) collider->SetEnabled(active);
}

void BlockMine::DisplayHP(double hpCurrent, double hpMax) {
    hpTween_.Kill();
    // A maximum of zero gives an empty bar instead of a division by zero; 30 of 120 gives 0.25,
    // used for both bar width and gradient colour.
    const double ratio = hpMax != 0 ? hpCurrent / hpMax : 0.0;
    if (Engine::Transform* fill = parts_.hpFill.Get())
        hpTween_ = Engine::Tweens::To(
                       *fill, [](Engine::Transform& t) { return t.LocalScale().x; },
                       [](Engine::Transform& t, float x) {
                           Engine::Vector3 s = t.LocalScale();
                           t.SetLocalScale({x, s.y, s.z});
                       },
                       static_cast<float>(ratio), 0.1f)
                       .SetEase(Engine::Ease::Linear);
    if (Engine::Renderer* bar = parts_.render.Get()) {
        Engine::MaterialOverrides overrides;
        bar->GetOverrides(overrides);
        overrides.SetColor("_Color", parts_.hpGradient.Evaluate(static_cast<float>(ratio)));
        bar->SetOverrides(overrides);
    }
    if (Engine::WorldText* text = parts_.hpTxt.Get())
        text->SetText(fmt::format("{}/{}", UtilsNumber::Format(hpCurrent), UtilsNumber::Format(hpMax)));
}

void BlockMine::TakeDamage(double damage, const WeaponConfig*) {
    hpCurrent_ -= damage;
    if (GameManager* manager = GameManager::Instance()) manager->AddStrength(1.0);
    DisplayHP(hpCurrent_, hpMax_);
    if (hpCurrent_ <= 0) Die();
}

LevelMine* BlockMine::Level() const {
    return GetGameObject().GetComponentInParent<LevelMine>(true);
}

void BlockMine::Die() {
    // Damage after death would reach this point again, so the flag limits the effects below to one
    // run until Init clears it.
    if (isDie_) return;
    isDie_ = true;
    Active(false);
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::ImpactMedium);
    eventDie_.Raise();
    // LevelMine numbers its blocks from 0, so the first two stop here and the third goes on to
    // finish the level.
    if (index_ != 2) return;
    if (PoolManager* pool = PoolManager::Instance())
        pool->Spawn("VfxMineBlock", GetTransform().Position(), Engine::Quaternion::Euler(-90, 0, 0));
    if (DataTutorial::IsTutMainCompleted().Value()) {
        AdsHelper::ShowInterstitial(AdsPlacement::Mine_Level_Enter);
    } else if (Tutorial* tutorial = Tutorial::Instance()) {
        tutorial->ShowTutLootItem();
    }
    if (LevelMine* level = Level()) {
        auto& best = DataGame::BestMineLevel();
        // The record only rises: with a best of 3, level 5 is stored and logged, level 3 is
        // neither.
        if (best.Value() < level->levelIndex()) {
            best.SetValue(level->levelIndex());
            LogHelper::LogBestMineLevelEnter(level->levelIndex());
        }
    }
    if (GameManager* manager = GameManager::Instance()) manager->NextActiveLevelMine();
}

void BlockMine::OnDisable() {
    hpTween_.Kill();
}

void BlockMine::OnDestroy() {
    hpTween_.Kill();
}

}  // namespace Game
