#pragma once

#include <QAbstractNativeEventFilter>

#include "app/drive_watch.h"
#include "platform/win32_device_change.h"

// Disks coming and going on Windows: the main window registers for disk
// interface broadcasts (RegisterDeviceNotificationW), and the
// WM_DEVICECHANGE messages Qt hands its native event filters are read by
// DiskInterfaces. window is the main window's HWND.
class Win32DriveWatch : public DriveWatch, public QAbstractNativeEventFilter {
public:
    Win32DriveWatch(void* window, DiskInterfaces interfaces);
    ~Win32DriveWatch() override;
    Win32DriveWatch(const Win32DriveWatch&) = delete;
    Win32DriveWatch& operator=(const Win32DriveWatch&) = delete;

    void listen(Listener listener) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void* window_;
    void* registration_;  // the HDEVNOTIFY, null where registering failed
    DiskInterfaces interfaces_;
    Listener listener_;
};
