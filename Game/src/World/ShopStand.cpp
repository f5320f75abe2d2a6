#include <Game/World/ShopStand.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Tween/Tweens.h>

namespace Game {

void ShopStandPurchase::Start() {
    if (Engine::Image* ring = imgConfirmProgress_.Get()) ring->SetFillAmount(0);
}

Engine::Tween& ShopStandPurchase::Fill() {
    if (tween_.IsActive()) return tween_;
    Engine::Image* ring = imgConfirmProgress_.Get();
    if (!ring) return tween_;
    // Scaled time, so the fill freezes while the game is paused; kept at its ends so it can run back.
    tween_ = Engine::Tweens::To(
                 *ring, [](Engine::Image& image) { return image.FillAmount(); },
                 [](Engine::Image& image, float v) { image.SetFillAmount(v); }, 1.0f, confirmDuration_)
                 .From(0.0f)
                 .SetEase(Engine::Ease::Linear)
                 .SetAutoKill(false)
                 .OnComplete([this] { eventConfirm.Raise(); });
    tween_.Pause();
    return tween_;
}

void ShopStandPurchase::TriggerEntered(Character&) {
    Fill().PlayForward();
}

void ShopStandPurchase::TriggerExited(Character&) {
    Fill().PlayBackwards();
}

void ShopStandPurchase::SetEnabled(bool enabled) {
    GetGameObject().SetActive(enabled);
}

void ShopStandPurchase::OnDestroy() {
    tween_.Kill();
}

void ShopStand::Awake() {
    purchase_ = GetGameObject().GetComponentInChildren<ShopStandPurchase>(true);
    if (ShopStandPurchase* purchase = purchase_.Get())
        purchase->eventConfirm.Add<&ShopStand::OnConfirm>(this);
}

void ShopStand::OnDestroy() {
    if (ShopStandPurchase* purchase = purchase_.Get())
        purchase->eventConfirm.Remove<&ShopStand::OnConfirm>(this);
}

void ShopStand::OnConfirm() {
    // What a completed confirmation buys is not decided yet; the stand only takes note.
    ++confirmations_;
}

}  // namespace Game
