/*
 * Registers a window for disk interface broadcasts and filters the application's native messages
 * for them. A WM_DEVICECHANGE of that window goes through interfaces_, and a change read from it
 * reaches the listener as a list of one. The filter goes in at construction, so the
 * QCoreApplication has to exist by then.
 */
#include "app/win32_drive_watch.h"

#include <windows.h>
// After <windows.h>, whose types it uses:
#include <dbt.h>

#include <QCoreApplication>
#include <utility>

namespace {

// GUID_DEVINTERFACE_DISK, {53f56307-b6bf-11d0-94f2-00a0c91efb8b}.
constexpr GUID kDiskInterfaceClass = {
    0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

// With DEVICE_NOTIFY_WINDOW_HANDLE the notices arrive as messages of this window, which is why
// nativeEventFilter compares the handle.
void* registerForDisks(void* window) {
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = kDiskInterfaceClass;
    return RegisterDeviceNotificationW(static_cast<HWND>(window), &filter,
                                       DEVICE_NOTIFY_WINDOW_HANDLE);
}

}  // namespace

Win32DriveWatch::Win32DriveWatch(void* window, DiskInterfaces interfaces)
    : window_(window), registration_(registerForDisks(window)), interfaces_(std::move(interfaces)) {
    if (auto* application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

Win32DriveWatch::~Win32DriveWatch() {
    if (auto* application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
    if (registration_) UnregisterDeviceNotification(registration_);
}

void Win32DriveWatch::listen(Listener listener) {
    listener_ = std::move(listener);
}

bool Win32DriveWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                        qintptr* /*result*/) {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    const auto* msg = static_cast<const MSG*>(message);
    // The filter sees messages for the application's other windows too; they pass through
    // untouched.
    if (msg->hwnd != window_ || msg->message != WM_DEVICECHANGE) return false;
    // wParam is the event code and lParam points to its data, which is valid only while the
    // message is handled, so it is read here and not kept.
    const std::optional<DiskChange> change = interfaces_.interpret(
        static_cast<std::uintptr_t>(msg->wParam), reinterpret_cast<const void*>(msg->lParam));
    if (change && listener_) listener_({*change});
    return false;  // the window answers the broadcast as it always does
}
