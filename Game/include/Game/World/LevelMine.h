/*
 * A level owns the lists that tie its parts together: spawn points are given at construction,
 * blocks and loot are collected later. Its index and hit points are plain stored numbers that
 * other code supplies. The lists hold references to scene objects, not the objects themselves.
 */
#pragma once
// A mine level: its loot spawn points, its loot and its blocks (gathered when it wakes).
#include <vector>

#include <Engine/Core/Component.h>
#include <Engine/Core/Object.h>
#include <Engine/Math/Vector3.h>
#include <Engine/Tween/Tween.h>

#include <Game/Config/ContentConfigs.h>

namespace Game {

class BlockMine;

class LevelMine : public Engine::Behaviour {
public:
    LevelMine() = default;
    LevelMine(std::vector<Engine::Ref<Engine::Transform>> posSpawns, Engine::Ref<Engine::GameObject> holeObj)
        : posSpawns_(std::move(posSpawns)), holeObj_(holeObj) {}

    // Rebuilds the loot and makes every block whole.
    void Init();
    Engine::GameObject* SpawnItemAt(Engine::Vector3 position);
    void RespawnItem(Engine::GameObject& item);
    Engine::Vector3 GetPosBlock() const;

    int32_t levelIndex() const { return levelIndex_; }
    // Only stores the number, as SetHp does; neither setter touches the blocks or the loot.
    void SetLevelIndex(int32_t index) { levelIndex_ = index; }
    double hp() const { return hp_; }
    void SetHp(double hp) { hp_ = hp; }
    const std::vector<Engine::Ref<Engine::Transform>>& posSpawns() const { return posSpawns_; }
    const std::vector<Engine::Ref<BlockMine>>& Blocks() const { return blocks_; }
    // This is the live list, not a copy: rebuilding the loot can invalidate iterators, so don't
    // hold them across Init().
    const std::vector<Engine::Ref<Engine::GameObject>>& Items() const { return items_; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    std::vector<Engine::Ref<Engine::Transform>> posSpawns_;
    Engine::Ref<Engine::GameObject> holeObj_;
    int32_t levelIndex_ = 0;
    double hp_ = 0;
    std::vector<ItemConfig> itemConfigs_;
    std::vector<Engine::Ref<Engine::GameObject>> items_;
    std::vector<Engine::Ref<BlockMine>> blocks_;
    Engine::Tween holeDelay_;
};

}  // namespace Game
