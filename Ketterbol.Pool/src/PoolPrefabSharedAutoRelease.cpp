/*
 * Forwards a disable to the shared Release, which ignores objects it has no record of.
 */
#include <Ketterbol/Pool/PoolPrefabSharedAutoRelease.h>

#include <Ketterbol/Pool/PoolPrefabShared.h>

namespace Ketterbol::Pool {

void PoolPrefabSharedAutoRelease::OnDisable() {
    PoolPrefabShared::Release(&GetGameObject());
}

}  // namespace Ketterbol::Pool
