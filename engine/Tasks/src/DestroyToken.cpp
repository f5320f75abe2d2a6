#include <Engine/Core/GameObject.h>
#include <Engine/Tasks/Awaitables.h>

namespace Engine {

namespace {

// Rides on the object of components that handed out a destroy token. It fires while the object is being
// torn down, before any memory goes: at its disable when the object is dying (so before the components'
// OnDestroy), or at its own OnDestroy when it was not enabled then. A component destroyed on its own is
// caught by the scheduler's watch.
class DestroyTokenTrigger final : public Component {
protected:
    void OnDisable() override {
        if (GetGameObject().IsDestroyRequested()) Fire();
    }
    void OnDestroy() override { Fire(); }

private:
    void Fire() {
        if (Runtime* rt = Runtime::TryCurrent()) Scheduler::Of(*rt).CancelWatchesOf(GetGameObject().InstanceId());
    }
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
    CancellationToken token = Scheduler::Current().WatchDestruction(component);
    if (!go.GetComponent<DestroyTokenTrigger>()) go.AddComponent<DestroyTokenTrigger>();
    return token;
}

}  // namespace Engine
