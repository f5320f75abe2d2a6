/*
 * Drives scene objects and their components: each Frame advances time, delivers posted notices,
 * runs fixed steps, then the update and late phases, and ends by destroying what was queued. A
 * component passes through Activate (Awake), RefreshEnabled (OnEnable) and FlushStarts (Start)
 * before Enlist puts it on the per-phase lists that RunPhase walks. Hooks may disable or destroy
 * other components, so the loops that call them keep Ref handles or nullable entries and look
 * again before calling. Runtimes can nest: Frame and the destructor make their own runtime current
 * and restore the outer one.
 */
#include <Engine/Core/Runtime.h>

#include <algorithm>
#include <cstring>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>

#include <fmt/format.h>

namespace Engine {
namespace {

const char* PhaseName(uint8_t bit) {
    switch (bit) {
        case 1:
            return "FixedUpdate";
        case 2:
            return "Update";
        default:
            return "LateUpdate";
    }
}

// RequestDestroy flags just the object it was given, so a child learns that it is going away by
// walking up its ancestors.
bool Doomed(const GameObject& go) {
    for (const Transform* t = &go.GetTransform(); t; t = t->Parent())
        if (t->GetGameObject().IsDestroyRequested()) return true;
    return false;
}

// An exception from one hook is logged and swallowed here, so the caller's loop goes on to the
// next component.
template <class F>
void Guard(F&& f, const char* hook, const Component& c) {
    try {
        f();
    } catch (...) {
        Log::Exception(std::current_exception(), fmt::format("{} of '{}'", hook, c.Name()));
    }
}

bool ByOrderThenCreation(const Ref<Component>& a, const Ref<Component>& b);

}  // namespace

// Component internals reachable from here only.
struct RuntimeAccess {
    static int Order(const Component& c) { return c.order_; }
    static uint64_t Creation(const Component& c) { return c.creationSeq_; }
};

namespace {
bool ByOrderThenCreation(const Ref<Component>& a, const Ref<Component>& b) {
    const Component* x = a.Get();
    const Component* y = b.Get();
    // Dead references sort last and count as equal to each other, which keeps the ordering valid
    // for the sort.
    if (!x || !y) return x != nullptr && y == nullptr;
    if (RuntimeAccess::Order(*x) != RuntimeAccess::Order(*y))
        return RuntimeAccess::Order(*x) < RuntimeAccess::Order(*y);
    return RuntimeAccess::Creation(*x) < RuntimeAccess::Creation(*y);
}
}  // namespace

Runtime& Runtime::Current() {
    if (!s_current) throw std::logic_error("No engine runtime exists");
    return *s_current;
}

Runtime::Runtime() {
    // The baseline is taken before this runtime makes anything, so the destructor can tell its own
    // leftovers from objects that already existed.
    liveObjectsBefore_ = Detail::g_liveObjects;
    previous_ = s_current;
    s_current = this;
    activeScene_ = &CreateScene("Untitled", -1);
    persistent_ = &CreateScene("DontDestroyOnLoad", -1);
    persistent_->persistent_ = true;
}

Runtime::~Runtime() {
    Runtime* outer = s_current;
    // Hooks and services that call Current() during teardown must reach this runtime, even when a
    // newer one is current.
    s_current = this;
    TearDownAll();
#ifdef KT_DEVELOPMENT
    // Gathered while the services still exist, since each one adds its own lines.
    std::vector<std::string> report = TeardownReport();
#endif
    // Newest first; one at a time out of the list, so a dying service may still look others up (or
    // make one, which this loop then ends too).
    while (!services_.empty()) {
        std::unique_ptr<RuntimeService> last = std::move(services_.back().service);
        services_.pop_back();
        last.reset();
    }
#ifdef KT_DEVELOPMENT
    // Counted after the services are gone, so objects they held until their end are not reported.
    if (Detail::g_liveObjects > liveObjectsBefore_)
        report.push_back(fmt::format("{} engine object(s) made during the run are still alive",
                                     Detail::g_liveObjects - liveObjectsBefore_));
    for (const std::string& line : report) Log::Warning("Runtime teardown: {}", line);
#endif
    // If this runtime was the current one, its predecessor takes over; otherwise the newer one
    // stays current.
    s_current = (outer == this) ? previous_ : outer;
    // Dying out of order (a newer runtime still alive): take this one out of the chain of previous ones.
    for (Runtime* r = s_current; r != nullptr; r = r->previous_)
        if (r->previous_ == this) r->previous_ = previous_;
}

std::vector<std::string> Runtime::TeardownReport() const {
    std::vector<std::string> lines;
    if (!objects_.empty()) lines.push_back(fmt::format("{} scene object(s) still alive", objects_.size()));
    for (const auto& e : services_) e.service->ReportAtTeardown(lines);
    return lines;
}

// ---------------------------------------------------------------- services

void Runtime::AddService(const void* key, std::unique_ptr<RuntimeService> service) {
    // Appending keeps creation order, which settles priority ties and lets the destructor end the
    // newest service first.
    services_.push_back(ServiceEntry{key, std::move(service)});
}

void Runtime::RunServices(RuntimePhase phase) {
    // Priorities are fixed per service; a stable order keeps creation order for ties.
    std::vector<RuntimeService*> order;
    // Works on a snapshot, so a service added from within OnPhase does not disturb the loop and
    // first runs in the next phase.
    order.reserve(services_.size());
    for (auto& e : services_) order.push_back(e.service.get());
    std::stable_sort(order.begin(), order.end(),
                     [](RuntimeService* a, RuntimeService* b) { return a->Priority() < b->Priority(); });
    for (RuntimeService* s : order) {
        try {
            s->OnPhase(phase);
        } catch (...) {
            Log::Exception(std::current_exception(), "engine service");
        }
    }
}

// ---------------------------------------------------------------- loop

void Runtime::Frame(double realDeltaSeconds) {
    if (quit_) return;
    Runtime* outer = s_current;
    s_current = this;

    TimeState& t = time_;
    ++t.frameCount;
    // A negative delta counts as zero, so time does not run backwards.
    const float real = static_cast<float>(std::max(0.0, realDeltaSeconds));
    t.unscaledDeltaTime = real;
    t.unscaledTime += real;
    t.realtime += realDeltaSeconds > 0 ? realDeltaSeconds : 0.0;
    // The cap applies to real time before scaling: 0.5 s real with a maximum of 0.25 and timeScale
    // 2 advances the game by 0.5 s.
    const float frameDelta = std::min(real, t.maximumDeltaTime) * t.timeScale;
    const double frameTime = t.time + frameDelta;
    t.deltaTime = frameDelta;
    t.time = frameTime;

    // Notices posted by a handler are delivered in this same loop. A quit ends it and leaves later
    // notices unread.
    while (!notices_.empty() && !quit_) {
        Notice n = notices_.front();
        notices_.pop_front();
        Deliver(n);
    }
    if (quit_) {
        s_current = outer;
        return;
    }

    t.fixedAccumulator += frameDelta;
    // Runs as many whole steps as fit and carries the rest: 0.05 s with a step of 0.02 gives two
    // steps and leaves 0.01. The tiny tolerance stops rounding from delaying a step that is due,
    // and the test for a positive step prevents an endless loop.
    while (t.fixedDeltaTime > 0 && t.fixedAccumulator + 1e-9 >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // During a fixed step the ordinary time and delta show the step's values. The frame's own
        // values are put back after the loop.
        t.time = t.fixedTime;
        t.deltaTime = t.fixedDeltaTime;
        // Starts are flushed before each phase, so a component enabled by an earlier phase gets
        // Start before its first callback in this one.
        FlushStarts();
        RunPhase(Component::kFixed);
        RunServices(RuntimePhase::FixedStep);
        t.inFixedStep = false;
    }
    t.time = frameTime;
    t.deltaTime = frameDelta;

    FlushStarts();
    RunPhase(Component::kUpdate);
    RunServices(RuntimePhase::Update);

    FlushStarts();
    RunPhase(Component::kLate);
    RunServices(RuntimePhase::LateUpdate);

    ProcessDestroyQueue();
    RunServices(RuntimePhase::EndOfFrame);
    // The second pass takes what the end-of-frame services asked to destroy, so it does not linger
    // into the next frame.
    ProcessDestroyQueue();
    s_current = outer;
}

void Runtime::RunFrames(int count, double realDeltaSeconds) {
    for (int i = 0; i < count && !quit_; ++i) Frame(realDeltaSeconds);
}

void Runtime::PostFocus(bool focused) {
    // Posting just queues; delivery waits for the start of the next Frame.
    notices_.push_back(focused ? Notice::FocusOn : Notice::FocusOff);
}
void Runtime::PostPause(bool paused) {
    notices_.push_back(paused ? Notice::PauseOn : Notice::PauseOff);
}
void Runtime::PostQuit() {
    notices_.push_back(Notice::Quit);
}

std::vector<Component*> Runtime::EnabledInOrder() const {
    std::vector<Component*> out;
    for (const auto& go : objects_)
        for (const auto& c : go->components_)
            if (c->enabledState_) out.push_back(c.get());
    // The same order as the phase lists: execution order, then who was enabled first.
    std::sort(out.begin(), out.end(), [](const Component* a, const Component* b) {
        return a->order_ != b->order_ ? a->order_ < b->order_ : a->enableSeq_ < b->enableSeq_;
    });
    return out;
}

void Runtime::Deliver(Notice n) {
    std::vector<Component*> raw = EnabledInOrder();
    // A handler may destroy or disable components later in the list, so they are held as Refs and
    // checked again before each call.
    std::vector<Ref<Component>> targets(raw.begin(), raw.end());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->enabledState_) continue;
        switch (n) {
            case Notice::FocusOn:
            case Notice::FocusOff:
                Guard([&] { c->OnApplicationFocus(n == Notice::FocusOn); }, "OnApplicationFocus", *c);
                break;
            case Notice::PauseOn:
            case Notice::PauseOff:
                Guard([&] { c->OnApplicationPause(n == Notice::PauseOn); }, "OnApplicationPause", *c);
                break;
            case Notice::Quit:
                Guard([&] { c->OnApplicationQuit(); }, "OnApplicationQuit", *c);
                break;
        }
    }
    try {
        switch (n) {
            case Notice::FocusOn:
                applicationFocus.Raise(true);
                break;
            case Notice::FocusOff:
                applicationFocus.Raise(false);
                break;
            case Notice::PauseOn:
                applicationPause.Raise(true);
                break;
            case Notice::PauseOff:
                applicationPause.Raise(false);
                break;
            case Notice::Quit:
                applicationQuit.Raise();
                break;
        }
    } catch (...) {
        Log::Exception(std::current_exception(), "application notice");
    }
    // Teardown comes after the components and listeners have heard the quit. Setting quit_ then
    // makes further Frame calls return at once.
    if (n == Notice::Quit) {
        TearDownAll();
        quit_ = true;
    }
}

