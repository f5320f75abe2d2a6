/*
 * A digging target reached through IDamageable, so a digger can hit it without knowing its
 * concrete type. It keeps a multiplier, a rebirth level and its model and labels, but no hit
 * points. The hit animation's sequence and the model scale live in the object, so they last from
 * one hit to the next.
 */
#pragma once
// An unbreakable training block on the surface: every hit adds strength times its multiplier, from its
// rebirth level on.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Render/WorldText.h>
#include <Engine/Tween/Tween.h>

#include <Game/World/IDamageable.h>

namespace Game {

class BlockTraining : public Engine::Behaviour, public IDamageable {
public:
    // Leaves the model and both labels unset, with multiplier 1 and rebirth level 1.
    BlockTraining() = default;
    BlockTraining(float multiplier, int32_t rebirthLevel, Engine::Ref<Engine::GameObject> model,
                  Engine::Ref<Engine::WorldText> rebirthTxt, Engine::Ref<Engine::WorldText> strengthTxt)
        : mulltipherStrength(multiplier),
          levelRebirth(rebirthLevel),
          model_(model),
          rebirthTxt_(rebirthTxt),
          strengthTxt_(strengthTxt) {}

    float mulltipherStrength = 1.0f;
    int32_t levelRebirth = 1;

    void PunchModel();

    Engine::Transform& DamageableTransform() override { return GetTransform(); }
    // Present because IDamageable demands it; the reference points into this block and must not be
    // used after the block is gone.
    Engine::Event<>& EventDie() override { return eventDie_; }
    void TakeDamage(double damage, const WeaponConfig* weaponConfig) override;

    Engine::GameObject* Model() const { return model_.Get(); }

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::GameObject> model_;
    Engine::Ref<Engine::WorldText> rebirthTxt_;
    Engine::Ref<Engine::WorldText> strengthTxt_;
    Engine::Sequence hitScaleTween_;
    Engine::Vector3 modelScale_ = Engine::Vector3::One();
    Engine::Event<> eventDie_;
};

}  // namespace Game
