#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/device_api.h"
#include "platform/drive_identity.h"

// What a disk answers to the device-control requests that describe it, read
// from the reply's bytes alone, so every reply a drive may give (a short one,
// a missing string, 512-byte logical sectors on 4096-byte physical ones) is
// read by the same code the Windows backend runs. The layouts are Windows'
// own, and the Windows build holds them to its headers.

inline constexpr std::uint32_t kIoctlStorageQueryProperty = 0x2D1400u;

// Which property kIoctlStorageQueryProperty asks for, and how.
inline constexpr std::uint32_t kStorageDeviceProperty = 0;
inline constexpr std::uint32_t kStorageAccessAlignmentProperty = 6;
inline constexpr std::uint32_t kPropertyStandardQuery = 0;

// The request of kIoctlStorageQueryProperty: 12 bytes.
struct StoragePropertyQuery {
    std::uint32_t PropertyId = 0;
    std::uint32_t QueryType = 0;
    std::uint8_t AdditionalParameters[1] = {};
};
static_assert(sizeof(StoragePropertyQuery) == 12);

// The reply to kStorageDeviceProperty; its strings follow it, each at its
// offset from the reply's start, NUL-ended, 0 for none.
struct StorageDeviceDescriptor {
    std::uint32_t Version = 0;
    std::uint32_t Size = 0;
    std::uint8_t DeviceType = 0;
    std::uint8_t DeviceTypeModifier = 0;
    std::uint8_t RemovableMedia = 0;
    std::uint8_t CommandQueueing = 0;
    std::uint32_t VendorIdOffset = 0;
    std::uint32_t ProductIdOffset = 0;
    std::uint32_t ProductRevisionOffset = 0;
    std::uint32_t SerialNumberOffset = 0;
    std::uint32_t BusType = 0;
    std::uint32_t RawPropertiesLength = 0;
    std::uint8_t RawDeviceProperties[1] = {};
};
static_assert(sizeof(StorageDeviceDescriptor) == 40);
static_assert(offsetof(StorageDeviceDescriptor, ProductIdOffset) == 16);
static_assert(offsetof(StorageDeviceDescriptor, SerialNumberOffset) == 24);

// The reply to kStorageAccessAlignmentProperty: 28 bytes.
struct StorageAccessAlignmentDescriptor {
    std::uint32_t Version = 0;
    std::uint32_t Size = 0;
    std::uint32_t BytesPerCacheLine = 0;
    std::uint32_t BytesOffsetForCacheAlignment = 0;
    std::uint32_t BytesPerLogicalSector = 0;
    std::uint32_t BytesPerPhysicalSector = 0;
    std::uint32_t BytesOffsetForSectorAlignment = 0;
};
static_assert(sizeof(StorageAccessAlignmentDescriptor) == 28);
static_assert(offsetof(StorageAccessAlignmentDescriptor, BytesPerLogicalSector) == 16);

using ReplyBytes = std::span<const std::uint8_t>;

// The geometry of a kIoctlDiskGetDriveGeometry reply; none when it is short.
[[nodiscard]] std::optional<DiskGeometry> readDriveGeometryReply(ReplyBytes reply);

// The length of a kIoctlDiskGetLengthInfo reply; none when it is short or
// negative.
[[nodiscard]] std::optional<std::uint64_t> readLengthReply(ReplyBytes reply);

// The model (the product's name) and serial number of a kStorageDeviceProperty
// reply, blanks trimmed; empty where an offset is 0, lies past what was
// returned, or the reply is too short to hold the offsets.
[[nodiscard]] DriveIdentity readDeviceDescriptorReply(ReplyBytes reply);

// How many bytes a disk reads at once (logical) and writes inside (physical).
struct SectorSizes {
    std::uint32_t logical = 512;
    std::uint32_t physical = 512;
    bool operator==(const SectorSizes&) const = default;
};

// The sector sizes of a kStorageAccessAlignmentProperty reply; none when it
// is short or names no logical sector. A physical size of 0 is the logical.
[[nodiscard]] std::optional<SectorSizes> readAccessAlignmentReply(ReplyBytes reply);

// A disk's sector sizes: the alignment reply's where the disk gave one, else
// both the geometry's sector, else 512.
[[nodiscard]] SectorSizes sectorSizesOf(const std::optional<SectorSizes>& alignment,
                                        const std::optional<DiskGeometry>& geometry);
