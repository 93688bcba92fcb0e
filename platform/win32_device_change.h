#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk_change.h"

// The device-change broadcast Windows sends a window registered for disk
// interfaces (WM_DEVICECHANGE: the event in wParam, a DEV_BROADCAST_HDR
// followed by a DEV_BROADCAST_DEVICEINTERFACE_W in lParam), read from its
// documented layout.
struct DiskInterfaceEvent {
    enum class Kind { Arrived, Removed };
    Kind kind;
    std::wstring interfacePath;  // \\?\SCSI#Disk&Ven_...#{53f56307-...}
};

// A disk interface that arrived or was removed; nothing for any other event,
// device type or interface class, or a broadcast shorter than it says.
[[nodiscard]] std::optional<DiskInterfaceEvent> readDiskBroadcast(std::uintptr_t event,
                                                                  const void* broadcast);

// Turns the broadcasts into disks coming and going, named as drives are
// (\\.\PhysicalDriveN). A removed interface cannot be opened any more, so
// the number of each one is kept from its arrival, or from the start.
class DiskInterfaces {
public:
    // The disk number an interface path opens to; nothing when it cannot be
    // opened or asked.
    using NumberOf = std::function<std::optional<std::uint32_t>(const std::wstring&)>;

    explicit DiskInterfaces(NumberOf numberOf);

    // A disk there from the start, whose removal is then told too.
    void remember(const std::wstring& interfacePath);
    [[nodiscard]] std::optional<DiskChange> interpret(std::uintptr_t event, const void* broadcast);

private:
    NumberOf numberOf_;
    std::map<std::wstring, std::uint32_t> numbers_;  // by the path in capitals
};

// The system's answers: IOCTL_STORAGE_GET_DEVICE_NUMBER on the interface
// path, and the disk interfaces present now (SetupAPI).
[[nodiscard]] std::optional<std::uint32_t> diskNumberOfInterface(const std::wstring& interfacePath);
[[nodiscard]] std::vector<std::wstring> presentDiskInterfaces();
