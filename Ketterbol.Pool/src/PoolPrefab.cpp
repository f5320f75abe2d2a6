/*
 * Keeps a stack of idle copies of one template and instantiates a new one when no usable copy is
 * left.
 */
#include <Ketterbol/Pool/PoolPrefab.h>

#include <utility>

namespace Ketterbol::Pool {
namespace {
// Destroyed, or going at the end of this frame: not to be handed out again.
bool IsGone(const Engine::Ref<Engine::GameObject>& copy) {
    const Engine::GameObject* go = copy.Get();
    return !go || go->IsDestroyRequested();
}
}  // namespace

PoolPrefab::PoolPrefab(Engine::Template prefab) : prefab_(std::move(prefab)) {
    idle_.reserve(kDefaultCapacity);
}

Engine::GameObject& PoolPrefab::Get() {
    // Copies destroyed while idle are dropped on the way: with A below a destroyed B, B is popped,
    // countAll_ falls by one and A is returned.
    while (!idle_.empty()) {
        Engine::Ref<Engine::GameObject> copy = idle_.back();
        idle_.pop_back();
        if (IsGone(copy)) {
            if (countAll_ > 0) --countAll_;
            continue;
        }
        copy->SetActive(true);
        return *copy;
    }
    Engine::GameObject& made = Engine::Instantiate(prefab_);
    ++countAll_;
    made.SetActive(true);
    return made;
}

void PoolPrefab::Release(Engine::GameObject& copy) {
    Engine::Ref<Engine::GameObject> ref(copy);
    if (IsGone(ref)) {
        // Clear zeroes the count while copies may still be out, so a late return must not take it
        // below zero.
        if (countAll_ > 0) --countAll_;
        return;
    }
    // Switched off before it joins idle_, so a Get made during the deactivation cannot pick this
    // copy.
    copy.SetActive(false);
    if (CountInactive() < kMaxSize) {
        idle_.push_back(ref);
    } else if (countAll_ > 0) {
        --countAll_;
    }
}

void PoolPrefab::Clear() {
    idle_.clear();
    countAll_ = 0;
}

}  // namespace Ketterbol::Pool
