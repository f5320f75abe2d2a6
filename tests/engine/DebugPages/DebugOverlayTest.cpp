// The debug overlay driven as a player drives it: the key and the corner open it, rows are pressed through
// the UI event system, links push pages and the back button leaves them.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/DebugPages/BuiltInPages.h>
#include <Engine/DebugPages/DebugOverlay.h>
#include <Engine/DebugPages/LogConsole.h>
#include <Engine/DebugPages/PerformanceMonitor.h>
#include <Engine/Input/Devices.h>
#include <Engine/Ui/Ui.h>
#include <UiPress.h>

namespace {

using namespace Engine;
using namespace Engine::DebugPages;
using TestSupport::Tap;
using TestSupport::TextsOf;

// Drives the debug overlay and its pages and checks which page is on top, what the rows show and
// which handlers ran. The overlay tests share a fixture that puts a page on the overlay's index;
// input goes in through the keyboard or the event system, and frames are stepped so that the rows
// catch up before their texts are read. A second fixture builds on the first and starts one level
// deeper, on a page of tools. The remaining tests call a page, the log ring and the memory parser
// directly, without an overlay.
constexpr double kDt = 1.0 / 60.0;

struct ChildPage final : DebugPage {
    ChildPage() : DebugPage("Child") {}
    void Configure() override { AddLabel("inside"); }
};

// Records handler calls in its own fields, so a test can tell a row that fired from one that only
// changed its look. The order of the Add calls fixes the row numbers used below: 0 switch, 1
// button, 2 slider, 3 link, 4 value.
struct ProbePage final : DebugPage {
    ProbePage() : DebugPage("Probe") {}
    void Configure() override {
        ++configured;
        AddSwitch(true, "Switch", [this](bool on) { switches.push_back(on); });
        AddButton("Button", [this] { ++clicks; });
        AddSlider(2, 0, 10, "Slider", true, false, [this](float v) { sliders.push_back(v); });
        // The item count is taken inside the handler: a count read later would not show whether
        // the child was configured before the handler ran.
        AddPageLink<ChildPage>("Child", [this](ChildPage& page) {
            loadedItems = page.Items().size();
            loaded = &page;
        });
        AddValue("Value", [this] { return valueText; });
    }
    int configured = 0;
    std::vector<bool> switches;
    int clicks = 0;
    std::vector<float> sliders;
    ChildPage* loaded = nullptr;
    std::size_t loadedItems = 0;
    std::string valueText = "one";
};

class DebugOverlayTest : public ::testing::Test {
protected:
    DebugOverlayTest() {
        Screen::Reset();
        Screen::SetResolution(1080, 1920);
        overlay = &GameObject::Create("DebugOverlay").AddComponent<DebugOverlay>();
        overlay->AddPage<ProbePage>();
    }
    // The keyboard and the screen are reached through statics and outlive the fixture, so a held
    // key or the test resolution would carry over into the next test.
    ~DebugOverlayTest() override {
        Keyboard::Current().ReleaseAll();
        Screen::Reset();
    }
    void Step(int frames = 1) { rt.RunFrames(frames, kDt); }
    // Holds the key for one frame and leaves it up for another, so that a second call is a new
    // press. The same call opens a closed overlay and closes an open one.
    void PressKey() {
        Keyboard::Current().SetKey(DebugOverlay::kOpenKey, true);
        Step();
        Keyboard::Current().SetKey(DebugOverlay::kOpenKey, false);
        Step();
    }
    GameObject& Row(std::size_t i) const {
        GameObject* row = overlay->RowObject(i);
        EXPECT_NE(row, nullptr) << "row " << i;
        return *row;
    }
    // Searches inactive children too, which is how the panel is found while the overlay is closed.
    // The first match wins. With no match the test is marked failed and the overlay's own object
    // is returned, so the caller can go on.
    GameObject& Named(const char* name) const {
        for (Transform* t : overlay->GetGameObject().GetComponentsInChildren<Transform>(true))
            if (t->GetGameObject().Name() == name) return t->GetGameObject();
        ADD_FAILURE() << name;
        return overlay->GetGameObject();
    }
    // An overlay that is already open must have the index on top, because row 0 is tapped there;
    // that row is the probe since the constructor adds it first.
    ProbePage& OpenProbe() {
        if (!overlay->IsOpen()) PressKey();
        Tap(Row(0));
        Step();
        auto* probe = dynamic_cast<ProbePage*>(overlay->Top());
        EXPECT_NE(probe, nullptr);
        return *probe;
    }

