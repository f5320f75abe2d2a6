/*
 * Development-only check of the shared prefab pool: it prewarms the pool at start, then takes one
 * copy per press of X, placed at this object's origin.
 */
#include <Game/World/TestPooling.h>

#if KT_DEVELOPMENT
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Transform.h>
#include <Engine/Input/Devices.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>

namespace Game {

void TestPooling::Start() {
    if (!prefab_) {
        Engine::Log::Error("TestPooling: no prefab");
        return;
    }
    Ketterbol::Pool::PoolPrefabShared::Prewarm(prefab_, kPrewarm);
}

void TestPooling::Update() {
    const bool down = Engine::Keyboard::Current().IsKeyDown(Engine::Key::X);
    const bool pressed = down && !keyWasDown_;
    // Updated before the early return, so holding the key counts as one press.
    keyWasDown_ = down;
    if (!pressed || !prefab_) return;
    Engine::GameObject& copy = Ketterbol::Pool::PoolPrefabShared::Get(prefab_, &GetTransform());
    copy.GetTransform().SetLocalPosition({0, 0, 0});
    ++taken_;
}

}  // namespace Game
#endif
