#pragma once
// The loopback Socket.IO server of socket_server.py, run as a child process for one test. It reports what
// it sees as JSON lines, which WaitFor reads while the test's frames run.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace TestSupport {

class SocketServer {
public:
    // With a certificate chain and key (PEM files) it serves wss://.
    explicit SocketServer(std::string cert = {}, std::string key = {}) : tls_(!cert.empty()) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
        const std::string script = std::string(KT_SOURCE_DIR) + "/tests/TorvelSdk/socket_server.py";
        // Debian's interpreter: the one that has the Socket.IO server package.
        std::vector<std::string> args = {"/usr/bin/python3", script};
        if (tls_) args.insert(args.end(), {"--cert", cert, "--key", key});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toServer_ = in[1];
        fromServer_ = out[0];
        if (rc != 0) throw std::runtime_error("cannot start the Socket.IO test server");
        const auto first = WaitFor([](const nlohmann::json& j) { return j.contains("port"); }, {}, 15.0);
        if (!first) throw std::runtime_error("the Socket.IO test server did not start");
        port_ = (*first)["port"].get<int>();
    }
    ~SocketServer() {
        ::close(toServer_);  // the server stops when its input closes
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                ::close(fromServer_);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        ::close(fromServer_);
    }
    SocketServer(const SocketServer&) = delete;
    SocketServer& operator=(const SocketServer&) = delete;

    std::string Url() const {
        return (tls_ ? "wss://127.0.0.1:" : "ws://127.0.0.1:") + std::to_string(port_);
    }

    // Sends a command and waits until the server has carried it out.
    void Command(const nlohmann::json& cmd, const std::function<void()>& pump) {
        const std::string line = cmd.dump() + "\n";
        for (std::size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(toServer_, line.data() + done, line.size() - done);
            if (n <= 0) throw std::runtime_error("the Socket.IO test server is gone");
            done += static_cast<std::size_t>(n);
        }
        if (!WaitFor([](const nlohmann::json& j) { return j.contains("done"); }, pump))
            throw std::runtime_error("the Socket.IO test server did not carry out " + cmd.dump());
    }

    // The first unread line that `match` accepts, taken out; nothing after `seconds`. `pump` runs between
    // reads (the test's frames).
    std::optional<nlohmann::json> WaitFor(const std::function<bool(const nlohmann::json&)>& match,
                                          const std::function<void()>& pump, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            for (auto it = pending_.begin(); it != pending_.end(); ++it)
                if (match(*it)) {
                    nlohmann::json found = std::move(*it);
                    pending_.erase(it);
                    return found;
                }
            if (std::chrono::steady_clock::now() > end) return std::nullopt;
            Read(5);
            if (pump) pump();
        }
    }

    // Unread lines, oldest first.
    const std::deque<nlohmann::json>& Pending() const { return pending_; }

private:
    void Read(int timeoutMs) {
        pollfd p{fromServer_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return;
        char buffer[65536];
        const ssize_t n = ::read(fromServer_, buffer, sizeof buffer);
        if (n <= 0) return;
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
            pending_.push_back(nlohmann::json::parse(partial_.substr(0, nl), nullptr, false));
            partial_.erase(0, nl + 1);
        }
    }

    bool tls_ = false;
    pid_t pid_ = -1;
    int toServer_ = -1, fromServer_ = -1;
    int port_ = 0;
    std::string partial_;
    std::deque<nlohmann::json> pending_;
};

}  // namespace TestSupport