    Runtime rt;
    DebugOverlay* overlay = nullptr;
};

TEST_F(DebugOverlayTest, TheKeyOpensTheIndexItsLinkPushesThePageAndBackAndTheKeyLeave) {
    EXPECT_FALSE(overlay->IsOpen());
    EXPECT_FALSE(Named("DebugPanel").ActiveSelf());
    PressKey();
    ASSERT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->Top()->Title(), DebugOverlay::kIndexTitle);
    EXPECT_EQ(TextsOf(Row(0)), "Probe|>");

    ProbePage& probe = OpenProbe();
    EXPECT_EQ(probe.configured, 1);
    EXPECT_EQ(overlay->Depth(), 2u);
    EXPECT_EQ(TextsOf(Named("Title")), "Probe");
    EXPECT_EQ(TextsOf(Row(1)), "Button");

    Tap(Named("BtnDebugBack"));
    Step();
    EXPECT_EQ(overlay->Depth(), 1u);
    EXPECT_EQ(TextsOf(Named("Title")), DebugOverlay::kIndexTitle);

    // Closed and opened again: the same page on top.
    PressKey();
    EXPECT_FALSE(overlay->IsOpen());
    EXPECT_FALSE(Named("DebugPanel").ActiveSelf());
    PressKey();
    EXPECT_TRUE(overlay->IsOpen());
    EXPECT_EQ(overlay->Depth(), 1u);
    // Back on the index closes.
    Tap(Named("BtnDebugBack"));
    EXPECT_FALSE(overlay->IsOpen());
}

TEST_F(DebugOverlayTest, RowsPressedThroughTheEventSystemCallTheirHandlers) {
    ProbePage& probe = OpenProbe();

    // The switch shows its state by its mark.
    auto* toggle = Row(0).GetComponent<Engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetGraphic()->RendererAlpha(), 1.0f);
    Tap(Row(0));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(toggle->GetGraphic()->RendererAlpha(), 0.0f);
    Tap(Row(0));
    EXPECT_EQ(probe.switches, (std::vector<bool>{false, true}));
    EXPECT_TRUE(probe.Items()[0].on);
    EXPECT_EQ(toggle->GetGraphic()->RendererAlpha(), 1.0f);

    Tap(Row(1));
    EXPECT_EQ(probe.clicks, 1);

    // The slider's track is the lower part of its row: three quarters along it.
    Tap(Named("Track"), 0.75f, 0.5f);
    ASSERT_EQ(probe.sliders.size(), 1u);
    // The range is 0 to 10, so three quarters of the track gives 0 + 0.75 * 10 = 7.5.
    EXPECT_NEAR(probe.sliders[0], 7.5f, 0.05f);
    Step();
    EXPECT_EQ(TextsOf(Row(2)), "Slider|" + fmt::format("{:.2f}", probe.Items()[2].value));

    Step();
    EXPECT_EQ(TextsOf(Row(4)), "Value|one");
    probe.valueText = "two";
    Step();
    EXPECT_EQ(TextsOf(Row(4)), "Value|two");

    // The link's handler sees the page filled.
    Tap(Row(3));
    ASSERT_NE(probe.loaded, nullptr);
    EXPECT_EQ(probe.loadedItems, 1u);
    EXPECT_EQ(overlay->Top(), probe.loaded);
    Step();
    EXPECT_EQ(TextsOf(Row(0)), "inside");
    // Rows of the page below are gone: nothing reaches its handlers.
    EXPECT_EQ(probe.clicks, 1);
}

TEST_F(DebugOverlayTest, ALongPressInTheTopRightCornerOpensAndAShortOneDoesNot) {
    auto& events = EventSystem::Current();
    const Vector2 corner{1075, 1915};
    events.InjectPointerDown(0, corner);
    Step(30);  // half a second
    events.InjectPointerUp(0, corner);
    Step(60);
    EXPECT_FALSE(overlay->IsOpen());

    events.InjectPointerDown(0, corner);
    // The cast drops any fraction of a frame, and the two extra frames carry the hold past the
    // limit: a limit of 2 seconds would give about 120 + 2 frames.
    Step(static_cast<int>(DebugOverlay::kLongPressSeconds / kDt) + 2);
    EXPECT_TRUE(overlay->IsOpen());
    events.InjectPointerUp(0, corner);
    Step(90);
    EXPECT_TRUE(overlay->IsOpen());
}

