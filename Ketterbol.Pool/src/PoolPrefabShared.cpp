/*
 * Keeps one pool per template name and remembers which pool each object came from, so that Release
 * needs only the object. Get takes a copy, records it under its instance id and then runs the get
 * hooks; Release drops the record, runs the release hooks and gives the copy back. Prewarm works
 * on the pool directly and leaves no records. The state belongs to the current engine runtime.
 */
#include <Ketterbol/Pool/PoolPrefabShared.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Ketterbol/Core/ArgumentNullError.h>
#include <Ketterbol/Pool/PoolCallbackHelper.h>

namespace Ketterbol::Pool::PoolPrefabShared {
namespace {

using InstanceMap = std::unordered_map<uint64_t, PoolPrefab*>;

struct State {
    // Keyed by name: templates with equal names share the pool built from the first of them. Pools
    // are not erased one by one, so the raw pointers in poolByInstance stay valid as long as this
    // State.
    std::map<std::string, std::unique_ptr<PoolPrefab>, std::less<>> poolByPrefab;
    InstanceMap poolByInstance;
    // Nodes of forgotten records, reused so that taking and handing back allocate nothing once warm.
    std::vector<InstanceMap::node_type> spareNodes;
};

State& Statics() {
    return Engine::Runtime::Current().Service<State>();
}

const Engine::Template& Checked(const Engine::Template* prefab) {
    if (!prefab) throw Core::ArgumentNullError("prefab");
    return *prefab;
}

void Record(State& s, uint64_t id, PoolPrefab* pool) {
    if (s.spareNodes.empty()) {
        s.poolByInstance.insert_or_assign(id, pool);
        return;
    }
    InstanceMap::node_type node = std::move(s.spareNodes.back());
    s.spareNodes.pop_back();
    node.key() = id;
    node.mapped() = pool;
    auto result = s.poolByInstance.insert(std::move(node));
    // The id already has a record: insert hands the node back, so the record is repointed and the
    // node returns to the spares.
    if (!result.inserted) {
        result.position->second = pool;
        s.spareNodes.push_back(std::move(result.node));
    }
}

}  // namespace

PoolPrefab& GetOrCreatePool(const Engine::Template* prefab) {
    const Engine::Template& tpl = Checked(prefab);
    State& s = Statics();
    auto it = s.poolByPrefab.find(tpl.name);
    if (it == s.poolByPrefab.end())
        it = s.poolByPrefab.emplace(tpl.name, std::make_unique<PoolPrefab>(tpl)).first;
    return *it->second;
}

PoolPrefab* GetPool(const Engine::Template* prefab) {
    const Engine::Template& tpl = Checked(prefab);
    State& s = Statics();
    auto it = s.poolByPrefab.find(tpl.name);
    return it == s.poolByPrefab.end() ? nullptr : it->second.get();
}

Engine::GameObject& Get(const Engine::Template* prefab) {
    PoolPrefab& pool = GetOrCreatePool(prefab);
    Engine::GameObject& copy = pool.Get();
    Record(Statics(), copy.InstanceId(), &pool);
    PoolCallbackHelper::InvokeOnGet(copy);
    return copy;
}

Engine::GameObject& Get(const Engine::Template* prefab, Engine::Transform* parent) {
    Engine::GameObject& copy = Get(prefab);
    copy.GetTransform().SetParent(parent, true);
    return copy;
}

// The get hooks run inside the innermost Get, so OnGet sees neither the new parent nor the new
// position.
Engine::GameObject& Get(const Engine::Template* prefab, const Engine::Vector3& position,
                        const Engine::Quaternion& rotation, Engine::Transform* parent) {
    Engine::GameObject& copy = Get(prefab, parent);
    copy.GetTransform().SetPositionAndRotation(position, rotation);
    return copy;
}

void Release(Engine::GameObject* instance) {
    if (!instance) throw Core::ArgumentNullError("instance");
    State& s = Statics();
    auto it = s.poolByInstance.find(instance->InstanceId());
    if (it == s.poolByInstance.end()) return;
    PoolPrefab* pool = it->second;
    // Must come before the hooks and the deactivation: either may lead to another Release of the
    // same object, for example through PoolPrefabSharedAutoRelease, and that call then finds no
    // record and returns.
    s.spareNodes.push_back(s.poolByInstance.extract(it));
    PoolCallbackHelper::InvokeOnRelease(*instance);
    pool->Release(*instance);
}

void Prewarm(const Engine::Template* prefab, int count) {
    PoolPrefab& pool = GetOrCreatePool(prefab);
    if (count <= 0) return;
    // All copies are held until the last is taken; handed back one by one, the same copy would
    // come out again each time.
    std::vector<Engine::Ref<Engine::GameObject>> taken;
    taken.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Engine::GameObject& copy = pool.Get();
        taken.emplace_back(copy);
        PoolCallbackHelper::InvokeOnGet(copy);
    }
    // Reverse order puts the first copy on top of the idle stack: A, B, C go back as C, B, A, and
    // the next Get returns A.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        if (Engine::GameObject* copy = it->Get()) {
            PoolCallbackHelper::InvokeOnRelease(*copy);
            pool.Release(*copy);
        }
    }
}

void ClearPool(const Engine::Template* prefab) {
    // Looks the pool up without creating one. Copies that are out keep their records, so they can
    // still come back to it.
    if (PoolPrefab* pool = GetPool(prefab)) pool->Clear();
}

std::size_t OutCount() {
    return Statics().poolByInstance.size();
}

}  // namespace Ketterbol::Pool::PoolPrefabShared
