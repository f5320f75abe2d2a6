/*
 * Compares array, list, maths, colour, string, transform, game object and log helpers with literal
 * results, many of them kept in small tables of input and expected output. Tests that need engine
 * objects run inside a Runtime, and engine time moves on when a test calls its Frame method. The
 * log tests read back what was written through a Capture that has to exist before the first
 * message. Where a result is random, the tests check a property of it instead, such as its range
 * or that no element was lost.
 */
#include <algorithm>
#include <array>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Ketterbol/Core/ExtensionsArray.h>
#include <Ketterbol/Core/ExtensionsGameObject.h>
#include <Ketterbol/Core/ExtensionsList.h>
#include <Ketterbol/Core/ExtensionsMath.h>
#include <Ketterbol/Core/ExtensionsString.h>
#include <Ketterbol/Core/ExtensionsTransform.h>
#include <Ketterbol/Core/KtDebug.h>

namespace {

using namespace Ketterbol::Core;
using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

TEST(ExtensionsArray, IndexTables) {
    // The element at index i is 10 + i, so an expected value shows which index was read. No
    // element is 0, so a 0 in the safe column means the default value came back.
    const std::array<int, 5> a{10, 11, 12, 13, 14};
    struct Row {
        int index, loop, clamp, safe;
    };
    // The loop column wraps in both directions: 7 becomes 7 - 5 = 2, -1 becomes 4, -5 becomes 0
    // and -6 becomes 4 again. The clamp column stops at the ends, so 7 reads index 4 and gives 14.
    // GetSafe doesn't count from the back: any negative index here yields 0.
    for (const Row& r : {Row{7, 2, 14, 0}, Row{-1, 4, 10, 0}, Row{-5, 0, 10, 0}, Row{-6, 4, 10, 0},
                         Row{2, 2, 12, 12}, Row{-3, 2, 10, 0}, Row{9, 4, 14, 0}}) {
        EXPECT_EQ(ExtensionsArray::GetLoopIndex(a, r.index), r.loop) << r.index;
        EXPECT_EQ(ExtensionsArray::GetClamp(a, r.index), r.clamp) << r.index;
        EXPECT_EQ(ExtensionsArray::GetSafe(a, r.index), r.safe) << r.index;
    }
    const std::vector<int> empty;
    // With no elements there is no length to wrap by, so the index comes back unchanged instead of
    // causing a division by zero.
    EXPECT_EQ(ExtensionsArray::GetLoopIndex(empty, -7), -7);
}

TEST(ExtensionsArray, EmptyAndOutOfRangeRaise) {
    std::vector<int> empty;
    // Reading from an empty vector is an error for these helpers, in contrast to GetSafe above,
    // which answers a bad index with a default value.
    EXPECT_THROW(ExtensionsArray::First(empty), std::out_of_range);
    EXPECT_THROW(ExtensionsArray::Last(empty), std::out_of_range);
    EXPECT_THROW(ExtensionsArray::GetClamp(empty, 0), std::out_of_range);
    EXPECT_THROW(ExtensionsArray::GetLoop(empty, 1), std::out_of_range);
    EXPECT_THROW(ExtensionsArray::GetRandom(empty), std::out_of_range);
    std::vector<int> two{1, 2};
    // Index 2 is one past the end. The refused swap has to leave the vector alone, because the
    // steps after it start from {1, 2}: the valid swap gives {2, 1}, then index -1 wraps to 1 and
    // writes 9.
    EXPECT_THROW(ExtensionsArray::Swap(two, 0, 2), std::out_of_range);
    ExtensionsArray::Swap(two, 0, 1);
    ExtensionsArray::SetLoop(two, -1, 9);
    EXPECT_EQ(two, (std::vector<int>{2, 9}));
}

// Sorts a copy and expects value i at index i, so a duplicated, lost or foreign value shows up as
// a mismatch. The caller's vector keeps its shuffled order, and an empty vector passes.
bool IsPermutationOfIota(const std::vector<int>& v) {
    std::vector<int> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i)) return false;
    return true;
}