// Walks one phase list in place. While iterating_ is set MergePending does nothing, so the list
// keeps its size and positions: a component removed midway leaves a null that is skipped, and one
// enlisted midway waits in pending_ until the walk is over.
void Runtime::RunPhase(uint8_t bit) {
    MergePending();
    const int phase = bit == Component::kFixed ? 0 : bit == Component::kUpdate ? 1 : 2;
    std::vector<Entry>& list = lists_[phase];
    iterating_ = true;
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].component;
        if (!c) continue;
        try {
            if (bit == Component::kFixed)
                c->FixedUpdate();
            else if (bit == Component::kUpdate)
                c->Update();
            else
                c->LateUpdate();
        } catch (...) {
            // The component may have been destroyed by its own callback; name it only while listed.
            Component* still = list[i].component;
            Log::Exception(std::current_exception(),
                           still ? fmt::format("{} of '{}'", PhaseName(bit), still->Name()) : PhaseName(bit));
        }
    }
    iterating_ = false;
    MergePending();
}

void Runtime::FlushStarts() {
    // Start may enable further components, so the queue is swapped out and the loop repeats until
    // no new ones arrive.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>> queue;
        queue.swap(startQueue_);
        std::stable_sort(queue.begin(), queue.end(), ByOrderThenCreation);
        for (auto& ref : queue) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared before the checks below, so a component skipped now can be queued again by
            // its next enable.
            c->startQueued_ = false;
            // Disabled again before its first frame: it waits for the next enable.
            if (c->started_ || !c->enabledState_) continue;
            // Pending destruction: no first frame at all.
            if (c->destroyRequested_ || Doomed(*c->gameObject_)) continue;
            // Set before the call, so that switching off and on inside Start does not queue a
            // second Start.
            c->started_ = true;
            Guard([&] { c->Start(); }, "Start", *c);
            // If Start disabled and enabled its own component, RefreshEnabled has already enlisted
            // it. Requiring all three indices to be -1 prevents a double entry.
            if (ref && c->enabledState_ && c->listIndex_[1] == -1 && c->listIndex_[0] == -1 &&
                c->listIndex_[2] == -1)
                Enlist(*c);
        }
    }
}

