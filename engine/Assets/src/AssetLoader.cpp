/*
 * Completes asynchronous asset operations on a later frame and remembers which operation made
 * which object. An operation is queued on the current runtime's loader service with a due frame;
 * the update phase takes out the due ones and runs Execute, which ends in success or failure. An
 * instantiated object is recorded under its instance id, which is how ReleaseInstance gets from a
 * bare object back to the operation behind it. Releasing that operation destroys the object and
 * drops the record.
 */
#include <algorithm>
#include <map>
#include <vector>

#include <Engine/Assets/Addressables.h>
#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>

namespace Engine {

namespace {

// Shared by every runtime and read when an operation is queued, so a change does not move the
// operations already waiting.
int g_completionFrames = 1;

// Completes the due operations of one runtime, ahead of the task scheduler in the update phase.
class AssetLoader final : public RuntimeService {
public:
    explicit AssetLoader(Runtime& runtime) : runtime_(runtime) {}

    int Priority() const override { return -200; }

    void Add(std::shared_ptr<Detail::AssetOperation> op) {
        // With the default of 1, an operation queued in frame 10 is due in frame 11. Even one
        // queued before frame 10's update phase waits, because its due frame is still ahead.
        op->dueFrame = runtime_.Time().frameCount + static_cast<uint64_t>(g_completionFrames);
        pending_.push_back(std::move(op));
    }

    void OnPhase(RuntimePhase phase) override {
        if (phase != RuntimePhase::Update || pending_.empty()) return;
        const uint64_t frame = runtime_.Time().frameCount;
        // Take the due ones first: an operation may start others while it runs.
        std::vector<std::shared_ptr<Detail::AssetOperation>> due;
        // Waiting operations move to the front and due ones to the back, both in queue order. In
        // frame 11, due frames 11, 12, 11 become 12 | 11, 11.
        auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                           [frame](const auto& op) { return op->dueFrame > frame; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
        // The moved-from slots now hold null pointers. They must go before anything is run, since
        // Run can lead to Add, which may reallocate the vector and invalidate split.
        pending_.erase(split, pending_.end());
        for (auto& op : due) Run(*op);
    }

    void TrackInstance(GameObject& go, std::shared_ptr<Detail::AssetOperation> op) {
        // Objects destroyed without ReleaseInstance leave their entry behind. This sweep lets go
        // of those operations, but only when the next instance is tracked.
        std::erase_if(instances_, [](const auto& e) { return !e.second.instance; });
        instances_[go.InstanceId()] = Tracked{Ref<GameObject>(go), std::move(op)};
    }

    // The operation that made this object, or null; forgets it.
    std::shared_ptr<Detail::AssetOperation> TakeInstance(const GameObject& go) {
        auto it = instances_.find(go.InstanceId());
        if (it == instances_.end()) return nullptr;
        auto op = std::move(it->second.op);
        instances_.erase(it);
        return op;
    }

private:
    struct Tracked {
        Ref<GameObject> instance;
        std::shared_ptr<Detail::AssetOperation> op;  // the caller may have dropped every handle
    };

    // Failures stay inside this call, so one bad operation does not keep the rest of the due list
    // from running. An operation released while it waited is failed without Execute, so nothing is
    // built for it.
    static void Run(Detail::AssetOperation& op) {
        if (op.Released()) {
            op.Fail("The operation was released before it completed.");
            return;
        }
        try {
            op.Execute();
        } catch (...) {
            Log::Exception(std::current_exception(), "asset loader");
            // An Execute that threw after reaching a result keeps that result.
            if (!op.IsDone()) op.Fail("The operation threw while completing.");
        }
    }

    Runtime& runtime_;
    std::vector<std::shared_ptr<Detail::AssetOperation>> pending_;
    std::map<uint64_t, Tracked> instances_;
};

// Builds one object from the template registered under the reference's key, and owns that object
// until released. Both loader and self have to be set before the operation runs, because Execute
// uses them to record the instance.
class InstantiateOperation final : public Detail::TypedOperation<GameObject> {
public:
    InstantiateOperation(AssetReference reference, Transform* parent, bool worldSpace)
        : reference_(std::move(reference)),
          parent_(parent),
          hasParent_(parent != nullptr),
          worldSpace_(worldSpace) {}

    // Set once scheduled: the loader that tracks the instance.
    AssetLoader* loader = nullptr;
    // Weak, because a shared pointer to itself would keep the operation alive for good.
    std::weak_ptr<InstantiateOperation> self;

