#pragma once

#include <QtGlobal>

// While one lives, a window system that cannot be reached (no X server or
// Wayland compositor, a platform plugin that will not load) ends the
// program with exit status 1 and a line saying what to do, in place of
// Qt's abort and its advice to reinstall.
class DisplayGuard {
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard&) = delete;
    DisplayGuard& operator=(const DisplayGuard&) = delete;

private:
    QtMessageHandler previous_;
};
