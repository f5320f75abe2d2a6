/*
 * Starts a program as a child process and collects its output and exit status. The constructor
 * connects the child's stdout and stderr to two pipes, and Pump moves whatever arrives into the
 * result. WaitForOutput pumps until a text appears, while Finish pumps until both pipes close and
 * then reaps the process. A child not finished by then is killed in the destructor.
 */
#include "ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace Delve::Testing {

Child::Child(const std::string& program, const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    // The array points into the caller's strings without copying them, and execv needs the null at
    // its end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        close(out[1]);
        close(err[1]);
        execv(program.c_str(), argv.data());
        // Reached only if execv fails; _exit leaves the parent's copied stdio buffers unflushed.
        _exit(127);
    }
    // While the parent held a write end, the pipe would never report its end.
    close(out[1]);
    close(err[1]);
    outFd_ = out[0];
    errFd_ = err[0];
}

Child::~Child() {
    if (!finished_) {
        Signal(SIGKILL);
        Finish(std::chrono::seconds(5));
    }
}

// Reads what is there on either pipe; a closed one (-1) is skipped by poll.
void Child::Pump(int timeoutMs) {
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
    if (poll(fds, 2, timeoutMs) <= 0) return;
    char buffer[4096];
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        int& fd = i == 0 ? outFd_ : errFd_;
        if (n <= 0) {
            close(fd);
            fd = -1;
        } else {
            (i == 0 ? result_.out : result_.err).append(buffer, static_cast<size_t>(n));
        }
    }
}

bool Child::WaitForOutput(const std::string& text, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (result_.out.find(text) == std::string::npos) {
        // Output already collected counts, even after the pipe has closed.
        if (outFd_ < 0 || std::chrono::steady_clock::now() >= end) return false;
        Pump(50);
    }
    return true;
}

void Child::Signal(int signal) {
    if (pid_ > 0 && !finished_) kill(pid_, signal);
}

ChildResult Child::Finish(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (outFd_ >= 0 || errFd_ >= 0) {
        if (std::chrono::steady_clock::now() >= end && !result_.timedOut) {
            result_.timedOut = true;
            // Pumping goes on after the kill to collect the remaining output.
            kill(pid_, SIGKILL);
        }
        Pump(50);
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    // A child ended by a signal has no exit code and gets -1.
    result_.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished_ = true;
    return result_;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args) {
    Child child(program, args);
    return child.Finish();
}

}  // namespace Delve::Testing
