/*
 * Drives the transform tree, time stepping, object handles and scene unloading through a real
 * runtime and compares poses, orders and counts with hand-worked values. Calls such as
 * GameObject::Create and Time::SetTimeScale are not told which runtime to use, so one has to be
 * alive before them. What they return is used while that runtime lives. Where a test removes
 * objects, it then checks what is left: the order of the roots, the handles or the object count.
 */
#include <gtest/gtest.h>

#include <Engine/Core/Core.h>

using namespace Engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, WorldPoseThroughParentsAndSetParentKeepingOrDroppingIt) {
    Runtime rt;
    Transform& p = GameObject::Create("p").GetTransform();
    Transform& c = GameObject::Create("c").GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetRotation(Quaternion::Euler(0, 90, 0));
    c.SetPosition({10, 0, 5});

    c.SetParent(&p, true);
    ExpectNear(c.Position(), {10, 0, 5});
    // The child sits (0, 0, 5) from the parent in the world; undoing the parent's yaw of 90 turns
    // that into (-5, 0, 0).
    ExpectNear(c.LocalPosition(), {-5, 0, 0});
    // Moving the parent carries the child along: the local (-5, 0, 0) is turned by the yaw to (0,
    // 0, 5).
    p.SetPosition({0, 0, 0});
    ExpectNear(c.Position(), {0, 0, 5});

    c.SetParent(nullptr, false);  // keeps the local pose as the new world pose
    ExpectNear(c.Position(), {-5, 0, 0});
    EXPECT_EQ(c.GetGameObject().GetScene().RootCount(), 2u);
}

TEST(Transform, AChildMadeUnderAMovedParentStartsAtTheParentsPose) {
    Runtime rt;
    Transform& p = GameObject::Create("p").GetTransform();
    p.SetPosition({400, 300, 0});
    Transform& c = GameObject::Create("c", &p).GetTransform();
    ExpectNear(c.Position(), {400, 300, 0});
    // The point is in the child's local space, so it is an offset from the parent's place: 400 -
    // 50 and 300 - 25.
    ExpectNear(c.TransformPoint({-50, -25, 0}), {350, 275, 0});
}

TEST(Transform, SiblingOrderAndFind) {
    Runtime rt;
    Transform& root = GameObject::Create("root").GetTransform();
    for (const char* n : {"a", "b", "c"}) GameObject::Create(n, &root);
    Transform* c = root.Find("c");
    ASSERT_NE(c, nullptr);
    // Moving c to the front shifts a to index 1 and b to index 2.
    c->SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0)->GetGameObject().Name(), "c");
    EXPECT_EQ(root.GetChild(1)->GetGameObject().Name(), "a");
    GameObject::Create("deep", root.Find("a"));
    // A slash goes down one level. The lookup under b must fail although an object of that name
    // exists under a.
    EXPECT_NE(root.Find("a/deep"), nullptr);
    EXPECT_EQ(root.Find("b/deep"), nullptr);
    EXPECT_EQ(c->GetSiblingIndex(), 0);
}

// Roots leave holes that are dropped lazily: order, counts and sibling indices stay right through removals
// at the front, in the middle and at the end, re-parenting and moves.
TEST(Transform, RootOrderThroughRemovalsReparentingAndMoves) {
    Runtime rt;
    std::vector<GameObject*> made;
    // The index in the vector equals the name. Pointers to destroyed objects stay in it and must
    // not be used again.
    for (int i = 0; i < 40; ++i) made.push_back(&GameObject::Create(std::to_string(i)));
    Scene& scene = made[0]->GetScene();
    auto names = [&] {
        std::string out;
        for (const GameObject* go : scene.RootGameObjects()) out += go->Name() + " ";
        return out;
    };
    for (int i = 0; i < 39; ++i)  // all but 4, 17, 30 and 39
        if (i != 4 && i != 17 && i != 30) DestroyImmediate(*made[static_cast<std::size_t>(i)]);
    EXPECT_EQ(scene.RootCount(), 4u);
    made[30]->GetTransform().SetParent(&made[4]->GetTransform());
    EXPECT_EQ(scene.RootCount(), 3u);
    // The roots left are 4, 17 and 39, so the index counts living roots and skips the holes
    // between them.
    EXPECT_EQ(made[39]->GetTransform().GetSiblingIndex(), 2);
    made[39]->GetTransform().SetSiblingIndex(0);
    EXPECT_EQ(names(), "39 4 17 ");
    // Leaving the parent appends 30 after 17. This comes before 4 is destroyed, so 30 is a root of
    // its own by then.
    made[30]->GetTransform().SetParent(nullptr);
    DestroyImmediate(*made[4]);
    EXPECT_EQ(names(), "39 17 30 ");
    EXPECT_EQ(made[30]->GetTransform().GetSiblingIndex(), 2);
    DestroyImmediate(*made[30]);
    EXPECT_EQ(scene.RootCount(), 2u);
    GameObject::Create("new");
    // The new root goes to the end and does not fill a hole left further forward.
    EXPECT_EQ(names(), "39 17 new ");
}

