/*
 * Keeps game objects alive across scene loads and publishes the TorvelSdkLog that woke last
 * through the current runtime, so INSTANCE has nothing to return until an Awake has run.
 */
#include <TorvelSdk/Persistent.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Runtime.h>

namespace TorvelSdk {

namespace {
struct LogObjectSingleton {
    Engine::Ref<TorvelSdkLog> instance;
};
Engine::Ref<TorvelSdkLog>& Instance() {
    return Engine::Runtime::Current().Service<LogObjectSingleton>().instance;
}
}  // namespace

void DontDestroyOnLoadObject::Awake() {
    Engine::DontDestroyOnLoad(GetGameObject());
}

TorvelSdkLog* TorvelSdkLog::INSTANCE() {
    return Instance().Get();
}

void TorvelSdkLog::Awake() {
    Instance() = this;
    Engine::DontDestroyOnLoad(GetGameObject());
}

}  // namespace TorvelSdk