// ---------------------------------------------------------------- enabled list

void Runtime::Enlist(Component& c) {
    // listIndex_ encodes where the entry is: -1 for not listed, 0 and up for a position in lists_,
    // and -2 or below for a position in pending_. Pending position 3 is stored as -5, and
    // DropPhase gets it back as -2 - (-5) = 3.
    for (int p = 0; p < 3; ++p) {
        if (!(c.phaseMask_ & (1 << p))) continue;
        c.listIndex_[p] = -2 - static_cast<int32_t>(pending_[p].size());
        pending_[p].push_back(Entry{&c, c.order_, c.enableSeq_});
    }
}

// Blanks the entry instead of erasing it, so the other components' stored positions stay right,
// even in the middle of RunPhase. Calling it for an unlisted component has no effect.
void Runtime::DropPhase(Component& c, int p) {
    int32_t& index = c.listIndex_[p];
    if (index >= 0) {
        lists_[p][static_cast<std::size_t>(index)].component = nullptr;
        ++tombstones_[p];
    } else if (index <= -2) {
        pending_[p][static_cast<std::size_t>(-2 - index)].component = nullptr;
    }
    index = -1;
}

void Runtime::Delist(Component& c) {
    for (int p = 0; p < 3; ++p) DropPhase(c, p);
}

