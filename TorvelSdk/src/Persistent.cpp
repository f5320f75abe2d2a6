#include <TorvelSdk/Persistent.h>

#include <Engine/Core/GameObject.h>

namespace TorvelSdk {

namespace {
Engine::Ref<TorvelSdkLog> g_instance;
}

void DontDestroyOnLoadObject::Awake() {
    Engine::DontDestroyOnLoad(GetGameObject());
}

TorvelSdkLog* TorvelSdkLog::INSTANCE() {
    return g_instance.Get();
}

void TorvelSdkLog::Awake() {
    g_instance = this;
    Engine::DontDestroyOnLoad(GetGameObject());
}

}  // namespace TorvelSdk
