/*
 * Fills the built-in debug pages with rows about the system, time, application, screen, quality,
 * input, physics and graphics. The overlay runs a page's Configure once, when it is pushed, and
 * then calls the AddValue lambdas again on each refresh, so they fetch current engine state
 * instead of capturing it. Facts that stay the same for the whole run go through Fixed, which
 * wraps a stored string in the same kind of reader. AddBuiltInPageLinks puts one link per page on
 * the page it is given.
 */
#include <Engine/DebugPages/BuiltInPages.h>

#include <string>
#include <thread>

#include <fmt/format.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <Engine/Core/Log.h>
#include <Engine/Core/Runtime.h>
#include <Engine/Core/Scene.h>
#include <Engine/DebugPages/PerformanceMonitor.h>
#include <Engine/Input/Devices.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Physics/Rigidbody2D.h>
#include <Engine/Platform/AppInfo.h>
#include <Engine/Platform/Paths.h>
#include <Engine/Render/RenderWorld.h>
#include <Engine/Ui/EventSystem.h>
#include <Engine/Ui/Screen.h>

namespace Engine::DebugPages {

namespace {

// Two decimals keep the row steady while values change: {1, -0.5} gives "(1.00, -0.50)".
std::string Vec(Vector2 v) {
    return fmt::format("({:.2f}, {:.2f})", v.x, v.y);
}
std::string Vec(Vector3 v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}
std::string YesNo(bool v) {
    return v ? "yes" : "no";
}
// Counts 1024 * 1024 bytes as one MB and divides as double to keep the fraction: 1572864 bytes
// give "1.5 MB".
std::string Mb(uint64_t bytes) {
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
}

// Values other than the four fixed orientations fall to the default and read as "Auto".
const char* OrientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait:
            return "Portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "Portrait upside down";
        case ScreenOrientation::LandscapeLeft:
            return "Landscape left";
        case ScreenOrientation::LandscapeRight:
            return "Landscape right";
        default:
            return "Auto";
    }
}

// Fixed facts are read once; the rest every frame.
void Fixed(DebugPage& page, std::string label, std::string value) {
    // The string moves into the lambda and is copied out on each read, so a fixed row is refreshed
    // by the same path as a live one.
    page.AddValue(std::move(label), [value = std::move(value)] { return value; });
}

}  // namespace

void SystemInfoPage::Configure() {
    utsname name{};
    // uname returns 0 on success; on failure the two rows that depend on it show "unknown".
    const bool named = uname(&name) == 0;
    Fixed(*this, "Operating system", named ? fmt::format("{} {}", name.sysname, name.release) : "unknown");
    // Fixed takes a std::string, so the machine name is copied before the local utsname goes away.
    Fixed(*this, "Machine", named ? name.machine : "unknown");
    // The standard lets hardware_concurrency return 0 when the count cannot be found, and the row
    // then shows 0.
    Fixed(*this, "Processors", fmt::format("{}", std::thread::hardware_concurrency()));
    // sysconf returns -1 on failure, so both results are tested before the cast to unsigned, which
    // would turn -1 into a huge number. Widening before the product also avoids overflow where
    // long has 32 bits. For example, 4194304 pages of 4096 bytes give "16384.0 MB".
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    Fixed(*this, "System memory",
          pages > 0 && pageSize > 0 ? Mb(static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize))
                                    : "unknown");
    // Read through the static function, so the row works without a PerformanceMonitor in the
    // scene.
    AddValue("Resident memory", [] {
        const auto bytes = PerformanceMonitor::ReadResidentBytes();
        return bytes ? Mb(*bytes) : std::string("unknown");
    });
    // __VERSION__ is a string literal, so it joins the prefix at compile time.
    Fixed(*this, "Compiler", "g++ " __VERSION__);
    Fixed(*this, "Build", kDevelopmentBuild ? "development" : "release");
}

