// The local logging server: `logserver [--port 8181] [--base /log/v2] [--out logserver.jsonl]`.
// Listens on 127.0.0.1 only and runs until interrupted.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "LogServer.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    int port = 8181;
    LogServer::Options options;
    options.jsonLines = "logserver.jsonl";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--port")
            port = std::atoi(argv[i + 1]);
        else if (flag == "--base")
            options.basePath = argv[i + 1];
        else if (flag == "--out")
            options.jsonLines = argv[i + 1];
        else {
            std::cerr << "unknown option " << flag << "\n";
            return 2;
        }
    }
    LogServer::Server server(options);
    if (server.Start(port) < 0) {
        std::cerr << "cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "logging server at " << server.BaseUrl() << ", writing " << options.jsonLines.string()
              << std::endl;
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
