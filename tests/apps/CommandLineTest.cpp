// The four programs' command lines, run as a user would run them.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using Delve::Testing::Child;
using Delve::Testing::RunChild;

// Launches the built programs as child processes with chosen command lines and checks their exit
// status and what each stream holds. A table supplies each program's path and option names; tests
// walk the whole table or look one program up by name. The window is in that table only when
// KT_WINDOW is defined, so the table of bad command lines passes over its cases otherwise. Tests
// that need the window to draw go through a wrapper that gives it a virtual display and recovers
// its exit status from the printed text.
struct Program {
    // Both the lookup key and the first word --version must print, so it has to match what the
    // program calls itself.
    const char* name;
    std::string path;
    std::vector<std::string> options;  // every option --help must name
};

// The lambda runs once, on the first call. Later calls return the same unchanged list, so
// references and pointers into it stay good between tests.
const std::vector<Program>& Programs() {
    static const std::vector<Program> programs = [] {
        std::vector<Program> list = {
            {"delve-headless",
             KT_HEADLESS,
             {"--scene", "--seed", "--data-dir", "--frames", "--dt", "--input", "--state", "--help",
              "--version"}},
            {"logserver", KT_LOGSERVER, {"--port", "--base", "--out", "--help", "--version"}},
            {"delve-contentcheck", KT_CONTENTCHECK, {"assets", "--help", "--version"}},
        };
#ifdef KT_WINDOW
        // Without KT_WINDOW the table ends at three programs and a lookup of "delve" finds
        // nothing.
        list.push_back({"delve",
                        KT_WINDOW,
                        {"--scene", "--seed", "--data-dir", "--width", "--height", "--frames", "--screenshot",
                         "--screenshot-at", "--input", "--kit-test-scene", "--help", "--version"}});
#endif
        return list;
    }();
    return programs;
}

