/*
 * Turns the first SIGINT into a flag that requested() polls; the handler does no more than store
 * to a volatile sig_atomic_t, one of the few things a signal handler may do.
 */
#include "cli/interrupt.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) {
    interrupted = 1;
}

}  // namespace

InterruptCatcher::InterruptCatcher() {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second Ctrl-C ends the program
    sigaction(SIGINT, &action, &previous_);
}

InterruptCatcher::~InterruptCatcher() {
    sigaction(SIGINT, &previous_, nullptr);
}

bool InterruptCatcher::requested() {
    return interrupted != 0;
}