TEST(DebugPageTest, SlidersAreClampedAndRoundedAndSwitchesReportOnlyChanges) {
    struct Page final : DebugPage {
        Page() : DebugPage("P") {}
        void Configure() override {
            AddSlider(20, 0, 15, "free", true, false, [this](float v) { seen.push_back(v); });
            AddSlider(2.4f, 0, 10, "whole", false, true, [this](float v) { seen.push_back(v); });
            AddSwitch(false, "s", [this](bool) { ++switched; });
        }
        std::vector<float> seen;
        int switched = 0;
    } page;
    page.Configure();
    EXPECT_EQ(page.Items()[0].value, 15.0f);
    EXPECT_EQ(page.Items()[1].value, 2.0f);
    struct Case {
        std::size_t item;
        float set;
        float value;
    };
    // The cases run in order on one page and depend on it: NaN must leave the 0.06 set just
    // before. -3 is raised to 0, 7.6 rounds to 8 and 99 is cut to 10.
    for (const Case& c :
         {Case{0, -3, 0}, Case{0, 0.06f, 0.06f}, Case{0, NAN, 0.06f}, Case{1, 7.6f, 8}, Case{1, 99, 10}}) {
        page.SetSlider(c.item, c.set);
        EXPECT_EQ(page.Items()[c.item].value, c.value) << c.set;
    }
    // Four reports for five calls, since the NaN is dropped without one. The starting values 15
    // and 2 are absent because configuring reports nothing.
    EXPECT_EQ(page.seen, (std::vector<float>{0, 0.06f, 8, 10}));
    page.SetSwitch(2, false);
    page.SetSwitch(2, true);
    page.SetSwitch(2, true);
    EXPECT_EQ(page.switched, 1);
    // Rows of another kind, or past the end, ignore the calls.
    page.SetSwitch(0, true);
    page.SetSlider(9, 1);
    page.Click(9);
}

// Rows 0 and 1 are the monitor and the console; the built-in links follow from row 2. Find runs
// when a link is followed, so the components must exist by then.
struct ToolsLikePage final : DebugPage {
    ToolsLikePage() : DebugPage("Tools") {}
    void Configure() override {
        AddPageLink<PerformanceMonitorPage>(PerformanceMonitor::kPackageName, [](PerformanceMonitorPage& p) {
            p.SetMonitor(PerformanceMonitor::Find());
        });
        AddPageLink<LogConsolePage>(LogConsole::kPackageName,
                                    [](LogConsolePage& p) { p.SetUp(LogConsole::Find()); });
        AddBuiltInPageLinks(*this);
    }
};

class DebugToolsTest : public DebugOverlayTest {
protected:
    // The base constructor has already put the probe on the index, so the tools link is row 1.
    // Tests of this fixture start on the tools page, at depth 2.
    DebugToolsTest() {
        GameObject& tools = GameObject::Create("Tools");
        monitor = &tools.AddComponent<PerformanceMonitor>();
        console = &tools.AddComponent<LogConsole>();
        overlay->AddPage<ToolsLikePage>();
        PressKey();
        Tap(Row(1));
        Step();
    }
    PerformanceMonitor* monitor = nullptr;
    LogConsole* console = nullptr;
};

TEST_F(DebugToolsTest, EveryBuiltInPageOpensWithItsTitleAndShowsItsValues) {
    const std::vector<std::string> titles{"System Info",      "Time",  "Application", "Screen",
                                          "Quality Settings", "Input", "Physics",     "Physics 2D",
                                          "Graphics"};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(TextsOf(Row(2 + i)), titles[i] + "|>");
        Tap(Row(2 + i));
        Step();
        // Index, tools page and built-in page make three. The back tap at the end of the loop
        // restores two, which the next turn's row numbers depend on.
        ASSERT_EQ(overlay->Depth(), 3u);
        EXPECT_EQ(overlay->Top()->Title(), titles[i]);
        std::size_t values = 0;
        for (std::size_t r = 0; r < overlay->Top()->Items().size(); ++r) {
            if (overlay->Top()->Items()[r].kind != ItemKind::Value) continue;
            ++values;
            const std::string text = TextsOf(Row(r));
            // A value row reads label, bar, value, so the text must be longer than the label plus
            // one: "FPS|" with its 4 characters would fail as an empty value.
            EXPECT_GT(text.size(), overlay->Top()->Items()[r].label.size() + 1) << text;
        }
        EXPECT_GE(values, 1u);
        Tap(Named("BtnDebugBack"));
        Step();
    }
    EXPECT_EQ(overlay->Top()->Title(), "Tools");
}

