#pragma once
// Destroys (or deactivates) its object a set time after each enable. Disabling cancels the wait;
// enabling starts the full delay again. For scene wiring; no code uses it.
#include <Engine/Core/GameObject.h>
#include <Engine/Events/Event.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Core/CancelToken.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Ketterbol::Core {

class GameObjectAutoDestruct : public MonoBase {
public:
    static constexpr std::string_view kShortName = "GameObjectAutoDestruct";
    static constexpr std::string_view kQualifiedName = "Ketterbol.Core.GameObjectAutoDestruct";

    // delay in seconds; ignoreTimeScale waits in real time; deactivateOnly deactivates instead of destroying.
    explicit GameObjectAutoDestruct(float delay = 0, bool ignoreTimeScale = false,
                                    bool deactivateOnly = false)
        : _delay(delay), _ignoreTimeScale(ignoreTimeScale), _deactivateOnly(deactivateOnly) {}

    float Delay() const { return _delay; }
    void SetDelay(float seconds) { _delay = seconds; }
    bool IgnoreTimeScale() const { return _ignoreTimeScale; }
    void SetIgnoreTimeScale(bool ignore) { _ignoreTimeScale = ignore; }
    bool DeactivateOnly() const { return _deactivateOnly; }
    void SetDeactivateOnly(bool deactivateOnly) { _deactivateOnly = deactivateOnly; }

    // Told right after the object was deactivated or its destruction was requested.
    Engine::Event<Engine::GameObject&> EventDestruct;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Task<> Countdown(Engine::CancellationToken token);

    float _delay;
    bool _ignoreTimeScale;
    bool _deactivateOnly;
    CancelToken _cancelToken;
};

}  // namespace Ketterbol::Core
