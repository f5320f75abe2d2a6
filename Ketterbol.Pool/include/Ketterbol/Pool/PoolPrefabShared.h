#pragma once
// The shared pools: take a copy of a template and hand it back by the copy alone.
//
// Pools are known by template name and live for the runtime (a new runtime starts with none). Copies out
// are recorded by Object::InstanceId, so a dead copy never matches a later object. Handing back a copy
// that is not recorded (never taken here, or already handed back) is ignored; the record is forgotten
// before the hooks run, so a second hand-back started meanwhile (the auto-release component during the
// deactivation) is ignored too. A null template or copy raises ArgumentNullError ("prefab", "instance").
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Template.h>
#include <Engine/Math/Quaternion.h>
#include <Engine/Math/Vector3.h>
#include <Ketterbol/Pool/PoolPrefab.h>

namespace Ketterbol::Pool {

namespace PoolPrefabShared {

// A copy from the template's pool, active, its hooks told.
Engine::GameObject& Get(const Engine::Template* prefab);
// Get, then moved under `parent` (null: the scene root), keeping its world position.
Engine::GameObject& Get(const Engine::Template* prefab, Engine::Transform* parent);
// Get, then moved under `parent` keeping its world placement, then placed at the world pose.
Engine::GameObject& Get(const Engine::Template* prefab, const Engine::Vector3& position,
                        const Engine::Quaternion& rotation, Engine::Transform* parent);
// Component T of a copy, or null; a copy without T is handed straight back so that it does not leak.
template <class T>
T* Get(const Engine::Template* prefab);

void Release(Engine::GameObject* instance);
// Makes sure the pool holds at least `count` idle copies. It goes through the pool directly: `count`
// copies are taken (new ones made as needed), their OnGet and then OnRelease hooks run, and they are
// handed back in reverse order, so the idle order from before is kept. Nothing is recorded as out.
void Prewarm(const Engine::Template* prefab, int count);

PoolPrefab& GetOrCreatePool(const Engine::Template* prefab);
// Null until a copy of the template was taken or prewarmed.
PoolPrefab* GetPool(const Engine::Template* prefab);
// Forgets the pool's idle copies (not destroyed) and resets its count; the pool stays.
void ClearPool(const Engine::Template* prefab);

// Copies recorded as out (all pools).
std::size_t OutCount();

}  // namespace PoolPrefabShared

template <class T>
T* PoolPrefabShared::Get(const Engine::Template* prefab) {
    Engine::GameObject& copy = Get(prefab);
    if (T* component = copy.GetComponent<T>()) return component;
    Release(&copy);
    return nullptr;
}

}  // namespace Ketterbol::Pool
