/*
 * Keeps at most one pending scene load and advances it at the end of each frame until it may
 * replace the open scenes. The loading calls all go through the index overload of LoadSceneAsync,
 * which validates the request and displaces the earlier one; they differ in how much of the
 * stepping they skip before Activate does the swap.
 */
#include <Engine/Scenes/SceneManager.h>

#include <algorithm>

#include <Engine/Core/Log.h>

namespace Engine {
namespace {
std::vector<SceneEntry>& DefaultList() {
    static std::vector<SceneEntry> list;
    return list;
}
constexpr float kLoadStep = 0.3f;
constexpr float kLoadedProgress = 0.9f;
}  // namespace

// Copies the default list, so a later SetDefaultBuildList reaches only managers constructed after
// it.
SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime), list_(DefaultList()) {}

void SceneManager::SetDefaultBuildList(std::vector<SceneEntry> list) {
    DefaultList() = std::move(list);
}

int SceneManager::BuildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < list_.size(); ++i)
        if (list_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scene with build index {} is not in the build list ({} scenes)", buildIndex,
                   SceneCountInBuildSettings());
        return nullptr;
    }
    // A rejected index has already returned, so a bad request leaves the pending load running.
    // Marking the old operation done lets its waiters finish; they must check IsAbandoned to tell
    // this from a real load.
    if (pending_) {
        pending_->abandoned_ = true;
        pending_->done_ = true;
    }
    pending_ = std::make_shared<SceneLoadOperation>();
    pending_->index_ = buildIndex;
    return pending_;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{}' is not in the build list", name);
        return nullptr;
    }
    return LoadSceneAsync(index);
}

void SceneManager::LoadScene(int buildIndex) {
    // Starting at the loaded threshold makes the next EndOfFrame phase activate instead of
    // stepping.
    if (auto op = LoadSceneAsync(buildIndex)) op->progress_ = kLoadedProgress;
}

void SceneManager::LoadSceneNow(int buildIndex) {
    if (auto op = LoadSceneAsync(buildIndex)) {
        pending_.reset();
        Activate(*op);
    }
}

void SceneManager::OnPhase(RuntimePhase phase) {
    if (phase != RuntimePhase::EndOfFrame || !pending_) return;
    SceneLoadOperation& op = *pending_;
    if (op.progress_ < kLoadedProgress) {
        // Three phases give 0.3, 0.6 and 0.9, and the fourth activates; the clamp stops rounding
        // from overshooting 0.9.
        op.progress_ = std::min(kLoadedProgress, op.progress_ + kLoadStep);
        return;
    }
    if (!op.allowActivation_) return;
    // `op` is only a reference, so this copy keeps it alive if the caller dropped its handle.
    // Clearing `pending_` before activation lets a load requested by the builder become the new
    // pending one.
    auto keep = pending_;
    pending_.reset();
    Activate(op);
}

void SceneManager::Activate(SceneLoadOperation& op) {
    const SceneEntry& entry = list_[static_cast<std::size_t>(op.index_)];
    Scene* previous = &runtime_.ActiveScene();
    for (Scene* s : runtime_.LoadedScenes())
        if (!s->IsPersistentArea()) runtime_.UnloadScene(*s);
    Scene& scene = runtime_.CreateScene(entry.name, op.index_);
    runtime_.SetActiveSceneQuietly(scene);
    runtime_.BeginActivationBatch();
    try {
        if (entry.build) entry.build(scene);
    } catch (...) {
        // A throwing builder must still close the batch. The partly built scene stays active and
        // the operation reports done, so waiters are not left hanging.
        runtime_.EndActivationBatch();
        op.progress_ = 1;
        op.done_ = true;
        Log::Exception(std::current_exception(), fmt::format("building scene '{}'", entry.name));
        runtime_.activeSceneChanged.Raise(previous, &scene);
        return;
    }
    runtime_.EndActivationBatch();
    runtime_.activeSceneChanged.Raise(previous, &scene);
    op.progress_ = 1;
    op.done_ = true;
}

}  // namespace Engine