void Runtime::MergePending() {
    // Removing or moving entries now would break the index RunPhase is counting with; it calls
    // again once its walk is done.
    if (iterating_) return;
    auto byOrderThenSeq = [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    };
    for (int p = 0; p < 3; ++p) {
        std::vector<Entry>& list = lists_[p];
        if (tombstones_[p] == 0 && pending_[p].empty()) continue;
        if (tombstones_[p] > 0) {
            std::erase_if(list, [](const Entry& e) { return e.component == nullptr; });
            tombstones_[p] = 0;
        }
        if (!pending_[p].empty()) {
            std::vector<Entry> pending;
            pending.swap(pending_[p]);
            // Entries dropped while still pending are not counted as tombstones, so they are
            // filtered here.
            std::erase_if(pending, [](const Entry& e) { return e.component == nullptr; });
            std::sort(pending.begin(), pending.end(), byOrderThenSeq);
            std::vector<Entry> merged;
            merged.reserve(list.size() + pending.size());
            // Both ranges are already sorted by the same rule, so a single merge keeps the order
            // without sorting the whole list again.
            std::merge(list.begin(), list.end(), pending.begin(), pending.end(), std::back_inserter(merged),
                       byOrderThenSeq);
            list.swap(merged);
        }
        // Positions have shifted, so each component is told its new one; DropPhase relies on it.
        // The nulls are gone by now, which makes the dereference valid.
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i].component->listIndex_[p] = static_cast<int32_t>(i);
    }
}

// ---------------------------------------------------------------- lifecycle

void Runtime::Activate(Component& c) {
    // Awake runs once in a component's life. The flag is set first so that a nested activation
    // from inside Awake does not repeat it.
    if (!c.awoken_) {
        c.awoken_ = true;
        Guard([&] { c.Awake(); }, "Awake", c);
    }
    RefreshEnabled(c);
}