TEST(ExtensionsArray, ShuffleSizesAndReach) {
    // Sizes 0 and 1 leave nothing to exchange, while 255 and 256 lie on either side of the limit
    // mentioned below.
    for (int n : {0, 1, 2, 255, 256, 1000}) {
        std::vector<int> v(static_cast<std::size_t>(n));
        std::iota(v.begin(), v.end(), 0);
        ExtensionsArray::Shuffle(v);  // more than 255 elements must not hang
        EXPECT_TRUE(IsPermutationOfIota(v)) << n;
    }
    // Three elements have 3 * 2 * 1 = 6 orders. Each try starts again from {0, 1, 2}, so a single
    // shuffle must be able to reach any of them. The loop ends once all six have turned up; with a
    // fair shuffle, 2000 tries make missing one practically impossible.
    std::set<std::vector<int>> seen;
    for (int i = 0; i < 2000 && seen.size() < 6; ++i) {
        std::vector<int> v{0, 1, 2};
        ExtensionsArray::Shuffle(v);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST(ExtensionsList, ResizePopAndAbsentLists) {
    std::vector<int> v{1, 2, 3};
    // Growing keeps the existing elements and fills the new places with the given value; shrinking
    // below keeps the front and ignores that value.
    ExtensionsList::Resize(v, 5, 7);
    EXPECT_EQ(v, (std::vector<int>{1, 2, 3, 7, 7}));
    ExtensionsList::Resize(v, 1, 7);
    EXPECT_EQ(v, (std::vector<int>{1}));
    // A negative size is refused before anything changes: the next Pop still finds the 1.
    EXPECT_THROW(ExtensionsList::Resize(v, -1, 7), std::out_of_range);
    EXPECT_EQ(ExtensionsList::Pop(v), 1);
    // Popping an empty list gives the default value, 0 for int, and doesn't throw.
    EXPECT_EQ(ExtensionsList::Pop(v), 0);
    EXPECT_TRUE(v.empty());

    const std::vector<int>* none = nullptr;
    // These checks take a pointer so that an absent list can be passed. Null counts as empty and
    // has no valid index, not even 0; v is empty by now because of the pops above.
    EXPECT_TRUE(ExtensionsList::IsNullOrEmpty(none));
    EXPECT_TRUE(ExtensionsList::IsNullOrEmpty(&v));
    EXPECT_TRUE(ExtensionsList::IsOutOfBounds(none, 0));
    const std::vector<int> one{4};
    EXPECT_FALSE(ExtensionsList::IsOutOfBounds(&one, 0));
    EXPECT_TRUE(ExtensionsList::IsOutOfBounds(&one, 1));
    EXPECT_TRUE(ExtensionsList::IsOutOfBounds(&one, -1));
}

// Carries its own copy counter: Clone returns clones + 1, while the ordinary copy constructor
// keeps the number. A result of 1 therefore proves that the list helper called Clone, and did so
// once per element.
struct Cloneable {
    int id = 0;
    int clones = 0;
    Cloneable Clone() const { return Cloneable{id, clones + 1}; }
};

TEST(ExtensionsList, CloneUsesTheElementsClone) {
    const std::vector<Cloneable> src{{1, 0}, {2, 0}};
    auto copy = ExtensionsList::Clone(src);
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].id, 2);
    EXPECT_EQ(copy[1].clones, 1);
}

TEST(ExtensionsList, ShuffleRepeatsForTheSameEngineSeed) {
    auto run = [] {
        // The engine's generator is shared state, so it is seeded again inside each run. Without
        // this the second run would carry on from where the first left off and give another order.
        Engine::Random::InitState(1234);
        std::vector<int> v(20);
        std::iota(v.begin(), v.end(), 0);
        ExtensionsList::Shuffle(v);
        return v;
    };
    const auto first = run();
    EXPECT_TRUE(IsPermutationOfIota(first));
    EXPECT_EQ(run(), first);
}

