#pragma once
// One pool of copies of one template: a last-in-first-out stack of idle copies and a count of the copies
// it tracks. Copies are made at the root of the active scene; taking activates a copy, handing back
// deactivates it. A copy destroyed while idle (with its scene, say) is skipped. Handing back is not
// checked for doubles here (PoolPrefabShared does that); beyond kMaxSize idle copies a handed-back copy is
// dropped: left deactivated, neither kept nor destroyed.
#include <vector>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>

namespace Ketterbol::Pool {

class PoolPrefab {
public:
    static constexpr int kDefaultCapacity = 10;
    static constexpr int kMaxSize = 10000;

    explicit PoolPrefab(Engine::Template prefab);
    PoolPrefab(const PoolPrefab&) = delete;
    PoolPrefab& operator=(const PoolPrefab&) = delete;

    const Engine::Template& Prefab() const { return prefab_; }

    // The most recently handed-back live copy, or a new one; active when it comes out.
    Engine::GameObject& Get();
    // Deactivates the copy and keeps it idle while fewer than kMaxSize are.
    void Release(Engine::GameObject& copy);
    // Forgets the idle copies (they stay in their scene, inactive) and resets the count.
    void Clear();

    // Copies made and still tracked: idle ones and those out. Dead and dropped copies leave the count.
    int CountAll() const { return countAll_; }
    int CountInactive() const { return static_cast<int>(idle_.size()); }

private:
    Engine::Template prefab_;
    std::vector<Engine::Ref<Engine::GameObject>> idle_;
    int countAll_ = 0;
};

}  // namespace Ketterbol::Pool
