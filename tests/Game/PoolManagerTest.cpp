/*
 * Checks the pool that hands out copies by key, takes them back when they are deactivated, and
 * shows the floating texts. Each test creates a Runtime first and a Scene after it, since the
 * scene's objects belong to the running game. The Scene registers the templates, builds the HUD
 * and then adds the pool, which warms its copies at that moment. From there the tests spawn
 * copies, deactivate or destroy them, run frames, and compare the active count, the log and the
 * state of the copies.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Template.h>
#include <Engine/Core/Transform.h>
#include <Engine/Ui/Canvas.h>
#include <Engine/Ui/RectTransform.h>
#include <Engine/Ui/Screen.h>
#include <Engine/Ui/Text.h>

#include <Game/Screens/GuiNotificationText.h>
#include <Game/World/PoolManager.h>

namespace {

using namespace Engine;
using Game::PoolItem;
using Game::PoolManager;

// The defaults suit a pool of popup texts that may grow; only the missing-template test passes
// another prefab.
PoolItem Item(std::string key, int initial, int max, bool expandable = true,
              std::string prefab = std::string(Game::Gui::kPopupTextTemplate)) {
    return PoolItem{std::move(key), std::move(prefab), initial, max, expandable};
}

// A HUD canvas whose child 0 holds the floating texts, and the pool beside it.
struct Scene {
    // Members are initialized in the order they are declared, so hud has to stay above texts,
    // which uses it as its parent.
    GameObject& hud = GameObject::Create("GuiGameplay");
    Transform& texts = RectTransform::Create("Texts", &hud.GetTransform()).GetTransform();
    PoolManager* pool = nullptr;

    explicit Scene(std::vector<PoolItem> items) {
        // Must come before the pool is added: the pool looks up its templates while it is being
        // built, and one that is not registered by then leaves its key unusable.
        Game::Gui::RegisterDefaultTemplates();
        hud.AddComponent<Canvas>();
        pool = &GameObject::Create("Pool").AddComponent<PoolManager>(std::move(items), &hud.GetTransform());
    }
    // Frames of 0.1 s, so a frame count reads as tenths of a second.
    static void Frames(Runtime& rt, int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.1);
    }
};

TEST(PoolManager, SimultaneousSpawnsGrowUpToTheLimit) {
    struct Row {
        int initial, max;
        bool expandable;
        int spawns, expectedGiven;
        bool full;
    };
    // In the second row 20 copies are warmed and 80 created, so spawn 101 is the one refused. The
    // last row starts with no copies at all and still grows to its limit of 2.
    const Row rows[] = {
        {20, 100, true, 21, 21, false},  // the 21st creates a copy
        {20, 100, true, 101, 100, true},
        {3, 100, false, 5, 3, true},  // not expandable: only the prewarmed copies
        {0, 2, true, 3, 2, true},
    };
    for (const Row& r : rows) {
        Runtime rt;
        Scene scene({Item("Dig", r.initial, r.max, r.expandable)});
        EXPECT_EQ(scene.pool->GetTransform().ChildCount(), static_cast<size_t>(r.initial));
        Log::Capture log;
        std::vector<GameObject*> given;
        // Nothing is handed back in this loop, so each spawn needs a copy that is not yet in use.
        for (int i = 0; i < r.spawns; ++i) {
            if (GameObject* go = scene.pool->Spawn("Dig", {1, 2, 3}, Quaternion::Identity()))
                given.push_back(go);
        }
        ASSERT_EQ(static_cast<int>(given.size()), r.expectedGiven) << r.initial << "/" << r.max;
        EXPECT_EQ(scene.pool->GetActiveCount("Dig"), r.expectedGiven);
        EXPECT_TRUE(given.back()->ActiveSelf());
        EXPECT_EQ(given.back()->GetTransform().Position(), Vector3(1, 2, 3));
        // The warning names the configured limit, not the number of copies: the third row stops at
        // 3 copies but logs Max=100.
        EXPECT_EQ(log.Contains(fmt::format("POOL FULL: Dig | Max={}", r.max), LogLevel::Warning), r.full);
    }
}

TEST(PoolManager, UnknownKeysAndMissingTemplatesGiveNothing) {
    Runtime rt;
    // The capture starts before the Scene because the template error is logged while the pool is
    // being built.
    Log::Capture log;
    Scene scene({Item("Vfx", 1, 1, true, "No/Such/Template")});
    EXPECT_TRUE(log.Contains("POOL TEMPLATE NOT FOUND: Vfx", LogLevel::Error));
    // A pool whose template was missing behaves just like a key that was never configured.
    for (const char* key : {"Vfx", "Nope"}) {
        EXPECT_EQ(scene.pool->Spawn(key, {}, Quaternion::Identity()), nullptr);
        EXPECT_TRUE(log.Contains(std::string("POOL NOT FOUND: ") + key, LogLevel::Error));
        EXPECT_EQ(scene.pool->GetActiveCount(key), 0);
    }
    scene.pool->ReturnToPool("Nope", &scene.hud);  // ignored
    scene.pool->ReturnToPool("Vfx", nullptr);
}

TEST(PoolManager, ACopyIsQueuedOnceAndDeadCopiesAreSkipped) {
    Runtime rt;
    Scene scene({Item("Fx", 2, 2, false)});
    GameObject* a = scene.pool->Spawn("Fx", {}, Quaternion::Identity());
    ASSERT_NE(a, nullptr);
    // Deactivating a copy is what hands it back. The repeated deactivation and the explicit return
    // below must not queue it again, or one copy would later be given to two callers.
    a->SetActive(false);
    a->SetActive(false);
    scene.pool->ReturnToPool("Fx", a);  // already queued
    EXPECT_EQ(scene.pool->GetActiveCount("Fx"), 0);

    // Queue: the untouched copy, then a. Destroy the first; spawns skip it and a comes out once.
    GameObject* first = scene.pool->Spawn("Fx", {}, Quaternion::Identity());
    // Returned copies go to the back of the queue, so the copy that was never used comes out
    // before a.
    ASSERT_NE(first, a);
    first->SetActive(false);
    Destroy(*first);
    EXPECT_EQ(scene.pool->Spawn("Fx", {}, Quaternion::Identity()), a);
    EXPECT_EQ(scene.pool->Spawn("Fx", {}, Quaternion::Identity()), nullptr);  // the dead one is not replaced
}

TEST(PoolManager, FirstLivePoolIsTheInstanceAndAPoolLessCopyStaysOut) {
    Runtime rt;
    Scene scene({Item("Fx", 1, 1)});
    EXPECT_EQ(PoolManager::Instance(), scene.pool);
    GameObject& second = GameObject::Create("Pool2");
    second.AddComponent<PoolManager>(std::vector<PoolItem>{Item("Fx", 1, 1)});
    EXPECT_EQ(second.GetTransform().ChildCount(), 0u);  // never warmed
    // The Ref turns false once its object is destroyed, so it can be tested after the frame, when
    // a plain reference would dangle.
    const Ref<GameObject> secondRef(&second);
    rt.Frame(0.02);
    EXPECT_FALSE(secondRef);  // it destroyed itself
    EXPECT_EQ(PoolManager::Instance(), scene.pool);

    GameObject* copy = scene.pool->Spawn("Fx", {}, Quaternion::Identity());
    // Taken out from under its parent so that it survives the destruction of the pool's object on
    // the next line.
    copy->GetTransform().SetParent(nullptr);
    DestroyImmediate(scene.pool->GetGameObject());
    EXPECT_EQ(PoolManager::Instance(), nullptr);
    copy->SetActive(false);  // no live pool: nothing to hand back to
}

TEST(PoolManager, FloatingTextsRiseOrFallFadeAndReturn) {
    struct Row {
        bool down;
        Vector3 start;
        float endY;
        int lifeFrames;  // of 0.1 s
    };
    Screen::Reset();  // 1080 x 1920
    // The rising text gains 100 units in 1 s, from 1160 to 1260; the falling one drops 180 in 2.6
    // s, from 1740 to 1560. Both start at x 540, the middle of the 1080 wide screen.
    const Row rows[] = {
        {false, {540, 1160, 0}, 1260, 10},
        {true, {540, 1740, 0}, 1560, 26},
    };
    for (const Row& r : rows) {
        Runtime rt;
        Scene scene({Item("PopupNoti", 1, 1)});
        GameObject* copy = nullptr;
        if (r.down) {
            copy = scene.pool->SpawnPopupDown("PopupNoti", "Gem +3");
        } else {
            // This call's result is not used, so the copy is found as the only child of the texts
            // holder. The start is expected at 540, 1160 although 5, 5, 5 is passed.
            scene.pool->SpawnPopup("PopupNoti", {5, 5, 5}, "+12");
            copy = scene.texts.ChildCount() == 1 ? &scene.texts.GetChild(0)->GetGameObject() : nullptr;
        }
        ASSERT_NE(copy, nullptr);
        Transform& t = copy->GetTransform();
        auto* text = copy->GetComponentInChildren<Text>();
        EXPECT_EQ(t.Parent(), &scene.texts);
        EXPECT_EQ(text->GetText(), r.down ? "Gem +3" : "+12");
        EXPECT_EQ(t.Position(), r.start);
        EXPECT_EQ(t.LocalScale(), Vector3::Zero());

        // Scaled time: with the game clock stopped (the settings page) the popup stands still.
        Time::SetTimeScale(0.0f);
        Scene::Frames(rt, 5);
        EXPECT_EQ(t.LocalScale(), Vector3::Zero());
        EXPECT_EQ(t.Position(), r.start);
        Time::SetTimeScale(1.0f);

        Scene::Frames(rt, 3);  // 0.3 s: popped in, settled at 1
        EXPECT_NEAR(t.LocalScale().x, 1.0f, 1e-4f);
        EXPECT_NEAR(text->GetColor().a, 1.0f, 1e-6f);
        // Brings the showing to one frame before its end: 3 + 6 = 9 of 10 frames, or 3 + 22 = 25
        // of 26. The text is already fading but still counts as active.
        Scene::Frames(rt, r.lifeFrames - 4);
        EXPECT_TRUE(copy->ActiveSelf());
        EXPECT_LT(text->GetColor().a, 1.0f);
        EXPECT_EQ(scene.pool->GetActiveCount("PopupNoti"), 1);
        // Runs one frame past the nominal end, so rounding in the summed 0.1 s steps cannot leave
        // the popup just short of it.
        Scene::Frames(rt, 2);
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_NEAR(t.Position().y, r.endY, 1e-2f);
        EXPECT_EQ(scene.pool->GetActiveCount("PopupNoti"), 0);

        // Reused: the same copy, shown again from the start.
        EXPECT_EQ(scene.pool->SpawnPopupDown("PopupNoti", "again"), copy);
        EXPECT_NEAR(text->GetColor().a, 1.0f, 1e-6f);
        EXPECT_EQ(text->GetText(), "again");
    }
}

TEST(PoolManager, APopupHandedBackEarlyDoesNotEndItsNextShowing) {
    Runtime rt;
    Scene scene({Item("PopupStrength", 1, 1)});
    scene.pool->SpawnPopup("PopupStrength", {}, "+1");
    GameObject& copy = scene.texts.GetChild(0)->GetGameObject();
    Scene::Frames(rt, 5);
    copy.SetActive(false);  // e.g. the HUD cleared it
    scene.pool->SpawnPopup("PopupStrength", {}, "+2");
    // With a limit of 1 the second text has to reuse the same object, so anything left running
    // from the first showing would act on it.
    EXPECT_EQ(&scene.texts.GetChild(0)->GetGameObject(), &copy);
    // The first showing would have ended 5 frames after the copy was cleared. At 6 frames the
    // second is only 0.6 s old, so it must be active and opaque.
    Scene::Frames(rt, 6);  // past the end of the first showing, before the second one fades
    EXPECT_TRUE(copy.ActiveSelf());
    EXPECT_NEAR(copy.GetComponentInChildren<Text>()->GetColor().a, 1.0f, 1e-6f);
    // 11 frames in all, past the 10 frame life of the second showing, which must still end by
    // itself.
    Scene::Frames(rt, 5);
    EXPECT_FALSE(copy.ActiveSelf());
}

}  // namespace
