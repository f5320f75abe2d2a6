#pragma once
// Calls the IPoolPrefab hooks of a pooled object: its own components first (always, so the hand-back from
// a disable hook, when the object is already inactive, still reaches them), then its children depth-first
// in sibling order, a child counting when its own active flag and those of its ancestors below the object
// are set. Components are listed in the engine's order and collected into one shared buffer; a hook may
// take or hand back other pooled objects (a nested call works above the outer call's entries).
#include <Engine/Core/GameObject.h>

namespace Ketterbol::Pool {

namespace PoolCallbackHelper {
void InvokeOnGet(Engine::GameObject& gameObject);
void InvokeOnRelease(Engine::GameObject& gameObject);
}  // namespace PoolCallbackHelper

}  // namespace Ketterbol::Pool