TEST(Transform, WatchedTransformsAreReportedOnceAfterAnyPoseChange) {
    Runtime rt;
    Transform& p = GameObject::Create("p").GetTransform();
    Transform& c = GameObject::Create("c", &p).GetTransform();
    c.AddWatcher();
    std::vector<Ref<Transform>> changed;
    // This first call drains whatever creating and watching the objects has queued, so that later
    // counts reflect the moves alone.
    rt.TakeChangedTransforms(changed);
    changed.clear();
    p.SetPosition({1, 0, 0});  // an ancestor's change reaches the watched child
    p.SetPosition({2, 0, 0});
    rt.TakeChangedTransforms(changed);
    // Two moves before one call give a single entry, and the parent is absent because nobody
    // watches it.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].Get(), &c);
    changed.clear();
    rt.TakeChangedTransforms(changed);
    // Taking the list also empties it, so a change is handed out once.
    EXPECT_TRUE(changed.empty());
    // The watch outlives a report: a later change of the child's own pose is queued again.
    c.SetLocalPosition({0, 1, 0});
    rt.TakeChangedTransforms(changed);
    EXPECT_EQ(changed.size(), 1u);
}

struct Stepper : Behaviour {
    int fixed = 0, frames = 0;
    void FixedUpdate() override { ++fixed; }
    void Update() override { ++frames; }
};

TEST(Time, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    struct Case {
        float timeScale;
        double dt;
        int frames;
        int expectedFixed;
    };
    // The expected counts follow from a fixed step of 0.02: four frames of 0.05 make 0.2 seconds
    // and so 10 steps. The long frame is cut to about 0.333 seconds, which holds 16 whole steps.
    const Case cases[] = {
        {1, 0.02, 10, 10},    // one step per frame
        {1, 0.01, 10, 5},     // one step every other frame
        {1, 0.05, 4, 10},     // 2.5 steps per frame on average
        {0.5f, 0.02, 10, 5},  // half speed
        {0, 0.02, 10, 0},     // stopped
        {1, 1.0, 1, 16},      // a long frame is capped at a third of a second
    };
    for (const Case& c : cases) {
        // A fresh runtime per case makes the frame count and the elapsed time start at 0 again.
        Runtime rt;
        Time::SetTimeScale(c.timeScale);
        Stepper& s = GameObject::Create("s").AddComponent<Stepper>();
        rt.RunFrames(c.frames, c.dt);
        EXPECT_EQ(s.fixed, c.expectedFixed) << "scale " << c.timeScale << " dt " << c.dt;
        // Update runs once per frame even when the time scale is 0.
        EXPECT_EQ(s.frames, c.frames);
        EXPECT_EQ(Time::FrameCount(), static_cast<uint64_t>(c.frames));
        // Unscaled time ignores both the scale and the cap, so the long frame still adds its full
        // second.
        EXPECT_NEAR(Time::UnscaledElapsed(), c.dt * c.frames, 1e-6);
    }
}

TEST(Ref, ReadsNullOnceTheObjectIsGoneAndWorksForInterfaces) {
    struct IThing {
        virtual ~IThing() = default;
        virtual int Value() const = 0;
    };
    struct Thing : Behaviour, IThing {
        int Value() const override { return 7; }
    };
    Runtime rt;
    GameObject& go = GameObject::Create("t");
    // IThing is a second base next to Behaviour, so this pointer may hold a different address than
    // the component's. The handle must still follow the life of the same object.
    Ref<IThing> asInterface(static_cast<IThing*>(&go.AddComponent<Thing>()));
    Ref<Component> asComponent = Ref<Thing>(go.GetComponent<Thing>());
    EXPECT_EQ(asInterface->Value(), 7);
    EXPECT_TRUE(asComponent == Ref<Thing>(go.GetComponent<Thing>()));
    // The cast goes sideways from the component to an interface that Component knows nothing
    // about.
    EXPECT_EQ(asComponent.As<IThing>()->Value(), 7);
    Ref<Thing> none;
    EXPECT_FALSE(none);
    EXPECT_THROW((void)none->Value(), MissingReferenceError);
    Destroy(go);
    // Destroy is followed by a frame before the handles are checked, so the test demands null
    // after that frame and not right after the call.
    rt.Frame(0.02);
    EXPECT_FALSE(asInterface);
    EXPECT_FALSE(asComponent);
    EXPECT_TRUE(asInterface == nullptr);
}

TEST(Runtime, PersistentObjectsSurviveSceneUnloadAndTheHashIsStable) {
    auto build = [] {
        auto rt = std::make_unique<Runtime>();
        GameObject& keep = GameObject::Create("keep");
        // The parent is made persistent before the child exists, so the child is created under a
        // parent that is already kept.
        DontDestroyOnLoad(keep);
        GameObject::Create("child", &keep.GetTransform()).GetTransform().SetLocalPosition({1, 2, 3});
        GameObject::Create("scene-object");
        return rt;
    };
    auto a = build();
    const uint64_t hashA = a->StateHash();
    // The hash is held as a plain number, so the first runtime can go before the second is built.
    // An equal hash then means that it depends on the content and not on addresses or earlier
    // runtimes.
    a.reset();
    auto b = build();
    EXPECT_EQ(b->StateHash(), hashA);
    Scene& old = b->ActiveScene();
    Scene& next = b->CreateScene("next", 1);
    // The new scene becomes active before the old one is unloaded, so the runtime is not left with
    // an unloaded active scene.
    b->SetActiveScene(next);
    b->UnloadScene(old);
    EXPECT_EQ(b->ObjectCount(), 2u);  // the persistent object and its child
    // The child hangs below its parent, so it counts as an object but not as a root.
    EXPECT_EQ(b->PersistentArea().RootCount(), 1u);
}

}  // namespace
