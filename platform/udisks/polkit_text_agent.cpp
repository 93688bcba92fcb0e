#include "platform/udisks/polkit_text_agent.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The descriptor number pkttyagent closes once it is registered.
constexpr int kNotifyFd = 3;

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Waits for pid without blocking past the deadline; true once it is reaped.
bool reapBefore(pid_t pid, Clock::time_point deadline) {
    for (;;) {
        const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// True when pid has begun to exit: the kernel marks a task PF_EXITING
// before it closes its files, so a closed pipe end and this flag together
// mean an exit, which waitpid may not report yet.
bool isExiting(pid_t pid) {
    constexpr unsigned long kPfExiting = 0x4;  // PF_EXITING, <linux/sched.h>
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;  // gone already
    // "pid (comm) state ppid pgrp session tty_nr tpgid flags ..."; comm may
    // hold spaces and parentheses, so count from the last ')'.
    std::istringstream fields(text.substr(text.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 7; ++i) fields >> field;
    return (std::strtoul(field.c_str(), nullptr, 10) & kPfExiting) != 0;
}

}  // namespace

Result<PolkitTextAgent> PolkitTextAgent::startForThisProcess(std::chrono::milliseconds timeout) {
    if (!::isatty(STDIN_FILENO)) return Failure{"standard input is not a terminal"};

    int notify[2];
    if (::pipe2(notify, O_CLOEXEC) != 0) {
        return Failure{"cannot start pkttyagent: " + errorText(errno)};
    }
    // dup2 onto the same number would keep close-on-exec; move it out of the way.
    if (notify[1] == kNotifyFd) {
        const int moved = ::fcntl(notify[1], F_DUPFD_CLOEXEC, kNotifyFd + 1);
        const int error = errno;
        ::close(notify[1]);
        notify[1] = moved;
        if (moved < 0) {
            ::close(notify[0]);
            return Failure{"cannot start pkttyagent: " + errorText(error)};
        }
    }

    const std::string pid = std::to_string(::getpid());
    const std::string notifyFd = std::to_string(kNotifyFd);
    char* argv[] = {const_cast<char*>("pkttyagent"),     const_cast<char*>("--process"),
                    const_cast<char*>(pid.c_str()),      const_cast<char*>("--notify-fd"),
                    const_cast<char*>(notifyFd.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, notify[1], kNotifyFd);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "pkttyagent", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(notify[1]);
    if (spawned != 0) {
        ::close(notify[0]);
        return Failure{"cannot start pkttyagent (package polkitd): " + errorText(spawned)};
    }
    PolkitTextAgent agent;
    agent.pid_ = child;

    // The agent closes its end once registered, or by exiting when it cannot.
    const auto deadline = Clock::now() + timeout;
    bool closed = false;
    while (!closed) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd watch{notify[0], POLLIN, 0};
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char byte;
        const ssize_t n = ::read(notify[0], &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) closed = true;
    }
    ::close(notify[0]);

    if (!closed) {
        agent.stop();
        return Failure{"pkttyagent did not register within " + std::to_string(timeout.count()) +
                       " ms"};
    }
    if (isExiting(child)) {  // it could not register
        int status = 0;
        ::waitpid(child, &status, 0);
        agent.pid_ = -1;
        return Failure{"pkttyagent could not register (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")"};
    }
    return agent;
}

PolkitTextAgent::PolkitTextAgent(PolkitTextAgent&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)) {}

PolkitTextAgent& PolkitTextAgent::operator=(PolkitTextAgent&& other) noexcept {
    if (this != &other) {
        stop();
        pid_ = std::exchange(other.pid_, -1);
    }
    return *this;
}

void PolkitTextAgent::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    if (!reapBefore(pid_, Clock::now() + std::chrono::seconds(1))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}
