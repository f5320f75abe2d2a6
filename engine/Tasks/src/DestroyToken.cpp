#include <Engine/Core/GameObject.h>
#include <Engine/Tasks/Awaitables.h>

namespace Engine {

namespace {

// Rides on the object of components that handed out a destroy token. The scheduler's watch cancels at its
// first check after a destroy request; this catches the object's teardown that no check sees in time
// (DestroyImmediate, runtime teardown), before any memory goes: at its disable (before the components'
// OnDestroy), or at its own OnDestroy when it was not enabled.
class DestroyTokenTrigger final : public Component {
protected:
    void OnDisable() override { Fire(); }
    void OnDestroy() override { Fire(); }

private:
    void Fire() {
        // Only the object's end counts: a disable, or this helper destroyed on its own, is not one.
        if (!GetGameObject().IsDestroyRequested()) return;
        if (Runtime* rt = Runtime::TryCurrent())
            Scheduler::Of(*rt).CancelWatchesOf(GetGameObject().InstanceId());
    }
};

// The last service of the late phase: a component destroyed on its own by anything that ran after the
// scheduler's own late check (a tween callback, say) still has its token cancelled before the sweep.
class DestroyWatchCheck final : public RuntimeService {
public:
    explicit DestroyWatchCheck(Runtime& runtime) : runtime_(runtime) {}
    void OnPhase(RuntimePhase phase) override {
        if (phase == RuntimePhase::LateUpdate) Scheduler::Of(runtime_).CheckWatches();
    }
    int Priority() const override { return 1 << 30; }

private:
    Runtime& runtime_;
};

CancellationToken CanceledToken() {
    CancellationSource s;
    s.Cancel();
    return s.Token();
}

}  // namespace

CancellationToken DestroyToken(Component& component) {
    GameObject& go = component.GetGameObject();
    if (component.IsDestroyRequested() || go.IsDestroyRequested()) return CanceledToken();
    Runtime& rt = Runtime::Current();
    CancellationToken token = Scheduler::Of(rt).WatchDestruction(component);
    rt.Service<DestroyWatchCheck>();
    if (!go.GetComponent<DestroyTokenTrigger>()) go.AddComponent<DestroyTokenTrigger>();
    return token;
}

}  // namespace Engine