    void Execute() override {
        const Template* tpl = TemplateRegistry::Find(reference_.key);
        if (!tpl) {
            Fail(fmt::format("No template is registered under the asset reference '{}'.", reference_.key));
            Log::Error("Addressables.InstantiateAsync: {}", Error());
            return;
        }
        Transform* parent = parent_.Get();
        // A null parent_ alone could mean that no parent was asked for or that it has since been
        // destroyed; hasParent_ tells the two apart, so an orphaned request fails instead of
        // landing at the scene root.
        if (hasParent_ && !parent) {
            Fail(fmt::format("The parent of '{}' was destroyed before the instance was made.",
                             reference_.key));
            Log::Warning("Addressables.InstantiateAsync: {}", Error());
            return;
        }
        GameObject* made = nullptr;
        try {
            made = worldSpace_ ? &InstantiateInWorldSpace(*tpl, parent) : &Instantiate(*tpl, parent);
        } catch (const std::exception& e) {
            // Exceptions not derived from std::exception pass through to Run, which logs them and
            // fails the operation.
            Fail(fmt::format("Building '{}' failed: {}", reference_.key, e.what()));
            Log::Error("Addressables.InstantiateAsync: {}", Error());
            return;
        }
        result = Ref<GameObject>(made);
        // Recorded before Succeed, so ReleaseInstance can already find the object once the
        // operation reports success.
        loader->TrackInstance(*made, self.lock());
        Succeed();
    }

    void Release() override {
        // The object may already have been destroyed elsewhere; then only the operation itself is
        // released. When the call comes from ReleaseInstance, the record is already gone and
        // TakeInstance finds nothing.
        if (GameObject* go = result.Get()) {
            loader->TakeInstance(*go);
            Destroy(*go);
        }
        result.Reset();
        TypedOperation<GameObject>::Release();
    }

private:
    // The builder's root pose is taken as a world pose, applied before anything wakes.
    static GameObject& InstantiateInWorldSpace(const Template& tpl, Transform* parent) {
        // Wraps the template's builder and writes the root's local pose back as its world pose.
        // Under an unrotated, unscaled parent at x = 10, a root built at x = 2 ends at world x = 2
        // instead of 12.
        Template world{tpl.name, [&tpl](GameObject& root) {
                           if (tpl.build) tpl.build(root);
                           Transform& t = root.GetTransform();
                           t.SetPositionAndRotation(t.LocalPosition(), t.LocalRotation());
                       }};
        return Instantiate(world, parent);
    }

    AssetReference reference_;
    Ref<Transform> parent_;
    bool hasParent_;
    bool worldSpace_;
};

class UnloadOperation final : public Detail::AssetOperation {
public:
    void Execute() override {
        Resources::DropUnused();
        Succeed();
    }
};

AssetLoader& Loader() {
    return Runtime::Current().Service<AssetLoader>();
}

}  // namespace

void Detail::Schedule(std::shared_ptr<AssetOperation> operation) {
    Loader().Add(std::move(operation));
}

void Detail::FailLoad(AssetOperation& operation, const std::string& key) {
    operation.Fail(fmt::format("The asset '{}' could not be loaded.", key));
    Log::Error("Addressables.LoadAssetAsync: {}", operation.Error());
}

AsyncOperationHandle<GameObject> Addressables::InstantiateAsync(const AssetReference& reference,
                                                                Transform* parent,
                                                                bool instantiateInWorldSpace) {
    AssetLoader& loader = Loader();
    auto op = std::make_shared<InstantiateOperation>(reference, parent, instantiateInWorldSpace);
    op->loader = &loader;
    op->self = op;
    loader.Add(op);
    return AsyncOperationHandle<GameObject>(std::move(op));
}

// Gives false when there is no runtime or loader, and for an object the loader does not track. A
// second call for the same object is also false, since the first one removed its record.
bool Addressables::ReleaseInstance(GameObject& instance) {
    Runtime* rt = Runtime::TryCurrent();
    AssetLoader* loader = rt ? rt->FindService<AssetLoader>() : nullptr;
    if (!loader) return false;
    // This local share keeps the operation alive through Release, as the loader has just given up
    // its own.
    std::shared_ptr<Detail::AssetOperation> op = loader->TakeInstance(instance);
    if (!op) return false;
    op->Release();
    return true;
}

void Addressables::ReleaseOperation(Detail::AssetOperation* operation) {
    if (!operation || operation->Released()) {
        Log::Warning("Addressables.Release: the handle is not valid (never set, or already released)");
        return;
    }
    operation->Release();
}

void Addressables::SetCompletionFrames(int frames) {
    // Zero and negative values count as 1.
    g_completionFrames = std::max(frames, 1);
}

int Addressables::CompletionFrames() {
    return g_completionFrames;
}

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto op = std::make_shared<UnloadOperation>();
    Detail::Schedule(op);
    return op;
}

}  // namespace Engine
