/*
 * Runs the rebirth page, where the player rebirths by having enough strength or by watching enough
 * rewarded ads. SetUI works out the requirement and both multipliers for the current level and
 * stores them; Tick, BtnRebirth_OnClick and RebirthSuccess rely on those stored values, so SetUI
 * must run first and again after a level change. With the page open, both routes end in
 * RebirthSuccess, which applies the rebirth, refreshes and closes the page, and schedules the
 * camera zoom and effect.
 */
#include <Game/Screens/RebirthView.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/Audio/AudioManager.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Haptic/Haptic.h>
#include <fmt/format.h>

#include <Game/Characters/Character.h>
#include <Game/Characters/Player.h>
#include <Game/Config/UtilsNumber.h>
#include <Game/Data/DataGame.h>
#include <Game/Data/DataTutorial.h>
#include <Game/Glue/AdsHelper.h>
#include <Game/Glue/AdsPlacement.h>
#include <Game/Progress/Rebirth.h>
#include <Game/Progress/Tutorial.h>
#include <Game/Screens/CurrencyBar.h>
#include <Game/Screens/HudButtons.h>
#include <Game/World/PoolManager.h>

namespace Game {

namespace {

void SetText(const Engine::Ref<Engine::Text>& t, std::string text) {
    if (Engine::Text* label = t.Get()) label->SetText(std::move(text));
}

}  // namespace

void RebirthView::Start() {
    MonoBase::Start();
    if (Engine::Button* b = parts_.rebirthBtn.Get()) b->onClick.Add(this, [this] { BtnRebirth_OnClick(); });
    if (Engine::Button* b = parts_.skipBtn.Get()) b->onClick.Add(this, [this] { BtnSkip_OnClick(); });
    SetUI();
}

void RebirthView::OnDestroy() {
    MonoBase::OnDestroy();
    if (Engine::Button* b = parts_.rebirthBtn.Get()) b->onClick.Remove(this);
    if (Engine::Button* b = parts_.skipBtn.Get()) b->onClick.Remove(this);
}

void RebirthView::SetUI() {
    const int32_t level = DataGame::RebirthLevel().Value();
    SetText(parts_.titleTxt, fmt::format("Rebirth {}", level));
    // Stored for Tick and the rebirth button, which compare against this value without working it
    // out again.
    strengthRequire_ = Rebirth::RequiredStrength(level);
    strengthMulti_ = Rebirth::NextStrengthMulti(level, strengthMultiBase);
    coinMulti_ = Rebirth::NextCoinMulti(level, coinMultiBase);
    SetText(parts_.strengthMultiTxt, fmt::format("x{}", UtilsNumber::FormatFloat(strengthMulti_)));
    SetText(parts_.coinMultiTxt, fmt::format("x{}", UtilsNumber::FormatFloat(coinMulti_)));
    if (Engine::Image* fill = parts_.fillImg.Get())
        fill->SetFillAmount(static_cast<float>(DataGame::Strength().Value() / strengthRequire_));
    // A skip costs one ad more than the current level: at level 1 with none watched this reads
    // "Skip (0/2)".
    SetText(parts_.skipTxt, fmt::format("Skip ({}/{})", DataGame::CountAdsRebirth().Value(), level + 1));

    if (!DataTutorial::IsTutRebirthCompleted().Value()) {
        // The HUD button's hint has done its job once this page is open.
        if (Tutorial* tutorial = Tutorial::Instance()) tutorial->ShowTutButtonRebirth(false);
        Engine::Ref<RebirthView> self(this);
        Engine::Tweens::DelayedCall(kDelay, [self] {
            RebirthView* view = self.Get();
            if (!view) return;
            // Level and strength are read after the delay, since a rebirth may have happened
            // meanwhile. The highlight is for levels up to 1 only.
            const int32_t now = DataGame::RebirthLevel().Value();
            if (DataGame::Strength().Value() < Rebirth::RequiredStrength(now) || now > 1) return;
            Engine::GameObject* frame = view->parts_.tutObj.Get();
            Engine::Button* button = view->parts_.rebirthBtn.Get();
            if (!frame || !button) return;
            frame->SetActive(true);
            // Moves the button into the tutorial frame while keeping its place on screen, then
            // puts it ahead of the frame's other children.
            button->GetTransform().SetParent(&frame->GetTransform(), true);
            button->GetTransform().SetAsFirstSibling();
        }).SetLink(GetGameObject());
    }
}

void RebirthView::Tick() {
    SetText(parts_.strengthProgress,
            RebirthProgress::ProgressText(DataGame::Strength().Value(), strengthRequire_));
}

void RebirthView::BtnRebirth_OnClick() {
    if (DataGame::Strength().Value() >= strengthRequire_)
        RebirthSuccess();
    else
        AdsHelper::PushToast("Not enough Strength!");
}

void RebirthView::BtnSkip_OnClick() {
    const int32_t level = DataGame::RebirthLevel().Value();
    // The ad can outlast the page, so the callback holds a Ref and the watched ad is counted
    // whether or not the page is still there.
    Engine::Ref<RebirthView> self(this);
    AdsHelper::ShowRewarded(
        [self](bool success) {
            if (!success) return;
            Ketterbol::Core::KtValue<int32_t>& count = DataGame::CountAdsRebirth();
            count.SetValue(count.Value() + 1);
            RebirthView* view = self.Get();
            // The level is read afresh here. At level 1 the first ad makes the count 1, short of
            // 2; the second reaches 2 and triggers the rebirth.
            if (count.Value() >= DataGame::RebirthLevel().Value() + 1) {
                // Reset before the rebirth, so the SetUI call inside RebirthSuccess already shows
                // the cleared count.
                count.SetValue(0);
                // Without the page, the multipliers use the default bases of the Rebirth
                // functions, not the view's strengthMultiBase and coinMultiBase.
                if (view)
                    view->RebirthSuccess();
                else  // the page went while the ad played: the rebirth still counts
                    Rebirth::Apply(Rebirth::NextStrengthMulti(DataGame::RebirthLevel().Value()),
                                   Rebirth::NextCoinMulti(DataGame::RebirthLevel().Value()));
            }
            // Needed after an ad that does not complete the count, to update the skip text.
            if (view) view->SetUI();
        },
        RebirthSkipText(level));
}

void RebirthView::RebirthSuccess() {
    // Applies the multipliers the page was showing, so it has to come before SetUI replaces them.
    Rebirth::Apply(strengthMulti_, coinMulti_);
    Ketterbol::Haptic::Haptic::Vibrate(Ketterbol::Haptic::HapticType::Success);
    if (parts_.sfxSuccess) Ketterbol::Audio::AudioManager::Play(parts_.sfxSuccess);
    SetUI();
    if (auto* page = GetGameObject().GetComponent<Ketterbol::Gui::GuiNavPage>()) page->Close();
    // Outlives the page, which is closing.
    Engine::Tweens::DelayedCall(kDelay, [] {
        // Everything is looked up when the delay ends, as nothing from the page can be relied on
        // by then. The zoom does not depend on the player, but the effect needs both a pool and a
        // character.
        if (CameraZoom* zoom = CameraZoom::SafeInstance()) zoom->RequestZoom();
        Player* player = Player::Instance();
        Character* c = player ? player->Character() : nullptr;
        if (PoolManager* pool = PoolManager::Instance(); pool && c)
            pool->Spawn("VfxRebirth", c->Position(), Engine::Quaternion::Euler(-90, 0, 0));
    });
}

}  // namespace Game
