/*
 * Checks that asynchronous instance and asset requests finish only when frames run, and that
 * releasing them frees what they made. The fixture registers a small template whose component
 * counts Awake calls and points resource loading at a temporary directory. A typical test issues a
 * request, looks at the pending handle, steps the runtime with Frame and then inspects the
 * outcome. The template registry, completion delay, resource root and cache are reached through
 * static calls and outlive a fixture, so its destructor puts them back for the next test.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <Engine/Assets/Addressables.h>
#include <Engine/Core/Core.h>
#include <Engine/Tasks/Task.h>

#include "../Platform/TempDir.h"

namespace fs = std::filesystem;
using namespace Engine;

namespace {

// Counts Awake calls through a pointer, so a test can tell whether the template was really built:
// a request that failed or was cancelled must leave the count unchanged.
struct Woken : Behaviour {
    int* count;
    explicit Woken(int* c) : count(c) {}
    void Awake() override { ++*count; }
};

// Runs one action in its next Update.
struct Starter : Behaviour {
    std::function<void()> action;
    void Update() override {
        // The member is emptied before the call runs, so the action happens once although Update
        // comes every frame, and an action may set a new one without it being wiped afterwards.
        if (action) std::exchange(action, nullptr)();
    }
};

struct PageHolder {
    AssetReference page;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PageHolder, page)
};

// The default of 1 differs from the 4 written to the file, so reading 4 back proves that the file
// was used.
struct Tuning {
    int level = 1;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Tuning, level)
};

class AddressablesTest : public ::testing::Test {
protected:
    AddressablesTest() {
        // The builder captures this to reach woken_, so it must not stay registered after the
        // fixture is gone; the destructor removes it.
        TemplateRegistry::Register("Crate", [this](GameObject& root) {
            root.AddComponent<Woken>(&woken_);
            // The offset makes local and world placement tell apart: under a parent at x = 10 the
            // crate ends at 11 or at 1.
            root.GetTransform().SetLocalPosition({1, 0, 0});
            GameObject::Create("Lid", &root.GetTransform());
        });
        Resources::SetRoot(dir_.Path());
    }
    ~AddressablesTest() override {
        TemplateRegistry::Remove("Crate");
        // Most tests count on a request finishing after a single Frame, so a longer delay must not
        // leak out of the test that set it.
        Addressables::SetCompletionFrames(1);
        Resources::ClearCache();
        Resources::SetRoot({});
    }

    TestSupport::TempDir dir_;
    Runtime rt_;
    int woken_ = 0;
    const AssetReference crate_{"Crate"};
};

TEST_F(AddressablesTest, AnInstanceIsMadeOnALaterFrameNeverInTheCall) {
    GameObject& holder = GameObject::Create("Holder");
    auto handle = Addressables::InstantiateAsync(crate_, &holder.GetTransform());
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::None);
    EXPECT_EQ(handle.PercentComplete(), 0.0f);
    EXPECT_EQ(woken_, 0);
    EXPECT_EQ(holder.GetTransform().ChildCount(), 0u);

    rt_.Frame(0.02);
    ASSERT_TRUE(handle.IsDone());
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(handle.PercentComplete(), 1.0f);
    ASSERT_TRUE(handle.Result());
    EXPECT_EQ(woken_, 1);
    EXPECT_EQ(handle.Result()->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(handle.Result()->Name(), "Crate");
}

TEST_F(AddressablesTest, CompletionWaitsTheConfiguredFramesCountedFromTheCallingFrame) {
    struct Case {
        int frames;
        bool callInsideAFrame;
    };
    // With frames = 1 and a call inside a frame, the count starts at 0, the request is made in
    // frame 1 and completion is due in frame 2. A call between frames counts from the frame
    // already finished, so 3 frames from count 2 end at 5.
    for (Case c : {Case{1, true}, Case{3, false}, Case{3, true}}) {
        SCOPED_TRACE(c.frames);
        Addressables::SetCompletionFrames(c.frames);
        // Declared outside the lambda, which fills it by reference in the first frame. Until then
        // it is an empty handle, and the loop below relies on such a handle reporting that it is
        // not done.
        AsyncOperationHandle<GameObject> handle;
        GameObject& caller = GameObject::Create("Caller");
        auto& starter = caller.AddComponent<Starter>();
        if (c.callInsideAFrame)
            starter.action = [&] { handle = Addressables::InstantiateAsync(crate_); };
        else
            handle = Addressables::InstantiateAsync(crate_);
        // The caller's frame is one later when the request is made from Update. The limit of ten
        // frames keeps an operation that never completes from hanging the test.
        const uint64_t start = rt_.Time().frameCount + (c.callInsideAFrame ? 1 : 0);
        while (!handle.IsDone() && rt_.Time().frameCount < start + 10) rt_.Frame(0.02);
        EXPECT_EQ(rt_.Time().frameCount, start + static_cast<uint64_t>(c.frames));
        Destroy(caller);
    }
}

// The handle is passed by value so that the coroutine keeps its own copy while suspended. The two
// pointers must stay valid until it resumes.
Task<> AwaitInstance(AsyncOperationHandle<GameObject> handle, uint64_t* resumedAt, Ref<GameObject>* got) {
    co_await Await(handle);
    *resumedAt = Time::FrameCount();
    *got = handle.Result();
}

TEST_F(AddressablesTest, AnAwaitingTaskResumesInTheFrameItCompletes) {
    uint64_t resumedAt = 0;
    Ref<GameObject> got;
    AwaitInstance(Addressables::InstantiateAsync(crate_), &resumedAt, &got).Forget();
    rt_.Frame(0.02);
    // Completion and resumption both fall in frame 1; a task woken one frame later would record 2.
    EXPECT_EQ(resumedAt, 1u);
    EXPECT_TRUE(got);
}

TEST_F(AddressablesTest, FailuresAreReportedOnALaterFrame) {
    GameObject& doomed = GameObject::Create("Doomed");
    auto unknown = Addressables::InstantiateAsync(AssetReference("NoSuchThing"));
    auto orphan = Addressables::InstantiateAsync(crate_, &doomed.GetTransform());
    // The parent dies between the request and its completion. The operation must then fail without
    // building anything, which the Awake count of 0 confirms.
    DestroyImmediate(doomed);
    EXPECT_FALSE(unknown.IsDone());

    // Opened after both requests, so the error it catches is the one logged when the operation
    // finishes, not during the call.
    Log::Capture log;
    rt_.Frame(0.02);
    EXPECT_EQ(unknown.Status(), AsyncOperationStatus::Failed);
    EXPECT_NE(unknown.Error().find("NoSuchThing"), std::string::npos);
    EXPECT_TRUE(log.Contains("NoSuchThing", LogLevel::Error));
    EXPECT_FALSE(unknown.Result());
    EXPECT_EQ(orphan.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(woken_, 0);
}

TEST_F(AddressablesTest, OnlyTheLoadersOwnInstancesAreReleased) {
    auto handle = Addressables::InstantiateAsync(crate_);
    rt_.Frame(0.02);
    Ref<GameObject> made = handle.Result();
    GameObject& placed = GameObject::Create("Placed");
    GameObject& lid = made->GetTransform().Find("Lid")->GetGameObject();

    EXPECT_FALSE(Addressables::ReleaseInstance(placed));
    EXPECT_FALSE(Addressables::ReleaseInstance(lid));  // part of an instance, not the instance
    // The handle becomes invalid at once, but the object lives until the next frame, which is why
    // it can still be dereferenced for the second release below.
    EXPECT_TRUE(Addressables::ReleaseInstance(*made));
    EXPECT_FALSE(handle.IsValid());
    EXPECT_FALSE(Addressables::ReleaseInstance(*made));  // already released
    rt_.Frame(0.02);
    EXPECT_FALSE(made);
    EXPECT_TRUE(Ref<GameObject>(placed));
}

TEST_F(AddressablesTest, ReleasingAHandleDestroysItsInstanceOrCancelsIt) {
    auto done = Addressables::InstantiateAsync(crate_);
    rt_.Frame(0.02);
    Ref<GameObject> made = done.Result();
    Addressables::Release(done);
    EXPECT_FALSE(done.IsValid());
    rt_.Frame(0.02);
    EXPECT_FALSE(made);

    auto running = Addressables::InstantiateAsync(crate_);
    const int wokenBefore = woken_;
    // Releasing a request that is still pending cancels it: after the frame the handle reports
    // Failed and nothing has been built. A finished one, as above, becomes invalid instead.
    Addressables::Release(running);
    rt_.Frame(0.02);
    EXPECT_EQ(running.Status(), AsyncOperationStatus::Failed);
    EXPECT_EQ(woken_, wokenBefore);

    Log::Capture log;
    // Releasing an already cancelled handle and releasing an empty one are both harmless, but each
    // logs a warning, hence the count of 2.
    Addressables::Release(running);
    Addressables::Release(AsyncOperationHandle<GameObject>());
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AddressablesTest, AWorldSpaceInstanceKeepsItsPoseInTheWorld) {
    GameObject& holder = GameObject::Create("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    // With false the crate's own offset is taken relative to the parent, 10 + 1 = 11. With true it
    // keeps x = 1 in the world even though it is still parented.
    auto local = Addressables::InstantiateAsync(crate_, &holder.GetTransform(), false);
    auto world = Addressables::InstantiateAsync(crate_, &holder.GetTransform(), true);
    rt_.Frame(0.02);
    EXPECT_EQ(local.Result()->GetTransform().Position(), Vector3(11, 0, 0));
    EXPECT_EQ(world.Result()->GetTransform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(world.Result()->GetTransform().Parent(), &holder.GetTransform());
}

TEST_F(AddressablesTest, AssetsLoadOnALaterFrameAndUnusedOnesUnload) {
    std::ofstream(dir_.Path() / "Tuning.json") << R"({"level": 4})";
    auto tuning = Addressables::LoadAssetAsync<Tuning>("Tuning");
    auto missing = Addressables::LoadAssetAsync<Tuning>("Missing");
    EXPECT_FALSE(tuning.IsDone());
    Log::Capture log;
    rt_.Frame(0.02);
    ASSERT_EQ(tuning.Status(), AsyncOperationStatus::Succeeded);
    EXPECT_EQ(tuning.Result()->level, 4);
    // The handle and a direct load give the same pointer, so both share one cache entry.
    EXPECT_EQ(tuning.Result(), Resources::Load<Tuning>("Tuning"));
    EXPECT_EQ(missing.Status(), AsyncOperationStatus::Failed);
    EXPECT_TRUE(log.Contains("Missing", LogLevel::Error));

    // The handle holds the asset until it is released; the sweep runs a frame after the call.
    auto sweep = Resources::UnloadUnusedAssets();
    rt_.Frame(0.02);
    EXPECT_TRUE(sweep->IsDone());
    EXPECT_EQ(Resources::CachedCount(), 1u);

    // Dropping the handle removes the last holder, but the entry stays cached until the sweep runs
    // in the next frame.
    Addressables::Release(tuning);
    sweep = Resources::UnloadUnusedAssets();
    EXPECT_FALSE(sweep->IsDone());
    EXPECT_EQ(Resources::CachedCount(), 1u);
    rt_.Frame(0.02);
    EXPECT_EQ(Resources::CachedCount(), 0u);
}

TEST(AssetReferenceTest, ReadsFromAStringOrNull) {
    EXPECT_EQ(nlohmann::json::parse(R"({"page": "GuiPageShop"})").get<PageHolder>().page.key, "GuiPageShop");
    EXPECT_FALSE(nlohmann::json::parse(R"({"page": null})").get<PageHolder>().page.RuntimeKeyIsValid());
    // A string or null is accepted for a reference; a number throws instead of being converted to
    // a key.
    EXPECT_THROW(nlohmann::json::parse(R"({"page": 3})").get<PageHolder>(), nlohmann::json::exception);
    EXPECT_EQ(nlohmann::json(AssetReference("X")), "X");
}

}  // namespace
