#include "platform/win32_disk_queries.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/device_path.h"
#include "platform/win32_text.h"

namespace {

// The layouts read here are the system's own.
static_assert(kIoctlStorageQueryProperty == IOCTL_STORAGE_QUERY_PROPERTY);
static_assert(kStorageDeviceProperty == StorageDeviceProperty);
static_assert(kStorageAccessAlignmentProperty == StorageAccessAlignmentProperty);
static_assert(kPropertyStandardQuery == PropertyStandardQuery);
static_assert(sizeof(StoragePropertyQuery) == sizeof(STORAGE_PROPERTY_QUERY));
static_assert(sizeof(DiskGeometry) == sizeof(DISK_GEOMETRY));
static_assert(offsetof(DiskGeometry, MediaType) == offsetof(DISK_GEOMETRY, MediaType));
static_assert(offsetof(DiskGeometry, BytesPerSector) == offsetof(DISK_GEOMETRY, BytesPerSector));
static_assert(sizeof(LengthInformation) == sizeof(GET_LENGTH_INFORMATION));
static_assert(sizeof(StorageDeviceDescriptor) == sizeof(STORAGE_DEVICE_DESCRIPTOR));
static_assert(offsetof(StorageDeviceDescriptor, VendorIdOffset) ==
              offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset));
static_assert(offsetof(StorageDeviceDescriptor, ProductIdOffset) ==
              offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset));
static_assert(offsetof(StorageDeviceDescriptor, SerialNumberOffset) ==
              offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset));
static_assert(sizeof(StorageAccessAlignmentDescriptor) ==
              sizeof(STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR));
static_assert(offsetof(StorageAccessAlignmentDescriptor, BytesPerLogicalSector) ==
              offsetof(STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR, BytesPerLogicalSector));
static_assert(offsetof(StorageAccessAlignmentDescriptor, BytesPerPhysicalSector) ==
              offsetof(STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR, BytesPerPhysicalSector));

constexpr std::uint32_t kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The reply to a kIoctlStorageQueryProperty of property; none when refused.
template <std::size_t Capacity>
std::optional<ReplyBytes> queryProperty(Win32Calls& calls, DeviceHandle disk,
                                        std::uint32_t property,
                                        std::array<std::uint8_t, Capacity>& reply) {
    StoragePropertyQuery query;
    query.PropertyId = property;
    query.QueryType = kPropertyStandardQuery;
    std::uint32_t returned = 0;
    if (!calls.deviceIoControl(disk, kIoctlStorageQueryProperty, &query, sizeof query, reply.data(),
                               reply.size(), returned)) {
        return std::nullopt;
    }
    return ReplyBytes(reply.data(), std::min<std::size_t>(returned, reply.size()));
}

}  // namespace

std::optional<DiskGeometry> askDriveGeometry(Win32Calls& calls, DeviceHandle disk) {
    std::array<std::uint8_t, sizeof(DiskGeometry)> reply{};
    std::uint32_t returned = 0;
    if (!calls.deviceIoControl(disk, kIoctlDiskGetDriveGeometry, nullptr, 0, reply.data(),
                               reply.size(), returned)) {
        return std::nullopt;
    }
    return readDriveGeometryReply(
        ReplyBytes(reply.data(), std::min<std::size_t>(returned, reply.size())));
}

SectorSizes askSectorSizes(Win32Calls& calls, DeviceHandle disk) {
    std::array<std::uint8_t, sizeof(StorageAccessAlignmentDescriptor)> reply{};
    const auto alignment = queryProperty(calls, disk, kStorageAccessAlignmentProperty, reply);
    const auto sizes = alignment ? readAccessAlignmentReply(*alignment) : std::nullopt;
    return sectorSizesOf(sizes, sizes ? std::nullopt : askDriveGeometry(calls, disk));
}

std::optional<std::uint64_t> askDriveLength(Win32Calls& calls, DeviceHandle disk) {
    std::array<std::uint8_t, sizeof(LengthInformation)> reply{};
    std::uint32_t returned = 0;
    if (calls.deviceIoControl(disk, kIoctlDiskGetLengthInfo, nullptr, 0, reply.data(), reply.size(),
                              returned)) {
        if (const auto length = readLengthReply(
                ReplyBytes(reply.data(), std::min<std::size_t>(returned, reply.size())))) {
            return length;
        }
    }
    // Zero is what a device answers that has no file size, not its length.
    const auto size = calls.fileSize(disk);
    if (size && *size > 0) return size;
    return std::nullopt;
}

std::optional<std::uint64_t> measureReadableBytes(Win32Calls& calls, DeviceHandle disk,
                                                  std::uint32_t sectorBytes) {
    std::vector<std::uint8_t> sector(sectorBytes);
    // The bytes a one-sector read at sector index gets; none when it fails.
    const auto readsAt = [&](std::uint64_t index) -> std::optional<std::uint32_t> {
        if (!calls.seek(disk, index * sectorBytes)) return 0;
        std::uint32_t got = 0;
        if (!calls.readFile(disk, sector.data(), sectorBytes, got)) return std::nullopt;
        return got;
    };
    // Whole sectors up to below `end`, the first one that is not whole at end.
    constexpr std::uint64_t kMostSectors = std::uint64_t{1} << 48;
    std::uint64_t whole = 0;  // sectors [0, whole) read whole
    std::uint64_t end = 1;
    for (;;) {
        const auto got = readsAt(end - 1);
        if (!got) return std::nullopt;
        if (*got < sectorBytes) break;
        whole = end;
        if (end >= kMostSectors) return std::nullopt;
        end *= 2;
    }
    // Sector end - 1 is not whole, sector whole - 1 is (or there is none).
    std::uint64_t firstShort = end - 1;
    while (firstShort > whole) {
        const std::uint64_t middle = whole + (firstShort - whole) / 2;
        const auto got = readsAt(middle);
        if (!got) return std::nullopt;
        if (*got == sectorBytes) {
            whole = middle + 1;
        } else {
            firstShort = middle;
        }
    }
    const auto tail = readsAt(whole);
    if (!tail) return std::nullopt;
    return whole * sectorBytes + *tail;
}

DriveIdentity askDeviceIdentity(Win32Calls& calls, DeviceHandle disk) {
    std::array<std::uint8_t, 1024> reply{};
    const auto descriptor = queryProperty(calls, disk, kStorageDeviceProperty, reply);
    return descriptor ? readDeviceDescriptorReply(*descriptor) : DriveIdentity{};
}

std::vector<std::string> listWin32Disks(Win32Calls& calls) {
    std::vector<std::string> disks;
    for (int n = 0; n < kDriveCount; ++n) {
        const std::string path = drivePathOf(n);
        const DeviceHandle disk =
            calls.openExisting(widenUtf8(path), ReadAccess::Read, kShareReadWrite, 0);
        if (disk == kInvalidHandle) {
            if (calls.lastError() == kErrorAccessDenied) disks.push_back(path);
            continue;
        }
        const bool answered = askDriveGeometry(calls, disk).has_value();
        calls.closeHandle(disk);
        if (answered) disks.push_back(path);
    }
    return disks;
}

DriveIdentity identityOfWin32Disk(Win32Calls& calls, const std::string& path) {
    if (path.rfind("\\\\.\\", 0) != 0) return {};
    const DeviceHandle disk =
        calls.openExisting(widenUtf8(path), ReadAccess::None, kShareReadWrite, 0);
    if (disk == kInvalidHandle) return {};
    DriveIdentity identity = askDeviceIdentity(calls, disk);
    calls.closeHandle(disk);
    return identity;
}
