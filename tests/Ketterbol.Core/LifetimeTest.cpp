/*
 * Checks that cancellation sources, asset handles and timed objects end together with whatever
 * owns them. Objects are destroyed through the engine and the frames are run by hand, after which
 * the tests look at copies of tokens and handles, or at a Ref, which turns false once its object
 * has gone. The loading tests need a template registered under the name their reference uses,
 * which the Loader fixture adds before each test and removes afterwards.
 */
#include <string>

#include <gtest/gtest.h>

#include <Engine/Assets/Addressables.h>
#include <Engine/Core/Core.h>
#include <Ketterbol/Core/CancelToken.h>
#include <Ketterbol/Core/GameObjectAutoDestruct.h>
#include <Ketterbol/Core/LifetimeBindingAddressable.h>

namespace {

using namespace Ketterbol::Core;

TEST(CancelToken, MadeOnDemandAndReplacedAfterCancel) {
    CancelToken holder;
    holder.Cancel();  // nothing to cancel
    EXPECT_FALSE(holder.HasSource());
    // The first request for a token creates the source and later requests share it until Cancel
    // drops it. A token already handed out stays cancelled, and the next request starts from a new
    // source.
    Engine::CancellationToken a = holder.Token();
    Engine::CancellationToken b = holder.Token();
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.IsCancellationRequested());
    holder.Cancel();
    EXPECT_TRUE(a.IsCancellationRequested());
    EXPECT_FALSE(holder.HasSource());
    Engine::CancellationToken c = holder.Token();
    EXPECT_FALSE(c == a);
    EXPECT_FALSE(c.IsCancellationRequested());

    Engine::CancellationToken last;
    {
        CancelToken scoped;
        // The token is copied out of the scope, so it can still be asked after its holder has
        // gone; the holder's destructor is what cancels it.
        last = scoped.Token();
    }
    EXPECT_TRUE(last.IsCancellationRequested());
}

struct Loader : ::testing::Test {
    Engine::Runtime rt;
    Engine::AssetReference ref{"LifetimeThing"};
    void SetUp() override {
        Engine::TemplateRegistry::Register("LifetimeThing", [](Engine::GameObject&) {});
    }
    // The registry is reached through static calls and isn't part of the fixture, so an entry left
    // behind could be seen by later tests.
    void TearDown() override { Engine::TemplateRegistry::Remove("LifetimeThing"); }
    // Loading finishes during frames, so this runs up to five of them. If the operation is still
    // not done, the unfinished handle is returned and the caller's own checks fail.
    Engine::AsyncOperationHandle<Engine::GameObject> Loaded() {
        auto h = Engine::Addressables::InstantiateAsync(ref);
        for (int i = 0; i < 5 && !h.IsDone(); ++i) rt.Frame(0.02);
        return h;
    }
};

TEST_F(Loader, HandlesBoundToAnObjectAreReleasedWithIt) {
    auto& owner = Engine::GameObject::Create("owner");
    auto h1 = Loaded();
    auto h2 = Loaded();
    Engine::Ref<Engine::GameObject> i1 = h1.Result();
    ASSERT_TRUE(i1);
    auto back = LifetimeBindingAddressable::BindTo(h1, &owner);
    EXPECT_TRUE(back == h1);
    // A second binding to the same owner reuses the component that the first one added, so one
    // LifetimeBinding looks after both handles.
    LifetimeBindingAddressable::BindTo(h2, &owner);
    EXPECT_EQ(owner.GetComponents<LifetimeBinding>().size(), 1u);
    EXPECT_TRUE(h1.IsValid() && h2.IsValid());

    Engine::Destroy(owner);
    // The destruction is carried out in the frame. It releases both handles, and releasing h1 also
    // destroys the instance it had created, which is why i1 turns false.
    rt.Frame(0.02);
    EXPECT_FALSE(h1.IsValid());
    EXPECT_FALSE(h2.IsValid());
    EXPECT_FALSE(i1);
}