TEST(ExtensionsMath, Tables) {
    struct AngleRow {
        Vector2 v;
        float degrees;
    };
    // Angles run clockwise from straight up and stay in the range from 0 to 360, so left is 270
    // and not -90. The length of the vector plays no part: (1, 1) gives 45.
    for (const AngleRow& r : {AngleRow{{0, 1}, 0}, AngleRow{{1, 0}, 90}, AngleRow{{0, -1}, 180},
                              AngleRow{{-1, 0}, 270}, AngleRow{{1, 1}, 45}, AngleRow{{-1, -1}, 225}})
        EXPECT_NEAR(ExtensionsVector2::ToAngle(r.v), r.degrees, 1e-4f) << r.v.x << "," << r.v.y;

    // Rotate turns counter-clockwise, the opposite sense to ToAngle: right turned by 90 degrees
    // becomes up. The comparison is approximate because sine and cosine don't give exact zeros.
    EXPECT_TRUE(ApproxEqual(ExtensionsVector2::Rotate({1, 0}, 90), Vector2(0, 1)));
    EXPECT_TRUE(ApproxEqual(ExtensionsVector2::RotateRadians({0, 2}, Engine::Mathf::PI), Vector2(0, -2)));
    EXPECT_EQ(ExtensionsVector2::MultipliedBy({2, 3}, {4, 5}), Vector2(8, 15));
    EXPECT_EQ(ExtensionsVector3::MultipliedBy({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    // Four components of 1 give 4, not the 2 that the square root in a vector length would give.
    EXPECT_EQ(ExtensionsColor::Magnitude(Color::White()), 4.0f);

    const float w = ExtensionsVector2::RandomWithin({2, 3});
    EXPECT_TRUE(w >= 2 && w <= 3);
    // Bounds takes a centre and a full size, so this box reaches from (0, 0, 0) to (2, 4, 6), the
    // limits checked below.
    const Engine::Bounds box({1, 2, 3}, {2, 4, 6});
    const Vector3 p = ExtensionsBounds::GetRandomPointInside(box);
    EXPECT_TRUE(p.x >= 0 && p.x <= 2 && p.y >= 0 && p.y <= 4 && p.z >= 0 && p.z <= 6);
}

TEST(ExtensionsString, RichText) {
    struct Row {
        Color c;
        const char* html;
    };
    // Channels are limited to 0..1, scaled to 255 and rounded, with alpha last: 0.5 * 255 = 127.5
    // becomes 128, which is 80 in hex. In the second row 1.2 ends as FF and -0.1 as 00.
    for (const Row& r : {Row{{1, 0.5f, 0, 1}, "#FF8000FF"}, Row{{1.2f, -0.1f, 0, 1}, "#FF0000FF"},
                         Row{{0, 0, 0, 0}, "#00000000"}})
        EXPECT_EQ(ExtensionsString::ToHtmlStringRgba(r.c), r.html);
    EXPECT_EQ(ExtensionsString::SetColor("hi", "FF0000"), "<color=#FF0000>hi</color>");
    EXPECT_EQ(ExtensionsString::SetColor("hi", Color(1, 0.5f, 0, 1)), "<color=#FF8000FF>hi</color>");
    EXPECT_EQ(ExtensionsString::SetSize("hi", 24), "<size=24>hi</size>");
    EXPECT_EQ(ExtensionsString::ToBold("hi"), "<b>hi</b>");
    EXPECT_EQ(ExtensionsString::ToItalic("hi"), "<i>hi</i>");
}

// The test framework builds a new fixture for each test, so a test begins with its own runtime and
// no nodes left from another. Node returns a reference to an object the engine owns, which is
// valid until that object is destroyed.
struct Scene : ::testing::Test {
    Engine::Runtime rt;
    Engine::Transform& Node(const std::string& name, Engine::Transform* parent = nullptr) {
        return Engine::GameObject::Create(name, parent).GetTransform();
    }
    static std::string Names(const Engine::Transform& t) {
        std::string s;
        for (auto* c : t.Children()) s += c->GetGameObject().Name();
        return s;
    }
};

TEST_F(Scene, AxisSettersKeepTheOtherAxes) {
    using namespace ExtensionsTransform;
    Engine::Transform& parent = Node("p");
    parent.SetPosition({10, 0, 0});
    Engine::Transform& t = Node("t", &parent);
    SetXYZ(t, 1, 2, 3);
    SetY(t, 5);
    EXPECT_EQ(t.Position(), Vector3(1, 5, 3));
    // The parent stands at x = 10, so world x = 1 was local x = -9. Zeroing local x and z keeps y
    // = 5 and puts the node at world (10, 5, 0); the two moves that follow make that (11, 6, 2).
    SetLocalXZ(t, 0, 0);
    EXPECT_EQ(t.LocalPosition(), Vector3(0, 5, 0));
    TranslateXY(t, 1, 1);
    TranslateLocalZ(t, 2);
    EXPECT_EQ(t.Position(), Vector3(11, 6, 2));
    t.SetLocalScale({1, 3, 0.5f});
    // ScaleBy multiplies and SetScale overwrites: (1, 3, 0.5) doubled is (2, 6, 1), then x and y
    // become 4, z becomes 9, and halving x leaves (2, 4, 9).
    ScaleByXYZ(t, 2);
    EXPECT_EQ(t.LocalScale(), Vector3(2, 6, 1));
    SetScaleXY(t, 4);
    EXPECT_EQ(t.LocalScale(), Vector3(4, 4, 1));
    SetScaleZ(t, 9);
    ScaleByX(t, 0.5f);
    EXPECT_EQ(t.LocalScale(), Vector3(2, 4, 9));
    SetRotationY(t, 90);
    EXPECT_NEAR(t.EulerAngles().y, 90, 1e-3f);
    // RotateAroundY adds to the current angle, 90 + 90 = 180, whereas SetRotationY replaced it.
    RotateAroundY(t, 90);
    EXPECT_NEAR(t.EulerAngles().y, 180, 1e-3f);
    ResetRotation(t);
    ResetLocalPosition(t);
    EXPECT_EQ(t.Position(), Vector3(10, 0, 0));
}

TEST_F(Scene, ChildrenSortWalkAndLayers) {
    using namespace ExtensionsTransform;
    Engine::Transform& root = Node("root");
    Node("c", &root);
    Engine::Transform& b1 = Node("b", &root);
    Node("a", &root);
    Node("b", &root);
    Node("x", &b1).GetGameObject().SetActive(false);

    SortAlphabetically(root);
    EXPECT_EQ(Names(root), "abbc");
    EXPECT_EQ(root.GetChild(1), &b1);  // stable: the first "b" stays first

    std::string walk;
    // The walk visits the start node first and each parent before its children, and it includes
    // the inactive x, which appears right after the first b.
    RecursiveAction(root, [&](Engine::Transform& t) { walk += t.GetGameObject().Name(); });
    EXPECT_EQ(walk, "rootabxbc");

    // The two similarly named helpers differ on inactive objects: this one leaves x on layer 0,
    // while SetLayersRecursively below moves it to 5 with the rest.
    ExtensionsGameObject::SetLayerRecursively(root.GetGameObject(), 3);
    EXPECT_EQ(b1.GetChild(0)->GetGameObject().Layer(), 0);  // inactive keeps its layer
    EXPECT_EQ(b1.GetGameObject().Layer(), 3);
    SetLayersRecursively(root, 5);
    EXPECT_EQ(b1.GetChild(0)->GetGameObject().Layer(), 5);

    SetActiveChildren(root, false);
    EXPECT_FALSE(root.GetChild(0)->GetGameObject().ActiveSelf());
    DestroyChildren(b1.GetChild(0)->GetGameObject().GetTransform());  // no children: nothing
    DestroyChildren(root);
    EXPECT_EQ(root.ChildCount(), 4u);  // at the end of the frame
    rt.Frame(0.02);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(Scene, CreateKeepsTheWorldPoseWhenAsked) {
    Engine::Transform& parent = Node("parent");
    parent.SetPosition({5, 0, 0});
    const Engine::Template tpl{"thing", [](Engine::GameObject& g) {
                                   g.GetTransform().SetLocalPosition({1, 0, 0});
                               }};
    // Without keeping the world pose, the template's local (1, 0, 0) is applied under the parent:
    // 5 + 1 = 6. When it is kept, the object stays at world x = 1, which is local x = -4.
    EXPECT_EQ(ExtensionsGameObject::Create(tpl, &parent, false).GetTransform().Position(), Vector3(6, 0, 0));
    auto& kept = ExtensionsGameObject::Create(tpl, &parent, true);
    EXPECT_EQ(kept.GetTransform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(kept.GetTransform().Parent(), &parent);
    // An explicit position replaces the one that the template's own setup assigns.
    EXPECT_EQ(ExtensionsGameObject::Create(tpl, Vector3(0, 2, 0), std::nullopt).GetTransform().Position(),
              Vector3(0, 2, 0));
}

struct HeaderType {
    static constexpr std::string_view kQualifiedName = "Tests.HeaderType";
};

TEST(KtDebug, HeaderColoursAndFormats) {
    if (!Engine::kDevelopmentBuild) GTEST_SKIP();
    Engine::Runtime rt;  // header colours are remembered per run
    Engine::Log::Capture log;
    KtDebug::Log("h1", "one");
    KtDebug::LogWarning("h2", "two");
    KtDebug::LogError("h3", "three", Color::Blue());  // given colours are not remembered...
    KtDebug::Log("h3", "again");                      // ...so h3 takes the next palette colour
    // h1, h2 and h3 hold the first three palette colours by now, so h4 to h9 take the next six and
    // h10 wraps round.
    for (int i = 4; i <= 10; ++i) KtDebug::Log("h" + std::to_string(i), "m");
    // A colour passed in applies to that one line; the next h1 message shows the remembered colour
    // again.
    KtDebug::Log("h1", "kept", Color::Green());
    KtDebug::Log("h1", "still");
    KtDebug::Log("plain", Color::Red());
    // This is the eleventh header to ask for a palette colour, so it gets the second one, the same
    // as h2. The header text comes from the type's kQualifiedName.
    KtDebug::Log<HeaderType>("typed");

    const auto& l = log.Lines();
    ASSERT_EQ(l.size(), 15u);
    EXPECT_EQ(l[0].text, "[<color=#DC3132>h1</color>] one");
    EXPECT_EQ(l[1].text, "[<color=#FFA500>h2</color>] two");
    EXPECT_EQ(l[1].level, Engine::LogLevel::Warning);
    EXPECT_EQ(l[2].text, "[<color=#0000FF>h3</color>] three");
    EXPECT_EQ(l[2].level, Engine::LogLevel::Error);
    EXPECT_EQ(l[3].text, "[<color=#FFEB04>h3</color>] again");
    EXPECT_EQ(l[10].text, "[<color=#DC3132>h10</color>] m");  // the tenth header starts the palette again
    EXPECT_EQ(l[11].text, "[<color=#00FF00>h1</color>] kept");
    EXPECT_EQ(l[12].text, "[<color=#DC3132>h1</color>] still");
    EXPECT_EQ(l[13].text, "<color=#FF0000>plain</color>");
    EXPECT_EQ(l[14].text, "[<color=#FFA500>Tests.HeaderType</color>] typed");
}

TEST(KtDebug, MacrosDropTheirArgumentsInReleaseBuilds) {
    int evaluated = 0;
    // The counter reveals whether the macro's argument was evaluated at all. In a release build it
    // must stay 0, so code passed to KT_LOG can't be relied on for side effects.
    auto arg = [&] {
        ++evaluated;
        return std::string("m");
    };
    Engine::Log::Capture log;
    KT_LOG(arg());
    EXPECT_EQ(evaluated, Engine::kDevelopmentBuild ? 1 : 0);
    EXPECT_EQ(log.Lines().size(), Engine::kDevelopmentBuild ? 1u : 0u);
}

}  // namespace
