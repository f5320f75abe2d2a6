#pragma once
// The build list and scene loading.
//
// A single-mode load moves in steps across frames (progress 0, 0.3, 0.6, 0.9) and then, once activation
// is allowed, activates at the end of a frame: (a) every object of the open scenes except the persistent
// area is disabled and destroyed; (b) the new scene becomes the active scene; (c) its builder runs and its
// objects wake and enable in execution order; (d) the active-scene-changed notice is raised with the
// previous and the new scene; (e) the operation is done; (f) the new objects start before their first
// frame callbacks. A later load request abandons a pending one (it reports done and abandoned).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <Engine/Core/Runtime.h>
#include <Engine/Core/Scene.h>
#include <Engine/Tasks/Awaitables.h>

namespace Engine {

struct SceneEntry {
    std::string name;
    // Creates the scene's objects; they land in the scene being loaded.
    std::function<void(Scene&)> build;
};

// Awaitable from a task: `co_await Await(op, onProgress, token)`.
class SceneLoadOperation final : public AsyncOperation {
public:
    float Progress() const override { return progress_; }
    bool IsDone() const override { return done_; }
    bool IsAbandoned() const { return abandoned_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    int BuildIndex() const { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool abandoned_ = false;
    bool allowActivation_ = true;
};

class SceneManager : public RuntimeService {
public:
    explicit SceneManager(Runtime& runtime);
    static SceneManager& Current() { return Runtime::Current().Service<SceneManager>(); }

    // The build list every new runtime starts with (index = position).
    static void SetDefaultBuildList(std::vector<SceneEntry> list);
    void SetBuildList(std::vector<SceneEntry> list) { list_ = std::move(list); }
    int SceneCountInBuildSettings() const { return static_cast<int>(list_.size()); }
    // The build index of a scene name, or -1.
    int BuildIndexOf(std::string_view name) const;

    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
    // Loads at the end of this frame (activation allowed, no loading steps).
    void LoadScene(int buildIndex);
    // Loads now; for start-up before the first frame and for tests.
    void LoadSceneNow(int buildIndex);

    Scene& ActiveScene() { return runtime_.ActiveScene(); }

    void OnPhase(RuntimePhase phase) override;
    int Priority() const override { return 100; }

private:
    void Activate(SceneLoadOperation& op);

    Runtime& runtime_;
    std::vector<SceneEntry> list_;
    std::shared_ptr<SceneLoadOperation> pending_;
};

}  // namespace Engine
