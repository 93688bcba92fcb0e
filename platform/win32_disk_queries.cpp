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
