// Ctrl-C on Windows: the console calls its control handlers on a thread of
// its own. While a catcher lives, the first Ctrl-C (or Ctrl-Break) only asks
// the command to stop; the second one goes on to the handler before it,
// which by default ends the program as usual.
#include <windows.h>

#include <atomic>

#include "cli/interrupt.h"

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI noteConsoleControl(DWORD controlType) {
    return InterruptCatcher::takeConsoleControl(controlType) ? TRUE : FALSE;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    interrupted = false;
    SetConsoleCtrlHandler(noteConsoleControl, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(noteConsoleControl, FALSE);
}

bool InterruptCatcher::requested() {
    return interrupted;
}

bool InterruptCatcher::takeConsoleControl(unsigned long controlType) {
    if (controlType != CTRL_C_EVENT && controlType != CTRL_BREAK_EVENT) return false;
    return !interrupted.exchange(true);
}
