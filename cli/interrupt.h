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

    // Whether SIGINT (on Windows, a console's Ctrl-C) came since this
    // catcher was made.
    [[nodiscard]] static bool requested();

#if defined(_WIN32)
    // What the console control handler does with controlType (CTRL_C_EVENT,
    // ...): notes the first Ctrl-C or Ctrl-Break and says it is handled;
    // false leaves it, and a second one, to the handler before.
    static bool takeConsoleControl(unsigned long controlType);
#else
private:
    struct sigaction previous_ {};
#endif
};

// The exit status of a command stopped by SIGINT, as the shell reports one.
inline constexpr int kExitInterrupted = 128 + SIGINT;