TEST_F(Loader, BindingToNothingReleasesAtOnceAndNamesTheParameter) {
    auto h = Loaded();
    try {
        // The cast selects the game object overload. The handle is released before the error
        // leaves BindTo, so a caller that catches it has nothing left to free.
        LifetimeBindingAddressable::BindTo(h, static_cast<Engine::GameObject*>(nullptr));
        FAIL();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "gameObject");
        EXPECT_STREQ(e.what(),
                     "gameObject is null so the handle can't be bound and will be released immediately.");
    }
    EXPECT_FALSE(h.IsValid());

    auto h2 = Loaded();
    try {
        LifetimeBindingAddressable::BindTo(h2, static_cast<LifetimeBinding*>(nullptr), false);
        FAIL();
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.ParamName(), "lifetimeBinding");
        EXPECT_STREQ(
            e.what(),
            "lifetimeBinding is null so the handle can't be bound and will be released immediately.");
    }
    EXPECT_FALSE(h2.IsValid());
    EXPECT_THROW(LifetimeBindingAddressable::BindTo(ref, nullptr), ArgumentNullError);
}

TEST_F(Loader, AnInstanceBoundByItsReferenceIsReleasedByTheLoader) {
    auto h = Loaded();
    Engine::GameObject* instance = h.Result().Get();
    ASSERT_NE(instance, nullptr);
    // The instance is its own owner here: destroying it releases h, although only the reference
    // was passed in. The returned reference is compared by address, since it should be the same
    // object and not a copy.
    EXPECT_EQ(&LifetimeBindingAddressable::BindTo(ref, instance), &ref);
    auto& binding = *instance->GetComponent<LifetimeBinding>();
    int extra = 0;
    binding.EventRelease.Add(&extra, [&] { ++extra; });
    Engine::Destroy(*instance);
    rt.Frame(0.02);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(extra, 1);
}

struct AutoDestruct : ::testing::Test {
    Engine::Runtime rt;
    void Advance(double seconds) {
        // The small margin absorbs rounding. Ten additions of 0.1 come to slightly less than 1.0,
        // and without it Advance(1.0) would run an eleventh frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) rt.Frame(0.1);
    }
};

TEST_F(AutoDestruct, DestroysAfterTheDelayAndRestartsOnEnable) {
    auto& go = Engine::GameObject::Create("temp");
    Engine::Ref<Engine::GameObject> ref(&go);
    auto& c = go.AddComponent<GameObjectAutoDestruct>(1.0f);
    int told = 0;
    c.EventDestruct.Add(&told, [&](Engine::GameObject& g) {
        EXPECT_EQ(&g, ref.Get());
        ++told;
    });
    Advance(0.6);
    c.SetEnabled(false);  // cancels
    Advance(1.0);
    EXPECT_TRUE(ref);
    c.SetEnabled(true);  // the full delay again
    // If the 0.6 seconds from before the pause still counted, the object would go after 0.4 more.
    // It survives 0.8 and goes during the next 0.4, once a full second has passed since it was
    // enabled.
    Advance(0.8);
    EXPECT_TRUE(ref);
    Advance(0.4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(told, 1);
}

TEST_F(AutoDestruct, RealTimeIgnoresTheTimeScaleAndDeactivateOnlyRepeats) {
    auto& scaled = Engine::GameObject::Create("scaled");
    scaled.AddComponent<GameObjectAutoDestruct>(0.5f, false, true);
    auto& real = Engine::GameObject::Create("real");
    auto& c = real.AddComponent<GameObjectAutoDestruct>(0.5f, true, true);
    int told = 0;
    c.EventDestruct.Add(&told, [&](Engine::GameObject&) { ++told; });
    // At time scale 0 the scaled countdown stands still while the real-time one runs out. The
    // scale is set through a static call, so it is put back to 1 at the end.
    Engine::Time::SetTimeScale(0);
    Advance(0.7);
    EXPECT_TRUE(scaled.ActiveSelf());
    EXPECT_FALSE(real.ActiveSelf());
    EXPECT_EQ(told, 1);
    // Deactivation leaves the component in place, so activating the object again starts another
    // full delay and the event is raised a second time.
    real.SetActive(true);
    Advance(0.7);
    EXPECT_FALSE(real.ActiveSelf());
    EXPECT_EQ(told, 2);
    Engine::Time::SetTimeScale(1);
}

}  // namespace
