#pragma once
// Hands its own object back to the shared pools when it is disabled, its object's deactivation included.
#include <Engine/Core/Component.h>

namespace Ketterbol::Pool {

class PoolPrefabSharedAutoRelease : public Engine::Behaviour {
protected:
    void OnDisable() override;
};

}  // namespace Ketterbol::Pool
