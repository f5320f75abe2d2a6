#pragma once
// The runtime: owns every scene, object and service, and runs the frame loop.
//
// One frame (Frame(realDelta)):
//   1. platform notices posted since the last frame (focus, pause, quit), in the order posted;
//   2. zero or more fixed steps from the accumulated scaled time: FixedUpdate callbacks, then the
//      services' FixedStep phase (physics simulation and its notices, fixed-phase tweens);
//   3. Update callbacks, then the services' Update phase (task resumption, tweens, delayed calls);
//   4. LateUpdate callbacks, then the services' LateUpdate phase;
//   5. end of frame: deferred destruction, then the services' EndOfFrame phase (scene activation).
// Start hooks are flushed before each of the phases 2 to 4 (and before each fixed step).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <Engine/Core/Object.h>
#include <Engine/Core/Scene.h>
#include <Engine/Events/Event.h>

namespace Engine {

class Component;
class GameObject;
class Transform;

class Runtime;

enum class RuntimePhase : uint8_t { FixedStep, Update, LateUpdate, EndOfFrame };

// Engine modules (tasks, tweens, physics, scenes) hook into the loop as services of the runtime.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    // Called after the components' callbacks of the phase.
    virtual void OnPhase(RuntimePhase phase) { (void)phase; }
    // Lower runs first within a phase.
    virtual int Priority() const { return 0; }
    // Development builds: what this service still holds when its runtime is torn down (handlers
    // left subscribed, tasks never finished), one line each. Nothing means it left nothing behind.
    virtual void ReportAtTeardown(std::vector<std::string>& lines) const { (void)lines; }
};

// Run-wide state of any type, held by the runtime like a service (see Runtime::Service). A state with
// a `ReportAtTeardown(std::vector<std::string>&) const` member adds its lines to the teardown report.
template <class S>
class StateService final : public RuntimeService {
public:
    void ReportAtTeardown(std::vector<std::string>& lines) const override {
        if constexpr (requires { value.ReportAtTeardown(lines); }) value.ReportAtTeardown(lines);
    }
    explicit StateService(Runtime& runtime) requires std::is_constructible_v<S, Runtime&> : value(runtime) {}
    StateService() requires(!std::is_constructible_v<S, Runtime&>) : value() {}
    S value;
};

struct TimeState {
    double time = 0;          // scaled seconds since start (the fixed time inside a fixed step)
    double unscaledTime = 0;  // unscaled seconds since start
    double realtime = 0;      // real seconds since start, as the clock reported them
    double fixedTime = 0;
    double fixedAccumulator = 0;
    float deltaTime = 0;          // scaled, capped at maximumDeltaTime; the fixed step inside a fixed step
    float unscaledDeltaTime = 0;  // the last frame's real duration
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
    int vSyncCount = 1;
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime made last and still alive. Engine calls that need one use it.
    static Runtime& Current();
    static Runtime* TryCurrent() { return s_current; }

    // ---- loop
    void Frame(double realDeltaSeconds);
    void RunFrames(int count, double realDeltaSeconds);
    TimeState& Time() { return time_; }
    const TimeState& Time() const { return time_; }

    // ---- application notices, delivered at the start of the next frame.
    // Going to the background is focus(false) then pause(true); coming back is pause(false) then focus(true).
    void PostFocus(bool focused);
    void PostPause(bool paused);
    void PostQuit();
    bool HasQuit() const { return quit_; }
    Event<bool> applicationFocus;
    Event<bool> applicationPause;
    Event<> applicationQuit;

