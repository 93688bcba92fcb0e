/*
 * Turns Windows device broadcasts about disks into the path of the physical drive that came or
 * went. readDiskBroadcast checks the raw message and takes the interface path from it, and
 * DiskInterfaces::interpret finds the drive number for that path. An arriving disk can be asked
 * its number, but a removed one cannot, so numbers_ keeps those learned earlier. Disks present
 * from the start must go through remember first, or their removal is not reported;
 * presentDiskInterfaces lists such paths.
 */
#include "platform/win32_device_change.h"

#include <windows.h>
// After <windows.h>, whose types they use:
#include <dbt.h>
#include <setupapi.h>
#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <cwctype>
#include <utility>

#include "platform/device_path.h"
#include "platform/win32_calls.h"

namespace {

// The documented layout: DEV_BROADCAST_HDR is three DWORDs (size, device
// type, reserved); DEV_BROADCAST_DEVICEINTERFACE_W goes on with the class
// GUID and the NUL-ended name.
constexpr std::size_t kSizeAt = 0;
constexpr std::size_t kDeviceTypeAt = 4;
constexpr std::size_t kClassAt = 12;
// The name follows 12 bytes of header and 16 of GUID.
constexpr std::size_t kNameAt = 28;
static_assert(offsetof(DEV_BROADCAST_HDR, dbch_size) == kSizeAt);
static_assert(offsetof(DEV_BROADCAST_HDR, dbch_devicetype) == kDeviceTypeAt);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid) == kClassAt);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) == kNameAt);
// The name is UTF-16 and is read one wchar_t at a time, so the two must be the same width.
static_assert(sizeof(wchar_t) == 2);

// GUID_DEVINTERFACE_DISK, {53f56307-b6bf-11d0-94f2-00a0c91efb8b}.
constexpr GUID kDiskInterfaceClass = {
    0x53f56307, 0xb6bf, 0x11d0, {0x94, 0xf2, 0x00, 0xa0, 0xc9, 0x1e, 0xfb, 0x8b}};

// Copies the bytes instead of casting, so the address needs no alignment. The caller must know
// that four bytes lie at offset.
std::uint32_t dwordAt(const unsigned char* bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

// Interface paths are told apart without regard to case.
std::wstring inCapitals(std::wstring path) {
    // The result serves as a key in numbers_; calls to the system get the path as it came.
    for (wchar_t& c : path) c = static_cast<wchar_t>(std::towupper(c));
    return path;
}

std::string physicalDrivePath(std::uint32_t number) {
    return std::string(kDrivePathPrefix) + std::to_string(number);
}

}  // namespace

// The checks run from the outside in: the event, the pointer, the size, then the fields that size
// covers. Anything that is not a disk interface arriving or fully removed gives nullopt, as does
// an empty name.
std::optional<DiskInterfaceEvent> readDiskBroadcast(std::uintptr_t event, const void* broadcast) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return std::nullopt;
    if (broadcast == nullptr) return std::nullopt;
    const auto* bytes = static_cast<const unsigned char*>(broadcast);
    const std::uint32_t size = dwordAt(bytes, kSizeAt);
    if (size < kNameAt || dwordAt(bytes, kDeviceTypeAt) != DBT_DEVTYP_DEVICEINTERFACE)
        return std::nullopt;
    GUID interfaceClass;
    std::memcpy(&interfaceClass, bytes + kClassAt, sizeof interfaceClass);
    if (!IsEqualGUID(interfaceClass, kDiskInterfaceClass)) return std::nullopt;
    std::wstring name;
    // Stops at the NUL or at the stated size, whichever is first, so a name without a NUL is not
    // read past its end. With size 33 the units at 28 and 30 are read and the last odd byte is
    // left.
    for (std::size_t at = kNameAt; at + sizeof(wchar_t) <= size; at += sizeof(wchar_t)) {
        wchar_t c = 0;
        std::memcpy(&c, bytes + at, sizeof c);
        if (c == L'\0') break;
        name.push_back(c);
    }
    if (name.empty()) return std::nullopt;
    const auto kind = event == DBT_DEVICEARRIVAL ? DiskInterfaceEvent::Kind::Arrived
                                                 : DiskInterfaceEvent::Kind::Removed;
    return DiskInterfaceEvent{kind, std::move(name)};
}

DiskInterfaces::DiskInterfaces(NumberOf numberOf) : numberOf_(std::move(numberOf)) {}

// A path whose number cannot be had is not stored, so its later removal is ignored.
void DiskInterfaces::remember(const std::wstring& interfacePath) {
    if (const auto number = numberOf_(interfacePath)) numbers_[inCapitals(interfacePath)] = *number;
}

// Changes numbers_ as it goes: an arrival adds or replaces the path's entry and a removal takes it
// out, so a second removal of the same path gives nothing.
std::optional<DiskChange> DiskInterfaces::interpret(std::uintptr_t event, const void* broadcast) {
    const std::optional<DiskInterfaceEvent> read = readDiskBroadcast(event, broadcast);
    if (!read) return std::nullopt;
    const std::wstring key = inCapitals(read->interfacePath);
    if (read->kind == DiskInterfaceEvent::Kind::Arrived) {
        const auto number = numberOf_(read->interfacePath);
        if (!number) return std::nullopt;
        numbers_[key] = *number;
        return DiskChange{DiskChange::Kind::Came, physicalDrivePath(*number)};
    }
    const auto known = numbers_.find(key);
    if (known == numbers_.end()) return std::nullopt;
    // Copied before the erase, which makes known invalid.
    const std::uint32_t number = known->second;
    numbers_.erase(known);
    return DiskChange{DiskChange::Kind::Went, physicalDrivePath(number)};
}

std::optional<std::uint32_t> diskNumberOfInterface(const std::wstring& interfacePath) {
    // No access asked: the number is answered to anyone, administrator or not.
    Win32Calls& calls = systemWin32Calls();
    const DeviceHandle disk =
        calls.openExisting(interfacePath, ReadAccess::None, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (disk == kInvalidHandle) return std::nullopt;
    STORAGE_DEVICE_NUMBER number{};
    std::uint32_t returned = 0;
    const bool answered = calls.deviceIoControl(disk, IOCTL_STORAGE_GET_DEVICE_NUMBER, nullptr, 0,
                                                &number, sizeof number, returned);
    // Closed before the answer is looked at, so both outcomes release the handle.
    calls.closeHandle(disk);
    if (!answered) return std::nullopt;
    return number.DeviceNumber;
}

// An empty list means either that no disk is present or that the set could not be had.
std::vector<std::wstring> presentDiskInterfaces() {
    std::vector<std::wstring> paths;
    HDEVINFO set = SetupDiGetClassDevsW(&kDiskInterfaceClass, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return paths;
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    for (DWORD n = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &kDiskInterfaceClass, n, &entry);
         ++n) {
        DWORD needed = 0;
        // This first call has no buffer and is expected to fail; it is made for the size it puts
        // in needed.
        SetupDiGetDeviceInterfaceDetailW(set, &entry, nullptr, 0, &needed, nullptr);
        if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) continue;
        // The detail's size field counts the fixed part alone; the name runs on.
        std::vector<std::uint64_t> storage(needed / sizeof(std::uint64_t) + 1);
        // Storage in 64-bit units gives the structure its alignment, and the extra unit covers the
        // remainder: 100 bytes needed become 13 units, or 104 bytes.
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (SetupDiGetDeviceInterfaceDetailW(set, &entry, detail, needed, nullptr, nullptr))
            paths.emplace_back(detail->DevicePath);
    }
    SetupDiDestroyDeviceInfoList(set);
    return paths;
}
