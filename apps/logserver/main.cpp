// The local logging server. Listens on 127.0.0.1 only and runs until interrupted; `--help` lists the
// options.
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>

#include "Cli.h"
#include "LogServer.h"

namespace {
// A signal handler may do very little, so it only sets this flag and main does the actual
// stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 8181;
    LogServer::Options options;
    std::string out = "logserver.jsonl";
    CLI::App app{"Speaks the logging protocol on loopback and writes what it receives as JSON lines."};
    Delve::Cli::SetUp(app, "logserver");
    // The range starts at 1, so Start's "any free port" value of 0 cannot be chosen here.
    Delve::Cli::WholeIn(
        app.add_option("--port", port, "Port on 127.0.0.1 to listen on")->capture_default_str(), "PORT", 1,
        65535);
    app.add_option("--base", options.basePath, "Path under which the requests come")
        ->capture_default_str()
        ->type_name("PATH")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // An empty string tells CLI11 the value is accepted; other text is the error
                // shown. A plain "/" passes, and the server then trims it to an empty base path.
                return !text.empty() && text.front() == '/' ? std::string()
                                                            : "'" + text + "' does not start with /";
            },
            std::string()));
    Delve::Cli::FileToWrite(
        app.add_option("--out", out, "JSON-lines file the requests are appended to")->capture_default_str(),
        "FILE");
    if (auto status = Delve::Cli::Parse(app, argc, argv)) return *status;
    options.jsonLines = out;

    LogServer::Server server(options);
    if (server.Start(port) < 0) {
        std::cerr << "logserver: cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    // Installed once the server listens; a signal during start-up keeps its default effect. The
    // loop below notices the flag within about 100 ms.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "logging server at " << server.BaseUrl() << ", writing " << options.jsonLines.string()
              << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The destructor calls Stop again, which then finds no thread left to join.
    server.Stop();
    return 0;
}
