#pragma once
// Runs one of the programs as a child process and collects what it prints, for the command-line tests.
#include <chrono>
#include <string>
#include <vector>

namespace Delve::Testing {

struct ChildResult {
    int status = -1;  // exit status, or -1 when the child was killed (by a signal or the time limit)
    bool timedOut = false;
    std::string out, err;
    std::string Both() const { return out + err; }
};

class Child {
public:
    // Starts `program` with `args` in this process's environment.
    Child(const std::string& program, const std::vector<std::string>& args);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Reads stdout until it holds `text` or the time runs out; true when it does.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit);
    void Signal(int signal);
    // Waits for the end (killing the child after `limit`) and returns what it printed.
    ChildResult Finish(std::chrono::milliseconds limit = std::chrono::seconds(60));

private:
    void Pump(int timeoutMs);
    int pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    ChildResult result_;
    bool finished_ = false;
};

// Start, wait, collect.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args);

}  // namespace Delve::Testing
