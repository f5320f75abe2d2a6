// The four programs' command lines, run as a user would run them.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

using Delve::Testing::Child;
using Delve::Testing::RunChild;

struct Program {
    const char* name;
    std::string path;
    std::vector<std::string> options;  // every option --help must name
};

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
        list.push_back({"delve",
                        KT_WINDOW,
                        {"--scene", "--seed", "--data-dir", "--width", "--height", "--frames", "--screenshot",
                         "--kit-test-scene", "--help", "--version"}});
#endif
        return list;
    }();
    return programs;
}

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
        for (const std::string& option : program.options)
            EXPECT_NE(help.out.find(option), std::string::npos) << option;

        const auto version = RunChild(program.path, {"--version"});
        EXPECT_EQ(version.status, 0) << version.Both();
        EXPECT_EQ(version.out, std::string(program.name) + " " + KT_VERSION + "\n");
    }
}

TEST(CommandLine, BadValuesExitTwoNamingTheOption) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        const char* named;  // what the message must hold
    };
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
        // options that exclude each other
        {"delve", {"--kit-test-scene", "--scene", "1"}, "--scene"},
        // one folder too many
        {"delve-contentcheck", {KT_SOURCE_DIR "/assets", "extra"}, "extra"},
    };
    for (const Case& c : cases) {
        std::string line = c.program;
        for (const auto& a : c.args) line += " " + a;
        SCOPED_TRACE(line);
        const Program* program = nullptr;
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
    EXPECT_NE(headless.out.find("frames 3\nstate "), std::string::npos) << headless.out;

    const auto content = RunChild(Find("delve-contentcheck").path, {KT_SOURCE_DIR "/assets"});
    EXPECT_EQ(content.status, 0) << content.Both();
    EXPECT_NE(content.out.find("is complete"), std::string::npos) << content.out;
}

// A port nobody listens on now (the kernel's pick, released at once).
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t size = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST(CommandLine, LogServerServesOnTheGivenPortUntilInterrupted) {
    const auto out = std::filesystem::path(testing::TempDir()) / "cli_logserver.jsonl";
    const std::string port = std::to_string(FreePort());
    Child server(Find("logserver").path, {"--port", port, "--base", "/log/v3", "--out", out.string()});
    ASSERT_TRUE(server.WaitForOutput("logging server at http://127.0.0.1:" + port + "/log/v3",
                                     std::chrono::seconds(20)));
    server.Signal(SIGTERM);
    const auto result = server.Finish();
    EXPECT_EQ(result.status, 0) << result.Both();
}

#ifdef KT_WINDOW
TEST(CommandLine, WindowTakesTheSceneAndStillWritesItsScreenshot) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const auto shot = std::filesystem::path(testing::TempDir()) / "cli_window.png";
    std::filesystem::remove(shot);
    // The system's GL driver leaves allocations the leak checker would report at exit.
    const auto result = RunChild(
        "/usr/bin/env", {"ASAN_OPTIONS=detect_leaks=0", "xvfb-run", "-a", KT_WINDOW, "--scene", "2",
                         "--frames", "3", "--width", "64", "--height", "48", "--screenshot", shot.string()});
    EXPECT_EQ(result.status, 0) << result.Both();
    EXPECT_NE(result.out.find("screenshot " + shot.string() + " 64x48 after 3 frames"), std::string::npos)
        << result.Both();
    EXPECT_TRUE(std::filesystem::exists(shot));
}
#endif

}  // namespace
