// Ctrl-C on Windows: the C library turns a console's Ctrl-C into SIGINT, and
// resets the handler to the default before it calls it, so the first Ctrl-C
// only asks the command to stop and a second one ends the program as usual.
#include <atomic>

#include "cli/interrupt.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void noteInterrupt(int) {
    interrupted = true;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    interrupted = false;
    previous_ = std::signal(SIGINT, noteInterrupt);
}

InterruptCatcher::~InterruptCatcher() {
    std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
}

bool InterruptCatcher::requested() {
    return interrupted;
}