// Compares the state a component should have with the one it was last told about and calls a hook
// just on a change, so repeated calls do no harm. State and lists are updated before the hook
// runs, which lets the hook change the state again.
void Runtime::RefreshEnabled(Component& c) {
    if (c.IsPinned()) return;
    const GameObject& go = *c.gameObject_;
    const bool want =
        c.enabled_ && c.awoken_ && go.activeInHierarchy_ && !go.beingDestroyed_ && !c.destroyHookRan_;
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        // A fresh number at each enable puts a re-enabled component behind its peers of equal
        // order.
        c.enableSeq_ = nextEnableSeq_++;
        // A component that has not started yet goes through the start queue instead, and
        // FlushStarts enlists it after Start. startQueued_ keeps quick off and on toggles from
        // queuing it twice.
        if (c.started_) Enlist(c);
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(&c);
        }
        Guard([&] { c.OnEnable(); }, "OnEnable", c);
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        Delist(c);
        Guard([&] { c.OnDisable(); }, "OnDisable", c);
    }
}

void Runtime::CollectTree(GameObject& go, std::vector<Component*>& out) {
    for (auto& c : go.components_) out.push_back(c.get());
    for (Transform* child : go.transform_->children_) CollectTree(child->GetGameObject(), out);
}

void Runtime::RunPending(std::vector<Component*>& pending) {
    // One Awake may destroy or deactivate components further along, hence the Refs and the
    // repeated state check in the loop.
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    std::stable_sort(refs.begin(), refs.end(), ByOrderThenCreation);
    for (auto& ref : refs) {
        Component* c = ref.Get();
        if (!c || !c->gameObject_->activeInHierarchy_ || c->gameObject_->beingDestroyed_) continue;
        Activate(*c);
    }
}

void Runtime::EndActivationBatch() {
    if (batchDepth_ <= 0) return;
    // Batches nest, and just the outermost end runs the collected components: going from depth 2
    // to 1 returns here. They are then woken together in execution order, not in the order they
    // were attached.
    if (--batchDepth_ > 0) return;
    std::vector<Component*> pending;
    pending.swap(batch_);
    RunPending(pending);
}

void Runtime::SetHierarchyActive(GameObject& root) {
    const Transform* parent = root.transform_->parent_;
    const bool parentActive = parent ? parent->GetGameObject().activeInHierarchy_ : true;
    // Expects activeSelf_ to hold the new value already. When an inactive parent hides the change,
    // nothing happens.
    const bool now = parentActive && root.activeSelf_;
    if (now == root.activeInHierarchy_) return;

    // Flip the flags of the affected subtree first, so hooks see the final state.
    std::vector<GameObject*> changed;
    auto walk = [&](auto&& self, GameObject& go, bool active) -> void {
        const bool next = active && go.activeSelf_;
        // Stops at a branch whose effective state stays the same, such as a child that is switched
        // off itself, and leaves its descendants alone.
        if (next == go.activeInHierarchy_) return;
        go.activeInHierarchy_ = next;
        changed.push_back(&go);
        for (Transform* child : go.transform_->children_) self(self, child->GetGameObject(), next);
    };
    walk(walk, root, parentActive);

    std::vector<Component*> comps;
    for (GameObject* go : changed)
        for (auto& c : go->components_)
            if (!c->IsPinned()) comps.push_back(c.get());
    if (now) {
        // Inside a batch, waking waits for EndActivationBatch, whereas deactivation below takes
        // effect at once.
        if (batchDepth_ > 0) {
            batch_.insert(batch_.end(), comps.begin(), comps.end());
        } else {
            RunPending(comps);
        }
    } else {
        std::vector<Ref<Component>> refs(comps.begin(), comps.end());
        for (auto& ref : refs)
            if (Component* c = ref.Get()) RefreshEnabled(*c);
    }
}

void Runtime::AttachComponent(GameObject& go, std::unique_ptr<Component> component) {
    // The reference is taken before ownership moves into the object, and it stays valid because
    // the component itself does not move.
    Component& c = *component;
    c.gameObject_ = &go;
    c.creationSeq_ = nextCreationSeq_++;
    c.order_ = c.ExecutionOrder();
    go.components_.push_back(std::move(component));
    // On an inactive object nothing wakes yet; SetHierarchyActive activates the component when the
    // object comes on.
    if (go.beingDestroyed_ || !go.activeInHierarchy_) return;
    if (batchDepth_ > 0)
        batch_.push_back(&c);
    else
        Activate(c);
}

