#include "tests/cli/press_ctrl_c.h"

#include <gtest/gtest.h>

#include <csignal>

#include "cli/interrupt.h"

#if defined(_WIN32)
#include <windows.h>

// A console calls its control handler on a thread of its own, so this waits
// until the catcher has the event. Without a console (a test run under wine
// has none: GenerateConsoleCtrlEvent fails) the handler is called here, as
// the console would call it.
void pressCtrlC() {
    if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0) {
        while (!InterruptCatcher::requested()) Sleep(1);
        return;
    }
    EXPECT_TRUE(InterruptCatcher::takeConsoleControl(CTRL_C_EVENT));
    // A second Ctrl-C is left to the handler before, which ends the program.
    EXPECT_FALSE(InterruptCatcher::takeConsoleControl(CTRL_C_EVENT));
    EXPECT_FALSE(InterruptCatcher::takeConsoleControl(CTRL_CLOSE_EVENT));
}
#else
void pressCtrlC() {
    std::raise(SIGINT);
}
#endif
