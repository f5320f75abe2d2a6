/*
 * Runs page stacks through pushes, closes and back actions and compares the notices that pages
 * receive with expected lists. Templates registered by name build the pages, and Recorder
 * components write what they are told into a map that NavFixture owns and publishes through
 * g_notices. The scenario table runs with three load times; the fault tests cover failed,
 * cancelled and empty pushes. Time moves in frames of 0.1 s: Load runs just enough of them for a
 * pushed template to arrive, and Settle runs a further second for animations to end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include <Engine/Assets/Addressables.h>
#include <Engine/Assets/JsonFields.h>
#include <Engine/Core/Core.h>
#include <Engine/Core/Log.h>
#include <Engine/Input/InputAction.h>
#include <Engine/Tasks/Tasks.h>
#include <Engine/Tween/Tweens.h>
#include <Ketterbol/AnimationSequencer/AnimationSequence.h>
#include <Ketterbol/AnimationSequencer/AnimationSequenceSteps.h>
#include <Ketterbol/Gui/GuiNav.h>
#include <Ketterbol/Gui/GuiNavButton.h>
#include <Ketterbol/Gui/GuiNavPage.h>
#include <Ketterbol/Gui/GuiNavPageContainer.h>
#include <Ketterbol/Gui/GuiNavSos.h>

namespace {

using namespace Engine;
using namespace Ketterbol::Gui;
using Ketterbol::AnimationSequencer::AnimationSequence;
using Ketterbol::AnimationSequencer::AnimationSequenceStepInterval;
using Notices = std::map<std::string, std::vector<std::string>>;

// What every page tells, by page object name; and every state notice of all pages in the order told.
Notices* g_notices = nullptr;
// Set only by a test that needs the order across pages; null turns this log off, whereas g_notices
// must be set whenever a Recorder can be told something.
std::vector<std::string>* g_order = nullptr;

// A revealing page also notes how many pages its container holds at that moment ("Revealing 2").
struct Recorder : Behaviour, IGuiNavPage {
    // Keeps the page as a Ref, which empties when the page is destroyed, so a later notice can
    // test it before asking for its container.
    void OnConstruct(GuiNavPage& page, const std::shared_ptr<GuiNavContext>&) override {
        page_ = Ref<GuiNavPage>(&page);
        (*g_notices)[PageName()].push_back("construct");
    }
    void OnStateChanged(GuiNavPageState s) override {
        std::string notice = GuiNavPageStateName(s);
        if (s == GuiNavPageState::Revealing && page_ && page_->Container())
            notice += " " + std::to_string(page_->Container()->Pages().size());
        (*g_notices)[PageName()].push_back(notice);
        if (g_order) g_order->push_back(PageName() + " " + GuiNavPageStateName(s));
    }
    std::string PageName() const { return GetGameObject().Name(); }
    Ref<GuiNavPage> page_;
};

// Throws while the page is being constructed, which makes the push itself fail.
struct ThrowingListener : Behaviour, IGuiNavPage {
    void OnConstruct(GuiNavPage&, const std::shared_ptr<GuiNavContext>&) override {
        throw std::runtime_error("listener failed");
    }
    void OnStateChanged(GuiNavPageState) override {}
};

// An animation sequence of one `length` second interval, run `loops` times (-1 endless).
AnimationSequence& AddSequence(GameObject& go, float length = 1.0f, int loops = 1) {
    // The running time is length times loops, so 0.5 s run twice counts as 1 s. Endless loops or a
    // zero length leave nothing to fit into a duration.
    auto& seq = go.AddComponent<AnimationSequence>();
    seq.AddStep<AnimationSequenceStepInterval>().SetDuration(length);
    seq.SetLoops(loops);
    return seq;
}

// A page template: open 0.2 s, close 0.5 s, reveal and block 0.1 s, all on one sequence.
void BuildPage(GameObject& root, bool backCloses) {
    // In frames of 0.1 s, opening takes two, closing five, and revealing and blocking one each, so
    // the ten frames of Settle outlast any of them.
    nlohmann::json data = {{"_animationOpen", {{"_duration", 0.2}}},
                           {"_animationClose", {{"_duration", 0.5}, {"_isBackward", true}}},
                           {"_animationReveal", {{"_duration", 0.1}}},
                           {"_animationBlock", {{"_duration", 0.1}}},
                           {"_closeWhenBackButtonPressed", backCloses}};
    auto& seq = AddSequence(root);
    auto& page = root.AddComponent<GuiNavPage>(data);
    for (GuiNavPageAnimation* a :
         {&page.AnimationOpen(), &page.AnimationClose(), &page.AnimationReveal(), &page.AnimationBlock()})
        a->SetAnimationSequence(&seq);
    root.AddComponent<Recorder>();
}

// Both families name their root A, B or C, so notices and stacks read the same whichever is
// pushed; the NavBack pages differ only in closing on the back action.
void RegisterTemplates() {
    for (const char* name : {"A", "B", "C"}) {
        // The name is captured by value because the builder runs later, at load. It points to a
        // string literal, so it stays valid.
        TemplateRegistry::Register(std::string("Nav") + name, [name](GameObject& root) {
            root.SetName(name);
            BuildPage(root, false);
        });
        TemplateRegistry::Register(std::string("NavBack") + name, [name](GameObject& root) {
            root.SetName(name);
            BuildPage(root, true);
        });
    }
    // Without data or a sequence there is no animation to wait for between states.
    TemplateRegistry::Register("NavPlain", [](GameObject& root) {
        root.SetName("Z");
        root.AddComponent<GuiNavPage>();
        root.AddComponent<Recorder>();
    });
    TemplateRegistry::Register("NavNoPage", [](GameObject& root) { root.SetName("N"); });
    TemplateRegistry::Register("NavBad", [](GameObject& root) {
        root.SetName("Bad");
        root.AddComponent<GuiNavPage>();
        root.AddComponent<ThrowingListener>();
    });
}

// The game's input actions with a back button.
std::shared_ptr<InputActionAsset> BackActions() {
    auto actions = std::make_shared<InputActionAsset>();
    // These names must match the path UI/Back that NavFixture::Back looks up.
    actions->AddMap("UI").AddAction("Back", InputActionType::Button).AddBinding("<Keyboard>/escape");
    return actions;
}

// Owns the runtime and the state the tests share. The runtime comes first among the members, so it
// is made first and destroyed last, after the destructor body has unhooked the handler and the
// global that point into this fixture.
struct NavFixture {
    Runtime rt;
    Notices notices;
    int loadFrames = 1;
    GuiNavPageContainer* main = nullptr;
    GuiNavPageContainer* second = nullptr;
    GuiNavButton* button = nullptr;
    // This reference keeps the back action alive for the test; dropping it takes the action away.
    std::shared_ptr<InputActionAsset> actions = BackActions();
    std::vector<std::exception_ptr> unobserved;
    UnobservedFailureHandler previousHandler;

    explicit NavFixture(int extraLoadFrames) : loadFrames(1 + extraLoadFrames) {
        g_notices = &notices;
        RegisterTemplates();
        Addressables::SetCompletionFrames(loadFrames);
        GuiNavSos::BindInputActions(actions);
        previousHandler =
            SetUnobservedFailureHandler([this](std::exception_ptr e) { unobserved.push_back(e); });
        main = &GameObject::Create("Main").AddComponent<GuiNavPageContainer>(0);
        GameObject& secondObject = GameObject::Create("Second");
        // Switched off before the container is added, so it stays out of group 0 until a test
        // enables it, and group pushes go to main.
        secondObject.SetActive(false);
        second = &secondObject.AddComponent<GuiNavPageContainer>(0);
        button = &GameObject::Create("Button").AddComponent<GuiNavButton>(AssetReference("NavA"), 0);
        rt.Frame(0.1);
    }
    ~NavFixture() {
        SetUnobservedFailureHandler(previousHandler);
        GuiNavSos::BindInputActions(nullptr);
        Addressables::SetCompletionFrames(1);
        g_notices = nullptr;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(0.1);
    }
    void Load() { Frames(loadFrames); }
    void Settle() { Frames(10); }
    // Forget drops the task, so a failed push ends up in unobserved instead of throwing here.
    void Push(const std::string& asset) { Forget(main->PushPageAsync(AssetReference(asset))); }
    // Names a group and leaves the choice of container to GuiNav, unlike Push, which goes straight
    // to main.
    void PushGroup(const std::string& asset) { Forget(GuiNav::PushPageAsync(AssetReference(asset), 0)); }
    GuiNavPage* Find(GuiNavPageContainer& c, const std::string& name) {
        for (const auto& p : c.Pages())
            if (p && p->GetGameObject().Name() == name) return p.Get();
        return nullptr;
    }
    // The page must be on main's stack: Find gives null for an unknown name, and the result is
    // used unchecked.
    void Close(const std::string& name) { Find(*main, name)->Close(); }
    // The back action's performed notice, as the input update raises it.
    void Back() {
        InputAction& back = *actions->FindAction("UI/Back");
        back.performed.Raise(InputActionContext{back, InputActionPhase::Performed});
    }
    // Names run from the bottom of the stack to the top. An entry whose page was destroyed gets a
    // marker instead of a name, so a stale entry fails the comparison.
    static std::vector<std::string> Stack(const GuiNavPageContainer& c) {
        std::vector<std::string> names;
        for (const auto& p : c.Pages()) names.push_back(p ? p->GetGameObject().Name() : "<gone>");
        return names;
    }
};

// The whole notice map is compared, so a page left out of expected must not have been told
// anything.
struct Scenario {
    const char* name;
    std::function<void(NavFixture&)> run;
    Notices expected;
    std::vector<std::string> mainStack;
    std::vector<std::string> secondStack;
};

using V = std::vector<std::string>;
// Has to stay above kScenarios, which copies it: globals in one source file are initialised in the
// order they are written.
const V kOpened = {"construct", "Opening", "Opened"};
V Then(V a, const V& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Calls joined by commas run from left to right. Close comes after Load because a page can be
// found by name only once its template has been loaded.
const std::vector<Scenario> kScenarios = {
    {"PushA", [](NavFixture& f) { f.Push("NavA"), f.Load(), f.Settle(); }, {{"A", kOpened}}, {"A"}, {}},
    {"PushAThenB",
     [](NavFixture& f) {
         f.Push("NavA"), f.Load(), f.Settle();
         // A page is blocked, not closed, when another arrives above it, so both stay on the
         // stack.
         f.Push("NavB"), f.Load(), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked"})}, {"B", kOpened}},
     {"A", "B"},
     {}},
    {"CloseBRevealsA",
     [](NavFixture& f) {
         f.Push("NavA"), f.Load(), f.Settle();
         f.Push("NavB"), f.Load(), f.Settle();
         // A is told Revealing while B is still counted, hence "Revealing 2": B leaves the stack
         // only after the reveal has begun.
         f.Close("B"), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked", "Revealing 2", "Revealed"})},
      {"B", Then(kOpened, {"Closing", "Closed"})}},
     {"A"},
     {}},
    // Ignored while opening; the second of two closes in a row finds it closing.
    {"CloseDuringOpening",
     [](NavFixture& f) {
         // Opening takes 0.2 s, so A is still opening when Load returns and the first close leaves
         // no Closing notice.
         f.Push("NavA"), f.Load();
         f.Close("A"), f.Settle();
         f.Close("A"), f.Close("A"), f.Settle();
     },
     {{"A", Then(kOpened, {"Closing", "Closed"})}},
     {},
     {}},
    {"PushedWhileClosingBlocksTheClosingPage",
     [](NavFixture& f) {
         f.Push("NavA"), f.Load(), f.Settle();
         f.Push("NavB"), f.Load(), f.Settle();
         // B's close takes 0.5 s and the slowest load is three frames, 0.3 s, so C arrives while B
         // is still closing. B is then blocked and its close given up: it never reports Closed,
         // and it is B, not A, that comes back when C closes, with three pages counted at that
         // moment.
         f.Close("B"), f.Push("NavC"), f.Load(), f.Settle();
         f.Close("C"), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked"})},
      {"B", Then(kOpened, {"Closing", "Blocking", "Blocked", "Revealing 3", "Revealed"})},
      {"C", Then(kOpened, {"Closing", "Closed"})}},
     {"A", "B"},
     {}},
    {"BlockedWhileOpeningNeverOpens",
     [](NavFixture& f) { f.Push("NavA"), f.Push("NavB"), f.Load(), f.Settle(); },
     {{"A", {"construct", "Opening", "Blocking", "Blocked"}}, {"B", kOpened}},
     {"A", "B"},
     {}},
    {"NoAnimationOpensInTheLoadFrame",
     [](NavFixture& f) { f.Push("NavPlain"), f.Load(); },
     {{"Z", kOpened}},
     {"Z"},
     {}},
    {"DoubleClickPushesOnce",
     [](NavFixture& f) {
         // The second press comes before the load is done and is refused; otherwise two pages
         // named A would be stacked. The later press with NavB shows that the button accepts
         // clicks again.
         f.button->Button().Press(), f.button->Button().Press(), f.Load(), f.Settle();
         f.button->SetPage(AssetReference("NavB"));
         f.button->Button().Press(), f.Load(), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked"})}, {"B", kOpened}},
     {"A", "B"},
     {}},
    {"GroupPushGoesToTheLastEnabledContainer",
     [](NavFixture& f) {
         // Second is enabled after main, so it gets the first group push. Once it is off, main
         // takes the next one.
         f.second->GetGameObject().SetActive(true);
         f.PushGroup("NavB"), f.Load(), f.Settle();
         f.second->GetGameObject().SetActive(false);
         f.PushGroup("NavA"), f.Load(), f.Settle();
         // With both containers off, the push of NavC finds nowhere to go and ends without a page,
         // so C appears in no list.
         f.main->GetGameObject().SetActive(false);
         f.PushGroup("NavC"), f.Load(), f.Settle();
     },
     {{"A", kOpened}, {"B", kOpened}},
     {"A"},
     {"B"}},
    {"CloseWhileRevealingDoesNothing",
     [](NavFixture& f) {
         f.Push("NavA"), f.Load(), f.Settle();
         f.Push("NavB"), f.Load(), f.Settle();
         f.Close("B");
         // Revealing lasts 0.1 s, a single frame, so the loop goes one frame at a time to stop
         // inside it. The limit of 20 frames keeps a reveal that never comes from hanging the
         // test.
         for (int i = 0; i < 20 && f.Find(*f.main, "A")->CurrentState() != GuiNavPageState::Revealing; ++i)
             f.Frames(1);
         f.Close("A"), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked", "Revealing 2", "Revealed"})},
      {"B", Then(kOpened, {"Closing", "Closed"})}},
     {"A"},
     {}},
    // The listeners are taken at the push: one added to the page's tree later hears nothing.
    {"ListenerAddedAfterThePushIsNeverTold",
     [](NavFixture& f) {
         // Late would report under its own object name, so a listener told by mistake would add a
         // "Late" entry to the map and fail the comparison.
         f.Push("NavA"), f.Load();
         GameObject& late = GameObject::Create("Late");
         late.GetTransform().SetParent(&f.Find(*f.main, "A")->GetTransform());
         late.AddComponent<Recorder>();
         f.Settle();
         f.Close("A"), f.Settle();
     },
     {{"A", Then(kOpened, {"Closing", "Closed"})}},
     {},
     {}},
    // Nothing while opening; then only the top page of the stack closes.
    {"BackClosesTheTopPage",
     [](NavFixture& f) {
         // Had the first Back closed A, its notices would show Closing; had the last one closed A
         // as well as B, the stack would end empty.
         f.Push("NavBackA"), f.Load(), f.Back(), f.Settle();
         f.Push("NavBackB"), f.Load(), f.Settle();
         f.Back(), f.Settle();
     },
     {{"A", Then(kOpened, {"Blocking", "Blocked", "Revealing 2", "Revealed"})},
      {"B", Then(kOpened, {"Closing", "Closed"})}},
     {"A"},
     {}},
};

// The parameters are a row of kScenarios and the number of extra load frames.
class GuiNavScenarioTest : public ::testing::TestWithParam<std::tuple<std::size_t, int>> {};

TEST(GuiNavPageData, ErrorsNameTheKeyAndLeaveThePageAsMade) {
    // The value 1e300 is a valid double but too large for a float, so the range has to be checked
    // before the number is narrowed.
    const std::pair<nlohmann::json, const char*> bad[] = {
        {{{"_animationOpen", {{"_duration", "fast"}}}},
         "_animationOpen._duration: expected a number, found string"},
        {{{"_animationClose", {{"_isBackward", 1}}}},
         "_animationClose._isBackward: expected true or false, found number"},
        {{{"_animationBlock", {{"_duration", 1e300}}}},
         "_animationBlock._duration: the number does not fit a 32-bit float"},
        {{{"_animationReveal", 0.2}}, "_animationReveal: expected an object, found number"},
        {{{"_closeWhenBackButtonPressed", "yes"}},
         "_closeWhenBackButtonPressed: expected true or false, found string"},
    };
    for (const auto& [j, message] : bad) {
        try {
            GuiNavPage page(j);
            ADD_FAILURE() << "no error for " << j.dump();
        } catch (const Engine::Json::FieldError& e) {
            EXPECT_STREQ(e.what(), message) << j.dump();
        }
    }
    Engine::Log::Capture log;
    // A misspelled key is reported but does not fail the page: the valid _animationOpen values
    // beside it are still applied.
    GuiNavPage page(nlohmann::json{{"_animationOpen", {{"_duration", 0.5}, {"_isBackward", true}}},
                                   {"_animationOpn", 1}});
    EXPECT_FLOAT_EQ(page.AnimationOpen().Duration(), 0.5f);
    EXPECT_TRUE(page.AnimationOpen().IsBackward());
    EXPECT_TRUE(log.Contains("_animationOpn: unknown key, ignored", Engine::LogLevel::Warning));
}

TEST_P(GuiNavScenarioTest, NoticesAndStack) {
    // The expected lists do not depend on the second parameter: a scenario must end the same
    // whether a load takes one, two or three frames.
    const Scenario& s = kScenarios[std::get<0>(GetParam())];
    NavFixture f(std::get<1>(GetParam()));
    s.run(f);
    EXPECT_EQ(f.notices, s.expected);
    EXPECT_EQ(NavFixture::Stack(*f.main), s.mainStack);
    EXPECT_EQ(NavFixture::Stack(*f.second), s.secondStack);
    // The top page is the one the player works with; every page off the stack is gone.
    for (const auto& p : f.main->Pages())
        EXPECT_EQ(p->CanvasGroup().Interactable(), p.Get() == f.main->Top()) << p->GetGameObject().Name();
    // Counts child objects, not stack entries, so a closed page that left the stack without being
    // destroyed is caught.
    EXPECT_EQ(f.main->GetTransform().ChildCount(), s.mainStack.size());
    EXPECT_FALSE(f.button->IsOpening());
    EXPECT_TRUE(f.unobserved.empty());
}

// The range follows the table's size, so a new row is picked up without a change here and runs
// three times.
INSTANTIATE_TEST_SUITE_P(Table, GuiNavScenarioTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, kScenarios.size()),
                                            ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             // Gives names such as PushA_load0. GoogleTest accepts only letters,
                             // digits and underscores here and needs each name to be unique, so
                             // scenario names must keep to that.
                             return std::string(kScenarios[std::get<0>(info.param)].name) + "_load" +
                                    std::to_string(std::get<1>(info.param));
                         });

struct GuiNavFaultTest : ::testing::Test {
    NavFixture f{0};
};

// The sequence is fitted into the step's real-time duration; one with no finite length keeps its pace.
TEST_F(GuiNavFaultTest, AnimationFitsFiniteSequencesAndEndsInRealTime) {
    struct Row {
        float length;
        int loops;
        float expectedScale;
    };
    // The expected speed is length times loops divided by the 0.2 s duration: 1 * 1 / 0.2 = 5 and
    // 0.5 * 2 / 0.2 = 5. The endless and the zero-length sequence stay at 1.
    for (const Row& row : {Row{1.0f, 1, 5.0f}, Row{0.5f, 2, 5.0f}, Row{1.0f, -1, 1.0f}, Row{0.0f, 1, 1.0f}}) {
        auto& seq = AddSequence(GameObject::Create("Seq"), row.length, row.loops);
        GuiNavPageAnimation animation;
        animation.SetDuration(0.2f);
        animation.SetAnimationSequence(&seq);
        // With game time stopped, the play can end only by counting real time: it is unfinished
        // after one frame of 0.1 s and done after the second.
        Time::SetTimeScale(0.0f);
        Task<> play = animation.Play({});
        EXPECT_FLOAT_EQ(seq.Sequence().TimeScale(), row.expectedScale) << row.length << " x " << row.loops;
        f.Frames(1);
        EXPECT_FALSE(play.IsDone());
        f.Frames(1);
        EXPECT_TRUE(play.IsSucceeded());
        Time::SetTimeScale(1.0f);
    }
}

// The bound actions are held weakly: once the game lets them go there is no back action.
TEST_F(GuiNavFaultTest, BackActionComesFromTheBoundActionsWhileTheyLive) {
    EXPECT_NE(GuiNavSos::InputActionBack(), nullptr);
    f.actions.reset();
    EXPECT_EQ(GuiNavSos::InputActionBack(), nullptr);
}

// A listener failing in OnConstruct: the push fails, the page below comes back, the new one is gone.
TEST_F(GuiNavFaultTest, FailedConstructRevealsThePageBelowAndDropsTheNewOne) {
    f.Push("NavA"), f.Load(), f.Settle();
    // The task is kept, not forgotten, so the failure can be read from it.
    Task<Ref<GuiNavPage>> push = f.main->PushPageAsync(AssetReference("NavBad"));
    f.Load(), f.Settle();
    ASSERT_TRUE(push.IsFaulted());
    // A never gets as far as Blocked, and the count of 1 shows that the failed page is not on the
    // stack when the reveal begins.
    EXPECT_EQ(f.notices["A"], Then(kOpened, {"Blocking", "Revealing 1", "Revealed"}));
    EXPECT_EQ(NavFixture::Stack(*f.main), V{"A"});
    EXPECT_EQ(f.main->GetTransform().ChildCount(), 1u);
    EXPECT_TRUE(f.main->Top()->CanvasGroup().Interactable());
}

// A failed load does not leave the button refusing every later click.
TEST_F(GuiNavFaultTest, ButtonClearsItsGuardWhenThePushFails) {
    Log::Capture log;
    // No template is registered under this name, so the load itself fails.
    f.button->SetPage(AssetReference("NavMissing"));
    f.button->Button().Press(), f.Load();
    EXPECT_FALSE(f.button->IsOpening());
    // The button does not hand its push task to the caller, so the failure arrives here, exactly
    // once.
    EXPECT_EQ(f.unobserved.size(), 1u);
    f.button->SetPage(AssetReference("NavA"));
    f.button->Button().Press(), f.Load(), f.Settle();
    EXPECT_EQ(NavFixture::Stack(*f.main), V{"A"});
}

// Templates without a page, pushes cancelled during the load and pushes into no container leave nothing.
TEST_F(GuiNavFaultTest, PushesThatEndWithoutAPageLeaveNoInstance) {
    CancellationSource cancel;
    Task<Ref<GuiNavPage>> cancelled = f.main->PushPageAsync(AssetReference("NavA"), {}, cancel.Token());
    Task<Ref<GuiNavPage>> noPage = f.main->PushPageAsync(AssetReference("NavNoPage"));
    // Cancelled before a frame has run, so the load is still under way.
    cancel.Cancel();
    f.Load(), f.Settle();
    EXPECT_TRUE(cancelled.IsCancelled());
    ASSERT_TRUE(noPage.IsSucceeded());
    EXPECT_EQ(noPage.Result().Get(), nullptr);
    // A template without a page counts as a successful push with a null result, yet an object
    // built from it must not stay behind.
    EXPECT_EQ(f.main->GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(f.notices.empty());

    // An empty container ref ends the push at once: the task is already done without a frame being
    // run.
    Task<Ref<GuiNavPage>> none = GuiNav::PushPageAsync(AssetReference("NavA"), Ref<GuiNavPageContainer>());
    ASSERT_TRUE(none.IsSucceeded());
    EXPECT_EQ(none.Result().Get(), nullptr);
}

// Every top page that listens for the back action closes on one action, in the order they subscribed
// (which is the order their pages were loaded, whatever the containers' order).
TEST_F(GuiNavFaultTest, OneBackClosesTheTopPageOfEachContainerInSubscriptionOrder) {
    std::vector<std::string> order;
    g_order = &order;
    f.second->GetGameObject().SetActive(true);
    // Loaded before A, so B subscribes first although main was created before second.
    Forget(f.second->PushPageAsync(AssetReference("NavBackB"))), f.Load();
    f.Push("NavBackA"), f.Load(), f.Settle();
    // Drops the opening notices, leaving just what the back action causes.
    order.clear();
    f.Back(), f.Settle();
    g_order = nullptr;
    // Both Closing notices come before either Closed, so the two closes run side by side. The
    // extra parentheses keep the commas in the list from splitting the macro's arguments.
    EXPECT_EQ(order, (V{"B Closing", "A Closing", "B Closed", "A Closed"}));
    EXPECT_TRUE(f.main->Pages().empty());
    EXPECT_TRUE(f.second->Pages().empty());
}

// Destroying a container releases its pages without running their close steps.
TEST_F(GuiNavFaultTest, DestroyedContainerReleasesItsPages) {
    f.Push("NavA"), f.Load(), f.Settle();
    Ref<GuiNavPage> page = f.main->Top();
    Destroy(f.main->GetGameObject());
    // The destruction is checked after a frame, not straight after the Destroy call.
    f.Frames(1);
    EXPECT_FALSE(page);
    EXPECT_EQ(f.notices["A"], kOpened);
    // Second was never enabled in this test, so with main gone group 0 has no container left.
    EXPECT_EQ(GuiNavPageContainerManager::GetContainer(0), nullptr);
}

}  // namespace
