/*
 * Swaps in a Qt message handler and puts the earlier one back on destruction. Messages below fatal
 * pass on to that earlier handler; a fatal one prints advice and ends the process. The handler is
 * a plain function that cannot reach the guard object, so the constructor also keeps the earlier
 * handler in a function-local static.
 */
#include "app/display_guard.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt's own words on a missing display are warnings before the fatal one.
    if (type != QtFatalMsg) {
        if (previousHandler()) previousHandler()(type, context, message);
        return;
    }
    std::fputs(
        "sectorview: no display found: the window needs an X server or a Wayland desktop.\n"
        "  Run it in a desktop session, under a virtual X server (xvfb-run sectorview ...),\n"
        "  or with QT_QPA_PLATFORM=offscreen for no screen at all.\n",
        stderr);
    // _Exit need not flush stdio and runs no destructors or exit handlers, so the text is pushed
    // out first. Returning instead would let Qt abort.
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

DisplayGuard::DisplayGuard() : previous_(qInstallMessageHandler(onMessage)) {
    previousHandler() = previous_;
}

DisplayGuard::~DisplayGuard() {
    qInstallMessageHandler(previous_);
}
