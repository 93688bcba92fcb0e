#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "platform/result/result.h"

// polkit's text authentication agent (pkttyagent, package polkitd) registered
// for this process, so that a request made through udisks2 may ask for an
// administrator's password on the terminal. Meant for a command-line program:
// start it once, before the first request, keep it for the whole run, and
// stop it at the end; polkit remembers an administrator's authentication for
// a few minutes (auth_admin_keep), so one password serves every drive.
//
// It serves this process alone and takes precedence over a desktop session's
// agent for it, so the password is asked where the command was typed. Not
// --fallback: polkit 122 (Debian bookworm) never consults a fallback agent
// for a process outside a login session, so the request would find no agent.
class PolkitTextAgent {
public:
    // Starts the agent when standard input is a terminal and waits, at most
    // timeout, until polkit has registered it; the running agent, or why none
    // runs ("standard input is not a terminal", ...).
    [[nodiscard]] static Result<PolkitTextAgent> startForThisProcess(
        std::chrono::milliseconds timeout);

    PolkitTextAgent() = default;
    PolkitTextAgent(PolkitTextAgent&& other) noexcept;
    PolkitTextAgent& operator=(PolkitTextAgent&& other) noexcept;
    PolkitTextAgent(const PolkitTextAgent&) = delete;
    PolkitTextAgent& operator=(const PolkitTextAgent&) = delete;
    ~PolkitTextAgent() { stop(); }

    // True while the agent runs: requests may then be interactive (an agent
    // made empty, stopped or moved from runs not).
    bool running() const { return pid_ > 0; }
    // Stops the agent (SIGTERM, then SIGKILL after a second) and reaps it.
    void stop();

private:
    pid_t pid_ = -1;
};
