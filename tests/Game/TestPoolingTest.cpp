// The shared pool's test scene: ten copies made on the first frame, one taken per press of X (held keys do
// not repeat), each placed at the test object's origin.
#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Core/Template.h>
#include <Engine/Input/Devices.h>
#include <Ketterbol/Pool/PoolPrefabShared.h>

#include <Game/Scenes/TestPoolingScene.h>
#include <Game/World/TestPooling.h>

namespace {

using Ketterbol::Pool::PoolPrefabShared::GetPool;

TEST(TestPoolingTest, PrewarmsTenThenTakesOneCopyPerPressOfX) {
    Engine::Runtime rt;
    Engine::Scene& scene = rt.CreateScene(std::string(Game::Scenes::kTestPoolingSceneName));
    rt.SetActiveScene(scene);
    Game::Scenes::BuildTestPoolingScene(scene);
    // Looked up after the scene is built. The pool is keyed by this template, so the same pointer
    // serves all the checks below.
    const Engine::Template* prefab = Engine::TemplateRegistry::Find(Game::Scenes::kTestPoolingTemplate);
    ASSERT_NE(prefab, nullptr);
    auto* test = Engine::FindFirstObjectByType<Game::TestPooling>();
    ASSERT_NE(test, nullptr);
    // Away from the world origin, so a copy left at (0, 0, 0) in the world cannot pass for one
    // placed at its parent.
    test->GetTransform().SetPosition({3, 1, 2});

    rt.Frame(1.0 / 60);
    ASSERT_NE(GetPool(prefab), nullptr);
    EXPECT_EQ(GetPool(prefab)->CountAll(), Game::TestPooling::kPrewarm);
    // Prewarming takes no copy out: all ten are idle.
    EXPECT_EQ(GetPool(prefab)->CountInactive(), Game::TestPooling::kPrewarm);

    auto& keys = Engine::Keyboard::Current();
    for (int press = 1; press <= 2; ++press) {
        keys.SetKey(Engine::Key::X, true);
        rt.RunFrames(3, 1.0 / 60);  // held: one copy
        keys.SetKey(Engine::Key::X, false);
        // A frame with the key up is needed, or the next round would look like the same long
        // press.
        rt.Frame(1.0 / 60);
        EXPECT_EQ(test->Taken(), press);
        EXPECT_EQ(test->GetTransform().ChildCount(), static_cast<std::size_t>(press));
        // The pool is drained, not refilled: 9 idle after the first press and 8 after the second.
        EXPECT_EQ(GetPool(prefab)->CountInactive(), Game::TestPooling::kPrewarm - press);
    }
    for (Engine::Transform* child : test->GetTransform().Children()) {
        EXPECT_TRUE(child->GetGameObject().ActiveSelf());
        // Local zero under a parent at (3, 1, 2) gives that same world position.
        EXPECT_EQ(child->LocalPosition(), Engine::Vector3(0, 0, 0));
        EXPECT_EQ(child->Position(), Engine::Vector3(3, 1, 2));
    }
    // Leaves no key held on the current keyboard.
    keys.ReleaseAll();
}

}  // namespace