// Throws on an unknown name, so it suits only programs that must be in the table. Where the window
// may be absent, search the table and handle the miss instead.
const Program& Find(std::string_view name) {
    for (const Program& p : Programs())
        if (p.name == name) return p;
    throw std::runtime_error("no program " + std::string(name));
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionPrintsTheVersionText) {
    for (const Program& program : Programs()) {
        SCOPED_TRACE(program.name);
        const auto help = RunChild(program.path, {"--help"});
        EXPECT_EQ(help.status, 0) << help.Both();
        // Help has to be on stdout, not stderr. This is a plain substring search, so layout and
        // wording around the option are free.
        for (const std::string& option : program.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << option;

        const auto version = RunChild(program.path, {"--version"});
        EXPECT_EQ(version.status, 0) << version.Both();
        // The whole of stdout is compared: the name, one space, KT_VERSION and one newline. A
        // banner or a second line would fail.
        EXPECT_EQ(version.out, std::string(program.name) + " " + KT_VERSION + "\n");
    }
}

// The programs share one contract for a refused command line: status 2, a message on stderr
// holding the offending option or argument, and nothing on stdout.
TEST(CommandLine, BadValuesExitTwoNamingTheOption) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* named;  // what the message must hold
    };
    // Several values sit just past an edge: 65536 is one more than the largest port, and
    // 2147483648 one more than the largest signed 32-bit number. Frames count from 0, so with
    // --frames 5 the last is frame 4 and "5:shot.png" is never reached. KT_HEADLESS as --data-dir
    // is a file where a folder is needed.
    const std::vector<Case> cases = {
        // unknown option
        {"delve-headless", {"--bogus", "1"}, "--bogus"},
        {"logserver", {"--bogus"}, "--bogus"},
        {"delve-contentcheck", {"--bogus"}, "--bogus"},
        {"delve", {"--bogus"}, "--bogus"},
        // missing value
        {"delve-headless", {"--frames"}, "--frames"},
        {"logserver", {"--port"}, "--port"},
        {"delve", {"--width"}, "--width"},
        // wrong type
        {"delve-headless", {"--seed", "abc"}, "--seed"},
        {"delve-headless", {"--frames", "1.5"}, "--frames"},
        {"delve-headless", {"--dt", "fast"}, "--dt"},
        {"logserver", {"--port", "abc"}, "--port"},
        {"delve", {"--height", "tall"}, "--height"},
        // out of range
        {"logserver", {"--port", "0"}, "--port"},
        {"logserver", {"--port", "65536"}, "--port"},
        {"logserver", {"--base", "log"}, "--base"},
        {"delve-headless", {"--frames", "-1"}, "--frames"},
        {"delve-headless", {"--scene", "99"}, "--scene"},
        {"delve-headless", {"--scene", "-1"}, "--scene"},
        {"delve-headless", {"--seed", "2147483648"}, "--seed"},
        {"delve-headless", {"--dt", "0"}, "--dt"},
        {"delve-headless", {"--dt", "nan"}, "--dt"},
        {"delve", {"--scene", "99"}, "--scene"},
        {"delve", {"--frames", "0"}, "--frames"},
        // missing files and folders
        {"delve-headless", {"--input", "/nonexistent/input.json"}, "--input"},
        {"delve-headless", {"--state", "/nonexistent/state.json"}, "--state"},
        {"delve-headless", {"--data-dir", KT_HEADLESS}, "--data-dir"},
        {"delve-contentcheck", {"/nonexistent/assets"}, "assets"},
        {"delve", {"--screenshot", "/nonexistent/shot.png"}, "--screenshot"},
        {"delve", {"--screenshot-at", "/nonexistent/shot.png"}, "--screenshot-at"},
        {"delve", {"--screenshot-at", "-1:shot.png"}, "--screenshot-at"},
        {"delve", {"--screenshot-at", "3:/nonexistent/shot.png"}, "--screenshot-at"},
        {"delve", {"--screenshot-at", "5:shot.png", "--frames", "5"}, "--screenshot-at"},
        {"delve", {"--input", "/nonexistent/input.json"}, "--input"},
        // options that exclude each other
        {"delve", {"--kit-test-scene", "--scene", "1"}, "--scene"},
        // one folder too many
        {"delve-contentcheck", {KT_SOURCE_DIR "/assets", "extra"}, "extra"},
    };
    for (const Case& c : cases) {
        // The command line is put back together so that a failure shows which case it belongs to.
        std::string line = c.program;
        for (const auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const Program* program = nullptr;
        // Searched by hand because Find() would throw for a window that was not built. The
        // string_view makes this a comparison of text, not of pointers.
        for (const Program& p : Programs())
            if (p.name == std::string_view(c.program)) program = &p;
        if (!program) continue;  // the window is not built on this machine
        const auto result = RunChild(program->path, c.args);
        EXPECT_EQ(result.status, 2) << result.Both();
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

TEST(CommandLine, GoodCommandLinesStillRun) {
    const auto headless =
        RunChild(Find("delve-headless").path, {"--frames", "3", "--seed", "5", "--dt", "0.02"});
    EXPECT_EQ(headless.status, 0) << headless.Both();
    // The search text spans the line break, so the state line has to follow the frame count
    // directly.
    EXPECT_NE(headless.out.find("frames 3\nstate "), std::string::npos) << headless.out;

    const auto content = RunChild(Find("delve-contentcheck").path, {KT_SOURCE_DIR "/assets"});
    EXPECT_EQ(content.status, 0) << content.Both();
    EXPECT_NE(content.out.find("is complete"), std::string::npos) << content.out;
}

// A port nobody listens on now (the kernel's pick, released at once).
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to choose a free one in bind.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t size = sizeof addr;
    // Reads back the port bind was given; until this call addr still holds 0. The size goes in as
    // the room available and comes out as the length written.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    // Closed before returning, because the server has to bind this same port itself.
    close(fd);
    return ntohs(addr.sin_port);
}

TEST(CommandLine, LogServerServesOnTheGivenPortUntilInterrupted) {
    const auto out = std::filesystem::path(testing::TempDir()) / "cli_logserver.jsonl";
    const std::string port = std::to_string(FreePort());
    Child server(Find("logserver").path, {"--port", port, "--base", "/log/v3", "--out", out.string()});
    // This line is the sign that the server is up. A signal sent sooner could arrive before the
    // server is ready to handle it, and a child killed by a signal reports -1 instead of 0.
    ASSERT_TRUE(server.WaitForOutput("logging server at http://127.0.0.1:" + port + "/log/v3",
                                     std::chrono::seconds(20)));
    server.Signal(SIGTERM);
    const auto result = server.Finish();
    // Status 0 shows that the server took SIGTERM as a request to stop and left by its normal
    // exit.
    EXPECT_EQ(result.status, 0) << result.Both();
}

#ifdef KT_WINDOW
// The window under a virtual display, with the window's own exit status: xvfb-run's is replaced by its own
// when its clean-up fails, as it can when several run at once, so a shell around the window prints it.
Delve::Testing::ChildResult RunWindow(const std::vector<std::string>& args) {
    // The system's GL driver leaves allocations the leak checker would report at exit.
    std::vector<std::string> command = {"ASAN_OPTIONS=detect_leaks=0",
                                        "xvfb-run",
                                        "-a",
                                        "sh",
                                        "-c",
                                        "\"$0\" \"$@\"; echo \"window exit status $?\"",
                                        KT_WINDOW};
    // With sh -c, the word after the script becomes $0, here the window's path, and the rest
    // become "$@". The quotes in the script keep each argument whole, even one with spaces in it.
    command.insert(command.end(), args.begin(), args.end());
    // Going through env sets ASAN_OPTIONS for the child alone and leaves this process's
    // environment as it was.
    auto result = RunChild("/usr/bin/env", command);
    const std::string marker = "window exit status ";
    // The last marker is the one the shell printed after the window ended. Without a marker, as
    // when the shell never started, the status and output of the wrapper command stay as they are.
    if (const auto at = result.out.rfind(marker); at != std::string::npos) {
        // Parsing stops at the newline: "window exit status 1" gives 1. The erase then cuts from
        // the marker to the end, so callers see only what came before it.
        result.status = std::atoi(result.out.c_str() + at + marker.size());
        result.out.erase(at);
    }
    return result;
}

// The window reads the runner's script with the runner's checks: the same refusal, before any window opens.
TEST(CommandLine, WindowAndRunnerRefuseABadInputScriptAlike) {
    const auto dir = std::filesystem::path(testing::TempDir());
    struct Case {
        const char* text;
        std::vector<std::string> frames;
        const char* message;  // after "<program>: "
    };
    // In the second case --frames 9 allows frames 0 to 8, so an entry for frame 9 is one too late.
    const std::vector<Case> cases = {
        {R"([{"frame": 1, "jmp": true}])", {"--frames", "10"}, "entry 0 (frame 1): unknown key \"jmp\""},
        {R"([{"frame": 9, "press": "BtnPickaxe"}])",
         {"--frames", "9"},
         "entry 0 (frame 9): the run has only 9"},
        {R"({"frame": 1})", {"--frames", "10"}, "expected a list of entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto file = dir / ("cli_bad_input-" + std::to_string(::getpid()) + ".json");
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before a child opens it.
        std::ofstream(file) << c.text;
        for (const char* program : {"delve", "delve-headless"}) {
            std::vector<std::string> args = {"--input", file.string()};
            args.insert(args.end(), c.frames.begin(), c.frames.end());
            // Started directly, without the virtual display, since the refusal must come first
            // even for the window.
            const auto result = RunChild(Find(program).path, args);
            EXPECT_EQ(result.status, 2) << result.Both();
            EXPECT_NE(result.err.find(std::string(program) + ": --input: " + file.string() + ": "),
                      std::string::npos)
                << result.err;
            EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        }
    }
}

TEST(CommandLine, WindowReplaysPressesAndStopsOnOneThatCannotBeApplied) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const auto dir = std::filesystem::path(testing::TempDir());
    // Named per process: other checkouts may run this test at the same time in the same temporary folder.
    const std::string tag = std::to_string(::getpid());
    const auto input = dir / ("cli_window_input-" + tag + ".json");
    std::ofstream(input) << R"([{"frame": 2, "move": [0, 1]}, {"frame": 4, "press": "BtnNowhere"}])";
    const auto shot = dir / ("cli_window_at-" + tag + ".png");
    std::filesystem::remove(shot);
    // Frame 3 is the fourth frame, hence "after 4 frames" below. A limit of 8 leaves room for
    // frame 4's entry, so the script ends the run and not the frame count.
    const auto result = RunWindow({"--scene", "2", "--width", "64", "--height", "48", "--input",
                                   input.string(), "--screenshot-at", "3:" + shot.string(), "--frames", "8"});
    // Status 1, not 2: the script is well formed, and whether a button exists is known only when
    // its frame is played.
    EXPECT_EQ(result.status, 1) << result.Both();
    // The picture of frame 3 was taken before frame 4's entry stopped the run.
    EXPECT_NE(result.out.find("screenshot " + shot.string() + " 64x48 after 4 frames"), std::string::npos)
        << result.Both();
    EXPECT_NE(result.err.find("delve: --input: entry 1 (frame 4): no active button named \"BtnNowhere\""),
              std::string::npos)
        << result.err;
}

TEST(CommandLine, WindowTakesTheSceneAndStillWritesItsScreenshot) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const auto shot =
        std::filesystem::path(testing::TempDir()) / ("cli_window-" + std::to_string(::getpid()) + ".png");
    // A picture left under the same name would let the final existence check pass without this run
    // writing one.
    std::filesystem::remove(shot);
    const auto result = RunWindow(
        {"--scene", "2", "--frames", "3", "--width", "64", "--height", "48", "--screenshot", shot.string()});
    EXPECT_EQ(result.status, 0) << result.Both();
    EXPECT_NE(result.out.find("screenshot " + shot.string() + " 64x48 after 3 frames"), std::string::npos)
        << result.Both();
    EXPECT_TRUE(std::filesystem::exists(shot));
}
#endif

}  // namespace
