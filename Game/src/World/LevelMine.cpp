/*
 * Fills a mine level with random loot and sets up its blocks. Awake has to collect the blocks
 * before Init can give them health, and Init can run again to replace the loot. Each item comes
 * from the configs whose mineLevel matches this level, and RespawnItem swaps a single one using
 * the same list. Enabling the level also hides the hole for a short delay.
 */
#include <Game/World/LevelMine.h>

#include <algorithm>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Platform/Random.h>
#include <Engine/Tween/Tweens.h>

#include <Game/Config/FactoryItem.h>
#include <Game/Config/Formulas.h>
#include <Game/World/BlockMine.h>
#include <Game/World/Item.h>

namespace Game {

namespace {

constexpr float kItemLocalY = -13.0f;
constexpr float kItemScaleIn = 0.3f;
constexpr float kHoleDelay = 0.5f;

}  // namespace

void LevelMine::Awake() {
    blocks_.clear();
    // The order found here becomes each block's index, which sets its health and decides which
    // block finishes the level in BlockMine::Die.
    for (BlockMine* block : GetGameObject().GetComponentsInChildren<BlockMine>()) blocks_.emplace_back(block);
}

void LevelMine::OnEnable() {
    Engine::GameObject* hole = holeObj_.Get();
    if (!hole) return;
    hole->SetActive(false);
    holeDelay_.Kill();
    // The delayed call holds a reference rather than the raw pointer, so a hole destroyed in the
    // meantime is skipped.
    Engine::Ref<Engine::GameObject> ref(hole);
    holeDelay_ = Engine::Tweens::DelayedCall(kHoleDelay, [ref] {
        if (Engine::GameObject* h = ref.Get()) h->SetActive(true);
    });
    holeDelay_.SetLink(GetGameObject());
}

void LevelMine::Init() {
    itemConfigs_.clear();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (Engine::GameObject* item = it->Get()) Engine::Destroy(*item);
    items_.clear();
    for (const ItemConfig& config : FactoryItem::ItemConfigs())
        if (config.mineLevel == levelIndex_) itemConfigs_.push_back(config);
    // Without a matching config no loot appears, but the blocks below are still set up.
    if (!itemConfigs_.empty())
        for (const Engine::Ref<Engine::Transform>& spawn : posSpawns_)
            if (Engine::Transform* at = spawn.Get())
                if (Engine::GameObject* item = SpawnItemAt(at->Position())) items_.emplace_back(item);
    for (std::size_t k = 0; k < blocks_.size(); ++k)
        if (BlockMine* block = blocks_[k].Get())
            block->Init(Formulas::BlockHp(hp_, static_cast<int32_t>(k)), static_cast<int32_t>(k));
}

Engine::GameObject* LevelMine::SpawnItemAt(Engine::Vector3 position) {
    if (itemConfigs_.empty()) return nullptr;
    const int pick = Engine::Random::Range(0, static_cast<int>(itemConfigs_.size()));
    const ItemConfig& config = itemConfigs_[static_cast<std::size_t>(pick)];
    const Engine::Template* tpl = Engine::TemplateRegistry::Find(config.prefab);
    if (!tpl) {
        Engine::Log::Error("LevelMine: no template '{}' for the item '{}'", config.prefab, config.itemName);
        return nullptr;
    }
    Engine::GameObject& copy = Engine::Instantiate(*tpl, &GetTransform());
    Engine::Transform& t = copy.GetTransform();
    t.SetPosition(position);
    // The spawn point decides only x and z; the height is replaced by a fixed one relative to the
    // level.
    Engine::Vector3 local = t.LocalPosition();
    t.SetLocalPosition({local.x, kItemLocalY, local.z});
    if (Item* item = copy.GetComponent<Item>())
        item->Init(config);
    else
        Engine::Log::Error("LevelMine: the template '{}' has no Item", config.prefab);
    // The template's own scale must be read before it is zeroed, as it is the target of the pop-in
    // tween.
    const Engine::Vector3 scale = t.LocalScale();
    t.SetLocalScale(Engine::Vector3::Zero());
    Engine::Tweens::Scale(t, scale, kItemScaleIn).SetEase(Engine::Ease::OutBack);
    return &copy;
}

void LevelMine::RespawnItem(Engine::GameObject& item) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const Engine::Ref<Engine::GameObject>& r) { return r.Get() == &item; });
    if (it == items_.end()) return;
    // The position is read before the item is destroyed. The replacement takes over the same slot
    // in items_, and since SpawnItemAt does not touch that list, the iterator stays valid. The
    // draw is random, so the new item may be of another kind, and a failed spawn leaves the slot
    // empty.
    const Engine::Vector3 at = item.GetTransform().Position();
    Engine::Destroy(item);
    *it = SpawnItemAt(at);
}

Engine::Vector3 LevelMine::GetPosBlock() const {
    for (const Engine::Ref<BlockMine>& block : blocks_)
        if (BlockMine* b = block.Get()) return b->GetTransform().Position();
    return GetTransform().Position();
}

}  // namespace Game