TEST_F(DebugToolsTest, TheMonitorPageShowsTheRunningMonitorsNumbers) {
    Tap(Row(0));
    Step(60);
    auto* page = dynamic_cast<PerformanceMonitorPage*>(overlay->Top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Monitor(), monitor);
    EXPECT_NEAR(monitor->Fps(), 60.0f, 0.5f);
    EXPECT_NEAR(monitor->FrameMs(), 16.67f, 0.05f);
    ASSERT_TRUE(monitor->ResidentBytes().has_value());
    EXPECT_GT(*monitor->ResidentBytes(), 1u << 20);
    EXPECT_EQ(TextsOf(Row(0)), fmt::format("FPS|{:.1f}", monitor->Fps()));
    EXPECT_NE(TextsOf(Row(3)).find(" MB"), std::string::npos);

    // Slower frames: the next half-second window says so.
    rt.RunFrames(30, 1.0 / 30.0);
    // One second of slow frames spans a whole window with no fast frame in it; a window mixing
    // both rates would read between 30 and 60.
    EXPECT_NEAR(monitor->Fps(), 30.0f, 0.5f);
    EXPECT_NEAR(monitor->MaxFrameMs(), 33.33f, 0.05f);
}

TEST_F(DebugToolsTest, TheConsolePageShowsALineJustLoggedColouredAndFiltersByLevel) {
    Tap(Row(1));
    Step();
    auto* page = dynamic_cast<LogConsolePage*>(overlay->Top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Console(), console);
    Log::Capture quiet;  // the sink changes; the console still listens
    Log::Warning("a warning <b>not bold</b>");
    Log::Info("hello console");
    Step();
    const auto rows = overlay->Top()->Items().size();
    EXPECT_EQ(TextsOf(Row(rows - 1)), "<color=#D8D8D8>hello console</color>");
    // Each opening angle bracket of the message becomes the bytes E2 80 B9, a look-alike, so
    // logged text cannot act as markup. The literal is split because a hex escape takes every hex
    // digit after it, and the b that follows would be read as part of the number.
    EXPECT_EQ(TextsOf(Row(rows - 2)),
              "<color=#FFD040>a warning \xE2\x80\xB9"
              "b>not bold\xE2\x80\xB9/b></color>");

    // Show Info off (the second row): the info line goes, the warning stays last.
    Tap(Row(1));
    Step(2);
    const auto filtered = overlay->Top()->Items().size();
    EXPECT_EQ(filtered, rows - 1);
    EXPECT_NE(TextsOf(Row(filtered - 1)).find("a warning"), std::string::npos);

    // Clear (the fifth row) empties the ring.
    Tap(Row(4));
    Step(2);
    EXPECT_EQ(console->Lines().size(), 0u);
}

TEST(LogConsoleTest, TheRingKeepsTheNewestLinesAndStopsListeningWhenDestroyed) {
    Runtime rt;
    Log::Capture quiet;
    GameObject& go = GameObject::Create("Console");
    auto& console = go.AddComponent<LogConsole>();
    console.SetCapacity(3);
    for (int i = 0; i < 5; ++i)
        Log::Write(i % 2 ? LogLevel::Error : LogLevel::Info, fmt::format("line {}", i));
    const auto lines = console.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "line 2");
    EXPECT_EQ(lines[2].text, "line 4");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
    EXPECT_EQ(console.Count(LogLevel::Info), 2u);
    EXPECT_EQ(console.Version(), 6u);  // five lines and the capacity change

    Log::Info("{}", std::string(LogConsole::kMaxLineLength + 50, 'x'));
    EXPECT_EQ(console.Lines().back().text.size(), LogConsole::kMaxLineLength);

    DestroyImmediate(go);
    Log::Info("after the console");  // the sanitizers catch a listener left behind
    EXPECT_TRUE(quiet.Contains("after the console"));
}

TEST(PerformanceMonitorTest, StatmGivesTheResidentPagesTimesThePageSize) {
    struct Case {
        const char* text;
        std::optional<uint64_t> bytes;
    };
    // The second field counts pages: 25 * 4096 = 102400 bytes. Extra blanks are accepted and the
    // newline is optional; a missing field, letters or a number past 64 bits gives no value, not
    // zero.
    for (const Case& c : {Case{"100 25 3 4 0 5 0\n", 25 * 4096u}, Case{"  7   9", 9 * 4096u},
                          Case{"", std::nullopt}, Case{"12", std::nullopt}, Case{"a b", std::nullopt},
                          Case{"1 99999999999999999999", std::nullopt}}) {
        EXPECT_EQ(PerformanceMonitor::ParseStatm(c.text, 4096), c.bytes) << c.text;
    }
    // The count itself just fits in 64 bits, but times 4096 it would overflow; that must give no
    // value, not a wrapped number.
    EXPECT_EQ(PerformanceMonitor::ParseStatm("1 18446744073709551615", 4096), std::nullopt);
}

}  // namespace