// ---------------------------------------------------------------- objects and scenes

GameObject& Runtime::NewObject(std::string name, Transform* parent) {
    // A child joins its parent's scene, and a new root joins the active scene.
    Scene* scene = parent ? parent->GetGameObject().scene_ : activeScene_;
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name), scene));
    GameObject& go = *owned;
    go.ownerIndex_ = objects_.size();
    objects_.push_back(std::move(owned));

    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = &go;
    transform->creationSeq_ = nextCreationSeq_++;
    // The transform is put in directly, ahead of other components and already marked awake, so it
    // does not go through Activate.
    transform->awoken_ = true;
    go.transform_ = transform.get();
    go.components_.push_back(std::move(transform));

    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        go.activeInHierarchy_ = parent->GetGameObject().activeInHierarchy_;
    } else {
        AddRoot(go, *scene, scene->roots_.size());
    }
    return go;
}

void Scene::Compact() const {
    // Holes must go before Renumber, which dereferences each entry.
    std::erase(roots_, nullptr);
    holes_ = 0;
    Renumber(0);
}

void Scene::Renumber(std::size_t from) const {
    for (std::size_t i = from; i < roots_.size(); ++i) roots_[i]->rootIndex_ = i;
}

void Runtime::AddRoot(GameObject& go, Scene& scene, std::size_t index) {
    if (index >= scene.RootCount()) {
        go.rootIndex_ = scene.roots_.size();
        scene.roots_.push_back(&go);
        return;
    }
    // The index counts live roots, so holes are squeezed out first. With [A, null, B] and index 1,
    // compacting gives [A, B], inserting gives [A, new, B], and the entries from 1 on are
    // renumbered.
    scene.Compact();
    scene.roots_.insert(scene.roots_.begin() + static_cast<std::ptrdiff_t>(index), &go);
    scene.Renumber(index);
}

void Runtime::RemoveRoot(GameObject& go) {
    const Scene& scene = *go.scene_;
    auto& roots = scene.roots_;
    const std::size_t i = go.rootIndex_;
    // An object that is not at its recorded position is not a root here, so the call does nothing.
    if (i >= roots.size() || roots[i] != &go) return;
    // Leaves a hole instead of shifting the rest, which keeps the other roots' rootIndex_ valid.
    // Holes at the end are trimmed right away.
    roots[i] = nullptr;
    ++scene.holes_;
    while (!roots.empty() && !roots.back()) {
        roots.pop_back();
        --scene.holes_;
    }
    // Compacting waits until there are more than 16 holes and they fill over half the list: 21
    // holes in 40 entries trigger it, 20 do not.
    if (scene.holes_ > 16 && scene.holes_ * 2 > roots.size()) scene.Compact();
}

Scene& Runtime::CreateScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = std::move(name);
    scene->buildIndex_ = buildIndex;
    scene->handle_ = nextSceneHandle_++;
    // The scene lives on the heap, so this reference survives growth of scenes_.
    Scene& ref = *scene;
    scenes_.push_back(std::move(scene));
    return ref;
}

void Runtime::SetActiveScene(Scene& scene) {
    if (&scene == activeScene_ || scene.persistent_ || !scene.loaded_) return;
    Scene* previous = activeScene_;
    activeScene_ = &scene;
    activeSceneChanged.Raise(previous, &scene);
}

// Switches the active scene like SetActiveScene, but without raising activeSceneChanged.
void Runtime::SetActiveSceneQuietly(Scene& scene) {
    if (!scene.persistent_ && scene.loaded_) activeScene_ = &scene;
}

std::vector<Scene*> Runtime::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_ && !s->persistent_) out.push_back(s.get());
    // The persistent scene comes last, which also fixes its place in StateHash.
    out.push_back(persistent_);
    return out;
}

void Runtime::UnloadScene(Scene& scene) {
    if (scene.persistent_) return;
    // DestroyTree edits roots_, so the loop runs over a copy. The scene entry itself stays in
    // scenes_ and is just marked as not loaded.
    std::vector<Ref<GameObject>> roots(scene.roots_.begin(), scene.roots_.end());
    for (auto& r : roots)
        if (GameObject* go = r.Get()) DestroyTree(*go);
    scene.loaded_ = false;
}

