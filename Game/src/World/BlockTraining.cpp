/*
 * Gives strength for each hit on a training block that has no health and cannot die. Start fills
 * the labels and saves the model's rest scale, which PunchModel needs for its shrink and return.
 */
#include <Game/World/BlockTraining.h>

#include <fmt/format.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Transform.h>
#include <Engine/Tween/Tweens.h>

#include <Game/Progress/GameManager.h>

namespace Game {

void BlockTraining::Start() {
    if (Engine::GameObject* model = model_.Get()) modelScale_ = model->GetTransform().LocalScale();
    if (Engine::WorldText* t = rebirthTxt_.Get()) t->SetText(std::to_string(levelRebirth));
    if (Engine::WorldText* t = strengthTxt_.Get())
        t->SetText(fmt::format("x{} Strength", mulltipherStrength));
}

// The damage passed in is ignored: a weak and a strong hit both add mulltipherStrength.
void BlockTraining::TakeDamage(double, const WeaponConfig*) {
    PunchModel();
    if (GameManager* manager = GameManager::Instance())
        manager->AddStrength(static_cast<double>(mulltipherStrength));
}

void BlockTraining::PunchModel() {
    hitScaleTween_.Kill();
    Engine::GameObject* model = model_.Get();
    if (!model) return;
    Engine::Transform& t = model->GetTransform();
    // A killed punch can leave the model half shrunk, so it goes back to the rest scale before the
    // new 0.2 second punch starts.
    t.SetLocalScale(modelScale_);
    hitScaleTween_ = Engine::Tweens::NewSequence();
    hitScaleTween_.Append(Engine::Tweens::Scale(t, modelScale_ * 0.5f, 0.1f).SetEase(Engine::Ease::OutQuad));
    hitScaleTween_.Append(Engine::Tweens::Scale(t, modelScale_, 0.1f).SetEase(Engine::Ease::OutQuad));
}

void BlockTraining::OnDisable() {
    hitScaleTween_.Kill();
}

void BlockTraining::OnDestroy() {
    hitScaleTween_.Kill();
}

}  // namespace Game