void TimePage::Configure() {
    AddValue("Time", [] { return fmt::format("{:.3f} s", Time::Elapsed()); });
    AddValue("Unscaled time", [] { return fmt::format("{:.3f} s", Time::UnscaledElapsed()); });
    AddValue("Real time since start", [] { return fmt::format("{:.3f} s", Time::RealtimeSinceStartup()); });
    // Four decimals because frame times are small: at 60 frames per second this shows 0.0167 s,
    // where three would show 0.017 s.
    AddValue("Delta time", [] { return fmt::format("{:.4f} s", Time::DeltaTime()); });
    AddValue("Unscaled delta time", [] { return fmt::format("{:.4f} s", Time::UnscaledDeltaTime()); });
    AddValue("Fixed delta time", [] { return fmt::format("{:.4f} s", Time::FixedDeltaTime()); });
    AddValue("Maximum delta time",
             [] { return fmt::format("{:.4f} s", Runtime::Current().Time().maximumDeltaTime); });
    AddValue("Time scale", [] { return fmt::format("{:.2f}", Time::TimeScale()); });
    AddValue("Frame", [] { return fmt::format("{}", Time::FrameCount()); });
}

void ApplicationPage::Configure() {
    AddValue("Version", [] { return AppInfo::Version(); });
    AddValue("Identifier", [] { return AppInfo::Identifier(); });
    AddValue("Data folder", [] { return Paths::PersistentDataPath().string(); });
    // The scene is looked up on each read, since a captured reference would go stale after a scene
    // change.
    AddValue("Active scene", [] {
        const Scene& scene = Runtime::Current().ActiveScene();
        return fmt::format("{} (build index {})", scene.Name(), scene.BuildIndex());
    });
    AddValue("Loaded scenes", [] { return fmt::format("{}", Runtime::Current().LoadedScenes().size()); });
    AddValue("Objects", [] { return fmt::format("{}", Runtime::Current().ObjectCount()); });
    AddValue("Target frame rate", [] {
        const int fps = Application::TargetFrameRate();
        // A negative rate means no fixed target: -1 shows "display's" and 60 shows "60". The
        // quality page prints the same setting as the raw number.
        return fps < 0 ? std::string("display's") : fmt::format("{}", fps);
    });
    Fixed(*this, "Development build", YesNo(kDevelopmentBuild));
}

void ScreenPage::Configure() {
    AddValue("Resolution", [] { return fmt::format("{} x {}", Screen::Width(), Screen::Height()); });
    AddValue("DPI", [] { return fmt::format("{:.0f}", Screen::Dpi()); });
    AddValue("Safe area", [] {
        // One copy of the rectangle, so its four numbers come from the same reading.
        const Rect r = Screen::SafeArea();
        return fmt::format("{:.0f}, {:.0f}  {:.0f} x {:.0f}", r.x, r.y, r.width, r.height);
    });
    AddValue("Orientation", [] { return std::string(OrientationName(Screen::Orientation())); });
}

void QualitySettingsPage::Configure() {
    AddValue("V-sync count", [] { return fmt::format("{}", Application::VSyncCount()); });
    AddValue("Target frame rate", [] { return fmt::format("{}", Application::TargetFrameRate()); });
    // The step length turned into a rate: 0.02 s gives 50.
    AddValue("Fixed steps per second", [] { return fmt::format("{:.0f}", 1.0f / Time::FixedDeltaTime()); });
    AddValue("Ambient light", [] {
        // Looked up on each read because the world may not exist yet or may have gone; a dash
        // stands for no world. The graphics page follows the same rule.
        const RenderWorld* world = RenderWorld::Find();
        if (!world) return std::string("-");
        const Color c = world->AmbientLight();
        return fmt::format("{:.2f} {:.2f} {:.2f}", c.r, c.g, c.b);
    });
}