void Runtime::TakeChangedTransforms(std::vector<Ref<Transform>>& out) {
    for (auto& r : changedTransforms_) {
        if (Transform* t = r.Get()) {
            t->reported_ = false;
            (void)t->LocalToWorldMatrix();  // leaves it clean, so its next change reports again
            out.push_back(r);
        }
    }
    changedTransforms_.clear();
}

// ---------------------------------------------------------------- destruction

void Runtime::RequestDestroy(Object& object) {
    // Flags and queues the object; hooks and freeing wait for ProcessDestroyQueue. The flag also
    // turns away repeated requests.
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        if (go->destroyRequested_ || go->beingDestroyed_) return;
        go->destroyRequested_ = true;
    } else if (auto* c = dynamic_cast<Component*>(&object)) {
        if (c->IsPinned()) {
            Log::Error("A transform cannot be destroyed on its own; destroy its object instead ('{}')",
                       c->Name());
            return;
        }
        if (c->destroyRequested_) return;
        c->destroyRequested_ = true;
    }
    destroyQueue_.emplace_back(&object);
}

void Runtime::ProcessDestroyQueue() {
    // OnDestroy hooks may request more destruction, which the next pass handles. The limit keeps
    // hooks that always queue more from hanging the frame; what is left waits for the next call.
    for (int pass = 0; pass < 64 && !destroyQueue_.empty(); ++pass) {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& r : queue)
            if (Object* o = r.Get()) DestroyNow(*o);
    }
}

void Runtime::DestroyNow(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyTree(*go);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || c->IsPinned()) return;
    GameObject& go = *c->gameObject_;
    if (go.beingDestroyed_) return;  // goes with its object
    // Either hook may end up destroying this component, so the Ref is tested before it is touched
    // again.
    Ref<Component> ref(c);
    c->destroyRequested_ = true;
    if (c->enabledState_) {
        c->enabledState_ = false;
        Delist(*c);
        Guard([&] { c->OnDisable(); }, "OnDisable", *c);
    }
    if (ref && c->awoken_ && !c->destroyHookRan_) {
        // Marks the hook as done before calling it, so OnDestroy cannot run twice. RefreshEnabled
        // also refuses to enable a component with this flag.
        c->destroyHookRan_ = true;
        Guard([&] { c->OnDestroy(); }, "OnDestroy", *c);
    }
    if (!ref) return;
    auto& comps = go.components_;
    // Searches just now because the hooks may have added or removed components. Erasing the entry
    // frees the component.
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

void Runtime::DestroyTree(GameObject& root) {
    if (root.beingDestroyed_) return;
    std::vector<GameObject*> tree;
    auto collect = [&](auto&& self, GameObject& go) -> void {
        tree.push_back(&go);
        for (Transform* child : go.transform_->children_) self(self, child->GetGameObject());
    };
    collect(collect, root);
    // The whole tree is flagged before the first hook runs. From then on its components cannot be
    // enabled, and a nested destroy of any part of it returns early.
    for (GameObject* go : tree) {
        go->beingDestroyed_ = true;
        go->destroyRequested_ = true;
    }
    std::vector<Ref<Component>> comps;
    for (GameObject* go : tree)
        for (auto& c : go->components_)
            if (!c->IsPinned()) comps.emplace_back(c.get());
    // OnDisable runs through the whole tree before the first OnDestroy, so no component is
    // destroyed while a collected one has yet to be disabled.
    for (auto& r : comps) {
        Component* c = r.Get();
        if (c && c->enabledState_) {
            c->enabledState_ = false;
            Delist(*c);
            Guard([&] { c->OnDisable(); }, "OnDisable", *c);
        }
    }
    for (auto& r : comps) {
        Component* c = r.Get();
        if (c && c->awoken_ && !c->destroyHookRan_) {
            c->destroyHookRan_ = true;
            Guard([&] { c->OnDestroy(); }, "OnDestroy", *c);
        }
    }
    // Detaches the tree from its parent or scene first, so nothing outside it still points to the
    // memory freed next.
    if (root.transform_->parent_) {
        auto& siblings = root.transform_->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), root.transform_), siblings.end());
        root.transform_->parent_ = nullptr;
    } else {
        RemoveRoot(root);
    }
    FreeTree(root);
}