    // ---- scenes
    Scene& CreateScene(std::string name, int buildIndex = -1);
    Scene& ActiveScene() { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    // Makes the scene active without the notice (the scene loader raises it once the scene is built).
    void SetActiveSceneQuietly(Scene& scene);
    Scene& PersistentArea() { return *persistent_; }
    // Loaded scenes in load order, then the persistent area.
    std::vector<Scene*> LoadedScenes() const;
    // Disables and destroys every object of the scene now; they are not alive afterwards.
    void UnloadScene(Scene& scene);
    // (previous, new)
    Event<Scene*, Scene*> activeSceneChanged;

    // ---- services
    // Every run-wide table and singleton lives here, so a new runtime starts as a fresh process
    // would. S is made on first use (from the runtime when it takes one) and dies with the runtime,
    // after the objects. A RuntimeService joins the frame phases; any other type is plain state.
    template <class S>
    S& Service() {
        if constexpr (!std::is_base_of_v<RuntimeService, S>) {
            return Service<StateService<S>>().value;
        } else {
            return MakeService<S>();
        }
    }
    template <class S>
    S* FindService() const {
        if constexpr (!std::is_base_of_v<RuntimeService, S>) {
            StateService<S>* holder = FindService<StateService<S>>();
            return holder ? &holder->value : nullptr;
        } else {
            for (const auto& e : services_)
                if (e.key == &ServiceKey<S>::id) return static_cast<S*>(e.service.get());
            return nullptr;
        }
    }
    // The lines the teardown report would give now (development builds log them at teardown).
    std::vector<std::string> TeardownReport() const;

    // ---- engine internals used by other engine modules
    void TakeChangedTransforms(std::vector<Ref<Transform>>& out);

    // Processes destruction requests now (the end-of-frame sweep).
    void ProcessDestroyQueue();
    // Activation batches hold Awake/OnEnable of new components until the outermost batch ends, then
    // run them by execution order and creation order.
    void BeginActivationBatch() { ++batchDepth_; }
    void EndActivationBatch();
    // Hash of every loaded scene's objects: names, active flags, poses, component counts.
    uint64_t StateHash() const;
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(Object&);
    friend void DestroyImmediate(Object&);
    friend void DontDestroyOnLoad(GameObject&);

    template <class S>
    struct ServiceKey {
        static inline const char id{};
    };
    struct ServiceEntry {
        const void* key;
        std::unique_ptr<RuntimeService> service;
    };
    struct Entry {
        Component* component;
        int order;
        uint64_t seq;
    };
    enum class Notice { FocusOn, FocusOff, PauseOn, PauseOff, Quit };

    template <class S>
    S& MakeService() {
        if (S* s = FindService<S>()) return *s;
        std::unique_ptr<S> made;
        if constexpr (std::is_constructible_v<S, Runtime&>)
            made = std::make_unique<S>(*this);
        else
            made = std::make_unique<S>();
        S& ref = *made;
        AddService(&ServiceKey<S>::id, std::move(made));
        return ref;
    }
    void AddService(const void* key, std::unique_ptr<RuntimeService> service);
    void RunServices(RuntimePhase phase);

    // object registry
    GameObject& NewObject(std::string name, Transform* parent);
    void AttachComponent(GameObject& go, std::unique_ptr<Component> component);
    void RemoveRoot(GameObject& go);
    void AddRoot(GameObject& go, Scene& scene, std::size_t index);

    // lifecycle
    void Activate(Component& c);  // Awake (once) then OnEnable if wanted
    void RefreshEnabled(Component& c);
    void SetHierarchyActive(GameObject& root);
    void CollectTree(GameObject& go, std::vector<Component*>& out);
    void RunPending(std::vector<Component*>& pending);
    void Enlist(Component& c);
    void Delist(Component& c);
    void DropPhase(Component& c, int phase);
    void MergePending();
    std::vector<Component*> EnabledInOrder() const;
    void FlushStarts();
    void RunPhase(uint8_t bit);
    void Deliver(Notice n);
    void RequestDestroy(Object& object);
    void DestroyNow(Object& object);
    void DestroyTree(GameObject& go);
    void FreeTree(GameObject& go);
    void TearDownAll();

    static inline Runtime* s_current = nullptr;
    Runtime* previous_ = nullptr;
    std::size_t liveObjectsBefore_ = 0;  // engine objects alive when this runtime was made

    TimeState time_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* persistent_ = nullptr;
    uint32_t nextSceneHandle_ = 1;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Started and enabled components that want each phase (fixed, frame, late), by (order, enable seq).
    // Changes during a pass go to pending lists and tombstones, merged before the next pass.
    std::vector<Entry> lists_[3];
    std::vector<Entry> pending_[3];
    std::size_t tombstones_[3] = {0, 0, 0};
    bool iterating_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Component*> batch_;
    int batchDepth_ = 0;
    uint64_t nextCreationSeq_ = 1;
    uint64_t nextEnableSeq_ = 1;
    std::vector<Ref<Transform>> changedTransforms_;
    std::deque<Notice> notices_;
    bool quit_ = false;
    std::vector<ServiceEntry> services_;
};

// Time of the current runtime (see TimeState for the meaning of each value).
namespace Time {
inline float DeltaTime() {
    return Runtime::Current().Time().deltaTime;
}
inline float UnscaledDeltaTime() {
    return Runtime::Current().Time().unscaledDeltaTime;
}
inline float FixedDeltaTime() {
    return Runtime::Current().Time().fixedDeltaTime;
}
inline void SetFixedDeltaTime(float s) {
    Runtime::Current().Time().fixedDeltaTime = s;
}
inline double Elapsed() {
    return Runtime::Current().Time().time;
}
inline double UnscaledElapsed() {
    return Runtime::Current().Time().unscaledTime;
}
inline double RealtimeSinceStartup() {
    return Runtime::Current().Time().realtime;
}
inline double FixedTime() {
    return Runtime::Current().Time().fixedTime;
}
inline float TimeScale() {
    return Runtime::Current().Time().timeScale;
}
void SetTimeScale(float scale);
inline uint64_t FrameCount() {
    return Runtime::Current().Time().frameCount;
}
inline bool InFixedStep() {
    return Runtime::Current().Time().inFixedStep;
}
}  // namespace Time

namespace Application {
inline int TargetFrameRate() {
    return Runtime::Current().Time().targetFrameRate;
}
inline void SetTargetFrameRate(int fps) {
    Runtime::Current().Time().targetFrameRate = fps;
}
inline int VSyncCount() {
    return Runtime::Current().Time().vSyncCount;
}
inline void SetVSyncCount(int n) {
    Runtime::Current().Time().vSyncCount = n;
}
}  // namespace Application

}  // namespace Engine
