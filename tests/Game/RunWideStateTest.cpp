// Every run-wide table and singleton belongs to the engine runtime: a second runtime made after the
// first is gone sees nothing of it, as a new process would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <unistd.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/PlatformBridge.h>
#include <Engine/Platform/PlayerPrefs.h>
#include <Engine/Platform/Vibrator.h>
#include <Engine/Tasks/Awaitables.h>
#include <Engine/Tasks/Task.h>
#include <Ketterbol/Core/EventBus.h>
#include <TorvelSdk/Kit.h>
#include <TorvelSdk/RemoteConfig.h>
#include <TorvelSdk/TorvelSdk.h>

#include <Game/Config/FactoryConfig.h>
#include <Game/Glue/AdsHelper.h>

namespace {

// Two tests make engine runtimes one after another in a single process and check what passes from
// one to the next. The first test fills run-wide tables under one runtime, lets it die at the
// closing brace, then reads the same tables under a second. The other leaves handlers and an
// unfinished task behind and reads the teardown warnings from a log capture. Both run in a fixture
// that points KT_DATA_DIR at a temporary folder and removes it afterwards.
struct Tick : Ketterbol::Core::IEvent {};

// The delay dwarfs the single 0.02 frame the test runs, so the task is still suspended when the
// runtime ends.
Engine::Task<void> WaitForever() {
    co_await Engine::Delay(1e9);
}

class RunWideState : public ::testing::Test {
protected:
    RunWideState() {
        // The process id keeps parallel test processes apart, the random number successive tests
        // of one process.
        dataDir_ = std::filesystem::temp_directory_path() / ("kt-runwide-" + std::to_string(::getpid()) +
                                                             "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dataDir_);
        ::setenv("KT_DATA_DIR", dataDir_.c_str(), 1);
    }
    ~RunWideState() override {
        ::unsetenv("KT_DATA_DIR");
        std::error_code ec;
        // The overload with an error code does not throw on a file system error; an exception
        // leaving a destructor would end the process.
        std::filesystem::remove_all(dataDir_, ec);
    }
    std::filesystem::path dataDir_;
};

TEST_F(RunWideState, ASecondRuntimeSeesNothingOfTheFirst) {
    const int token = 0;
    const auto asset = std::make_shared<Game::FactoryConfig>();  // held, so its address is not reused
    {
        Engine::Runtime first;
        Engine::TemplateRegistry::Register("RunWide/Thing", [](Engine::GameObject&) {});
        Engine::AppInfo::SetVersion("9.9");
        Engine::PlatformBridge::InstallForTests(std::make_shared<Engine::FakeVibrator>(), true);
        Engine::PlayerPrefs::SetInt("runwide", 1);                               // never saved
        Ketterbol::Core::EventBus<Tick>::Subscribe(&token, [](const Tick&) {});  // left behind
        Game::FactoryConfig::SetInstanceForTests(asset);
        Game::AdsHelper::SetToastHandler([](std::string_view) {});
        TorvelSdk::TorvelSdk::SetAbTestId(5);
        TorvelSdk::Kit().session = 42;
        // Proves the override took hold; without it the check under the second runtime could pass
        // for no reason.
        ASSERT_EQ(&Game::FactoryConfig::Current(), asset.get());
    }

    Engine::Runtime second;
    EXPECT_FALSE(Engine::TemplateRegistry::Contains("RunWide/Thing"));
    EXPECT_NE(Engine::AppInfo::Version(), "9.9");
    EXPECT_FALSE(Engine::PlatformBridge::IsAndroid());
    EXPECT_FALSE(Engine::PlatformBridge::GetVibrator().HasVibrator());
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("runwide"));
    EXPECT_EQ(Ketterbol::Core::EventBus<Tick>::ListenerCount(), 0u);
    EXPECT_NE(&Game::FactoryConfig::Current(), asset.get());
    // The setter returns the handler it replaces, so an empty result means the first runtime's
    // lambda is gone.
    EXPECT_FALSE(Game::AdsHelper::SetToastHandler({}));
    EXPECT_EQ(TorvelSdk::TorvelSdk::abTestId(), -1);
    EXPECT_EQ(TorvelSdk::Kit().session, 1);
}

TEST_F(RunWideState, TeardownReportsWhatARunLeftBehind) {
    if (!Engine::kDevelopmentBuild) GTEST_SKIP();
    const int token = 0;
    // Declared outside the inner scope because the warnings are written while the runtime is
    // destroyed, so the capture must outlive it.
    Engine::Log::Capture log;
    {
        Engine::Runtime rt;
        Ketterbol::Core::EventBus<Tick>::Subscribe(&token, [](const Tick&) {});
        TorvelSdk::RemoteConfig::eventLoadConfigComplete().Add(&token, [] {});
        Engine::Forget(WaitForever());
        rt.Frame(0.02);
    }
    // The count is per event: two handlers are left, one on each of two events, and the line still
    // says 1.
    EXPECT_TRUE(
        log.Contains("Runtime teardown: 1 handler(s) left on the run-wide event", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("Runtime teardown: 1 task(s) still live", Engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("left on the run-wide event RemoteConfig::eventLoadConfigComplete"));

    // Drops the first block's warnings, which would otherwise fail the last check.
    log.Clear();
    {
        Engine::Runtime tidy;
        Ketterbol::Core::EventBus<Tick>::Subscribe(&token, [](const Tick&) {});
        Ketterbol::Core::EventBus<Tick>::Unsubscribe(&token);
        Engine::GameObject::Create("scene object");  // the runtime's own objects are no leak
        tidy.Frame(0.02);
    }
    EXPECT_FALSE(log.Contains("Runtime teardown"));
}

}  // namespace