void Runtime::FreeTree(GameObject& go) {
    // Children first; objects created under a dying parent during its hooks go with it.
    std::vector<Transform*> children = go.transform_->children_;
    for (Transform* child : children) FreeTree(child->GetGameObject());
    // Components created during the hooks may still be listed, and RunPhase would follow their
    // pointers after they are freed.
    for (auto& c : go.components_) Delist(*c);
    std::size_t index = go.ownerIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    // Fills the gap with the last object instead of shifting the list. Freeing index 2 of 10 moves
    // object 9 to 2 and corrects its ownerIndex_.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->ownerIndex_ = index;
    }
    objects_.pop_back();
    // Freed last, so destructors run when objects_ is already consistent.
    owned.reset();
}

void Runtime::TearDownAll() {
    // Scenes first, then the persistent area; hooks may create objects, so repeat a few times.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) {
        for (auto& s : scenes_) {
            if (s->persistent_) continue;
            std::vector<Ref<GameObject>> roots(s->roots_.begin(), s->roots_.end());
            for (auto& r : roots)
                if (GameObject* go = r.Get()) DestroyTree(*go);
        }
        std::vector<Ref<GameObject>> roots(persistent_->roots_.begin(), persistent_->roots_.end());
        for (auto& r : roots)
            if (GameObject* go = r.Get()) DestroyTree(*go);
    }
    // Whatever is left after eight passes is freed without further hooks. The last object may be a
    // child, so it is unlinked from its parent first.
    while (!objects_.empty()) {
        GameObject& go = *objects_.back();
        if (go.transform_->parent_) {
            auto& siblings = go.transform_->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), go.transform_), siblings.end());
            go.transform_->parent_ = nullptr;
        } else {
            RemoveRoot(go);
        }
        FreeTree(go);
    }
    // Drops queued references and raw pointers to components that are now gone.
    destroyQueue_.clear();
    startQueue_.clear();
    batch_.clear();
    for (int p = 0; p < 3; ++p) {
        lists_[p].clear();
        pending_[p].clear();
        tombstones_[p] = 0;
    }
}

// ---------------------------------------------------------------- hash

namespace {
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            // FNV-1a order: xor the byte in, then multiply. Unsigned overflow wraps, as the hash
            // needs.
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void Value(const T& v) {
        // Hashes the raw bytes, so it suits types without padding, and the result depends on the
        // machine's byte order.
        Bytes(&v, sizeof v);
    }
};

void HashTree(Fnv& f, const GameObject& go) {
    f.Bytes(go.Name().data(), go.Name().size());
    f.Value(go.ActiveSelf());
    f.Value(go.Layer());
    const Transform& t = go.GetTransform();
    const Vector3 p = t.LocalPosition();
    const Quaternion q = t.LocalRotation();
    const Vector3 s = t.LocalScale();
    const float values[] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z};
    f.Bytes(values, sizeof values);
    // Just the number of components enters the hash, not their contents.
    f.Value(static_cast<uint64_t>(go.Components().size()));
    for (const Transform* child : t.Children()) HashTree(f, child->GetGameObject());
}
}  // namespace

// Folds scene names and object trees into one number, so the order of scenes, roots and children
// affects it. Time and component fields do not.
uint64_t Runtime::StateHash() const {
    Fnv f;
    for (Scene* scene : LoadedScenes()) {
        f.Bytes(scene->Name().data(), scene->Name().size());
        for (const GameObject* root : scene->RootGameObjects()) HashTree(f, *root);
    }
    return f.h;
}

void Time::SetTimeScale(float scale) {
    // Written as a negated test so that NaN is refused along with negative values.
    if (!(scale >= 0)) {
        Log::Error("Time scale must be zero or positive (got {})", scale);
        return;
    }
    Runtime::Current().Time().timeScale = scale;
}

}  // namespace Engine
