#pragma once
// Small components for scene wiring: objects that survive scene loads.
#include <Engine/Core/Component.h>

namespace TorvelSdk {

// Marks its object to survive scene loads when it wakes.
class DontDestroyOnLoadObject : public Engine::Behaviour {
protected:
    void Awake() override;
};

// Registers itself as the instance and survives scene loads; nothing reads it.
class TorvelSdkLog : public Engine::Behaviour {
public:
    static TorvelSdkLog* INSTANCE();

protected:
    void Awake() override;
};

}  // namespace TorvelSdk