void InputPage::Configure() {
    AddValue("Keys down", [] {
        std::string keys;
        // Tests the key codes from 0 up to Key::Count, so the enum has to stay contiguous with
        // Count last. A space goes before each name but the first.
        for (int k = 0; k < static_cast<int>(Key::Count); ++k)
            if (Keyboard::Current().IsKeyDown(static_cast<Key>(k)))
                keys += (keys.empty() ? "" : " ") + std::string(KeyName(static_cast<Key>(k)));
        return keys.empty() ? std::string("none") : keys;
    });
    AddValue("Mouse", [] {
        const Mouse& m = Mouse::Current();
        // Held buttons show their letter and the others a dash: with just the left one down at
        // (10, 20) the row reads "(10.00, 20.00) L--".
        return fmt::format("{} {}{}{}", Vec(m.Position()), m.IsButtonDown(MouseButton::Left) ? "L" : "-",
                           m.IsButtonDown(MouseButton::Middle) ? "M" : "-",
                           m.IsButtonDown(MouseButton::Right) ? "R" : "-");
    });
    AddValue("Touch", [] {
        const Touchscreen& t = Touchscreen::Current();
        // The position is shown only during a press; otherwise the row reads "up".
        return t.IsPressed() ? Vec(t.Position()) : std::string("up");
    });
    AddValue("Left stick", [] { return Vec(Gamepad::Current().LeftStick()); });
    AddValue("Right stick", [] { return Vec(Gamepad::Current().RightStick()); });
    AddValue("Pointer over UI", [] { return YesNo(EventSystem::Current().IsPointerOverGameObject()); });
}

void PhysicsPage::Configure() {
    AddValue("Gravity", [] { return Vec(Physics::Gravity()); });
    AddValue("Auto simulation", [] { return YesNo(Physics::AutoSimulation()); });
    AddValue("Queries hit triggers", [] { return YesNo(Physics::QueriesHitTriggers()); });
    AddValue("Exits reported on removal", [] { return YesNo(Physics::ReportExitsOnRemoval()); });
    AddValue("Named layers", [] {
        std::string names;
        // Layers without a name are skipped: if layer 0 is "A", layer 1 has no name and layer 2 is
        // "B", the row reads "A, B". With no names at all it stays empty.
        for (int layer = 0; layer < LayerMask::kLayerCount; ++layer)
            if (std::string name = LayerMask::LayerToName(layer); !name.empty())
                names += (names.empty() ? "" : ", ") + name;
        return names;
    });
}

void Physics2DPage::Configure() {
    AddValue("Gravity", [] { return Vec(Rigidbody2D::Gravity()); });
    AddLabel("Bodies are point masses: no 2D colliders or contacts.");
}

void GraphicsPage::Configure() {
    AddValue("Render size", [] {
        const RenderWorld* world = RenderWorld::Find();
        return world ? fmt::format("{} x {}", world->ScreenWidth(), world->ScreenHeight()) : std::string("-");
    });
    AddValue("Cameras, renderers, lights", [] {
        const RenderWorld* world = RenderWorld::Find();
        // The counts follow the order of the words in the row's label, so change both together.
        return world ? fmt::format("{}, {}, {}", world->Cameras().size(), world->Renderers().size(),
                                   world->Lights().size())
                     : std::string("-");
    });
    AddValue("World texts", [] {
        const RenderWorld* world = RenderWorld::Find();
        return world ? fmt::format("{}", world->Texts().size()) : std::string("-");
    });
    // A fixed text, not a value asked of the graphics driver.
    Fixed(*this, "Back end", "OpenGL 3.3 core or OpenGL ES 3.0 (the window)");
}

// The order of these calls is the order of the rows. Following a link makes the page anew, so its
// Configure runs again for each visit.
void AddBuiltInPageLinks(DebugPage& page) {
    page.AddPageLink<SystemInfoPage>(SystemInfoPage::kTitle);
    page.AddPageLink<TimePage>(TimePage::kTitle);
    page.AddPageLink<ApplicationPage>(ApplicationPage::kTitle);
    page.AddPageLink<ScreenPage>(ScreenPage::kTitle);
    page.AddPageLink<QualitySettingsPage>(QualitySettingsPage::kTitle);
    page.AddPageLink<InputPage>(InputPage::kTitle);
    page.AddPageLink<PhysicsPage>(PhysicsPage::kTitle);
    page.AddPageLink<Physics2DPage>(Physics2DPage::kTitle);
    page.AddPageLink<GraphicsPage>(GraphicsPage::kTitle);
}

}  // namespace Engine::DebugPages
