#pragma once
// A mine block: hit points and a bar; the block with index 2 opens the next level when it dies.
#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Render/Gradient.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Render/WorldText.h>
#include <Engine/Tween/Tween.h>

#include <Game/World/IDamageable.h>

namespace Game {

class LevelMine;

struct BlockMineParts {
    Engine::Ref<Engine::GameObject> root;    // the visible block with its solid collider
    Engine::Ref<Engine::Collider> collider;  // the trigger diggers enter, on the block's own object
    Engine::Ref<Engine::WorldText> hpTxt;
    Engine::Ref<Engine::Transform> hpFill;  // scaled along x
    Engine::Gradient hpGradient;
    Engine::Ref<Engine::Renderer> render;  // the bar that takes the gradient colour
};

class BlockMine : public Engine::Behaviour, public IDamageable {
public:
    explicit BlockMine(BlockMineParts parts = {}) : parts_(std::move(parts)) {}

    void Init(double hpMax, int32_t index);
    void Active(bool active);
    void DisplayHP(double hpCurrent, double hpMax);
    void Die();

    Engine::Transform& DamageableTransform() override { return GetTransform(); }
    Engine::Event<>& EventDie() override { return eventDie_; }
    void TakeDamage(double damage, const WeaponConfig* weaponConfig) override;

    int32_t Index() const { return index_; }
    double HpCurrent() const { return hpCurrent_; }
    double hpMax() const { return hpMax_; }
    bool IsDie() const { return isDie_; }
    const BlockMineParts& Parts() const { return parts_; }
    // The level that holds the block (none for a loose block).
    LevelMine* Level() const;

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    BlockMineParts parts_;
    int32_t index_ = 0;
    double hpCurrent_ = 0;
    double hpMax_ = 0;
    bool isDie_ = false;
    Engine::Tween hpTween_;
    Engine::Event<> eventDie_;
};

}  // namespace Game
