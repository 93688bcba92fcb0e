#pragma once

#include <csignal>

// Ctrl-C during a long command (a find): while one of these lives, the
// first SIGINT only asks the command to stop, so that what it has written
// so far is kept and flushed; a second one ends the program as usual. The
// handler before it comes back when it goes.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

    // Whether SIGINT came since this catcher was made.
    [[nodiscard]] static bool requested();

private:
#if defined(_WIN32)
    void (*previous_)(int) = nullptr;
#else
    struct sigaction previous_ {};
#endif
};

// The exit status of a command stopped by SIGINT, as the shell reports one.
inline constexpr int kExitInterrupted = 128 + SIGINT;
