#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/unreadable_run.h"

// The handful of kernel services the disk core uses to open a drive, ask its
// geometry, position and read. The calls keep the shape of the system they
// were modelled on (a handle or failure, non-zero success / 0 failure, the
// byte offset passed as two 32-bit halves) so the probe and the reader pass
// exactly the arguments their callers rely on. Backends: LinuxDeviceApi over
// block devices and image files, FakeDeviceApi for tests.
//
// No call of this interface can write to a device: there is no write request,
// and an open that asks for anything but read access fails.

using DeviceHandle = std::intptr_t;
inline constexpr DeviceHandle kInvalidHandle = -1;

// Access, share and creation values of CreateFile.
inline constexpr std::uint32_t kGenericRead = 0x80000000u;
inline constexpr std::uint32_t kFileShareRead = 0x1u;
inline constexpr std::uint32_t kFileShareWrite = 0x2u;
inline constexpr std::uint32_t kOpenExisting = 3u;

// Move method of SetFilePointer.
inline constexpr std::uint32_t kFileBegin = 0u;

// SetFilePointer takes a 64-bit byte offset as two 32-bit halves; a missing
// high half stands for 0.
[[nodiscard]] inline std::uint64_t joinOffset(std::int32_t low, const std::int32_t* high) {
    const std::uint64_t upper = high ? static_cast<std::uint32_t>(*high) : 0u;
    return upper << 32 | static_cast<std::uint32_t>(low);
}
struct OffsetHalves {
    std::int32_t low = 0;
    std::int32_t high = 0;
};
[[nodiscard]] inline OffsetHalves splitOffset(std::uint64_t offset) {
    return {static_cast<std::int32_t>(offset), static_cast<std::int32_t>(offset >> 32)};
}

// Device-control requests.
inline constexpr std::uint32_t kIoctlDiskGetDriveGeometry = 0x70000u;
inline constexpr std::uint32_t kIoctlStorageGetMediaTypesEx = 0x2D0C04u;
inline constexpr std::uint32_t kIoctlDiskGetLengthInfo = 0x7405Cu;

// Reply of kIoctlDiskGetLengthInfo: the size of the whole device in bytes,
// sectors after the last whole cylinder included.
struct LengthInformation {
    std::int64_t Length = 0;
};
static_assert(sizeof(LengthInformation) == 8);

// Reply of kIoctlDiskGetDriveGeometry: 24 bytes.
struct DiskGeometry {
    std::int64_t Cylinders = 0;
    std::uint32_t MediaType = 0;
    std::uint32_t TracksPerCylinder = 0;
    std::uint32_t SectorsPerTrack = 0;
    std::uint32_t BytesPerSector = 0;
};
static_assert(sizeof(DiskGeometry) == 24);

// One entry of the kIoctlStorageGetMediaTypesEx reply: 32 bytes. The removable
// variant of the entry has the same layout, so one struct serves both.
struct DiskMediaInfo {
    std::int64_t Cylinders = 0;
    std::uint32_t MediaType = 0;
    std::uint32_t TracksPerCylinder = 0;
    std::uint32_t SectorsPerTrack = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t NumberMediaSides = 0;
    std::uint32_t MediaCharacteristics = 0;
};
static_assert(sizeof(DiskMediaInfo) == 32);

// Header of the kIoctlStorageGetMediaTypesEx reply; the entries follow at
// offset 8.
struct MediaTypesHeader {
    std::uint32_t DeviceType = 0;
    std::uint32_t MediaInfoCount = 0;
};
inline constexpr std::uint32_t kMediaTypesEntryOffset = 8;
inline constexpr std::uint32_t kMediaTypesReplySize = 520;  // header + 16 entries

inline constexpr std::uint32_t kFileDeviceDisk = 7;
inline constexpr std::uint32_t kFixedMedia = 12;

class DeviceApi {
public:
    virtual ~DeviceApi() = default;

    // Opens a device path ("\\.\PhysicalDriveN"). Returns kInvalidHandle when
    // the device does not exist, refuses access, or write access is asked.
    [[nodiscard]] virtual DeviceHandle CreateFile(const char* path, std::uint32_t desiredAccess,
                                                  std::uint32_t shareMode,
                                                  std::uint32_t creationDisposition,
                                                  std::uint32_t flagsAndAttributes) = 0;

    // Sends a device-control request. Non-zero on success with outBuffer
    // filled and *bytesReturned set; 0 on failure.
    [[nodiscard]] virtual int DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                              const void* inBuffer, std::uint32_t inSize,
                                              void* outBuffer, std::uint32_t outSize,
                                              std::uint32_t* bytesReturned) = 0;

    // Positions the handle at distanceHigh:distanceLow (a 64-bit byte offset
    // split in halves) from moveMethod. Returns the low half of the new
    // position and writes its high half back through distanceHigh.
    virtual std::uint32_t SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                         std::int32_t* distanceHigh, std::uint32_t moveMethod) = 0;

    // Reads bytesToRead bytes at the current position. Non-zero on success
    // with *bytesRead set; 0 on failure (I/O error, or the end of the device
    // lies inside the requested range).
    [[nodiscard]] virtual int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                                       std::uint32_t* bytesRead) = 0;

    virtual int CloseHandle(DeviceHandle handle) = 0;

    // Why the last call that failed did, in one line for a user ("No such
    // file or directory", "the drive changed: ..."); empty when the backend
    // cannot tell. Like the system's last-error value, it is only meaningful
    // right after a failure.
    [[nodiscard]] virtual std::string lastErrorMessage() const { return {}; }

    // Right after a ReadFile that failed: the runs of its bytes that could
    // not be read, counted from the read's first byte, each with its reason;
    // every other byte of the buffer holds what the device read. Empty when
    // the backend cannot tell which bytes failed (a device that is gone, a
    // backend that reads all or nothing): then no byte of the buffer counts.
    [[nodiscard]] virtual std::vector<UnreadableRun> lastUnreadableRuns() const { return {}; }

    // How many bytes a long sequential read (a scan) should ask for at once;
    // 0 for no preference, and the scan then reads one track per call. A
    // backend whose simulated faults are counted in calls keeps 0, so each
    // fault lands on the track it names.
    [[nodiscard]] virtual std::uint32_t preferredReadBytes() const { return 0; }

    // Held for calls that belong together (open, position, read, ask why,
    // close): a scan reads on a thread of its own while the window reads
    // too, and neither may mix its calls or its answers with the other's.
    // A backend that wraps another shares the other's.
    virtual std::mutex& callsLock() const { return callsLock_; }

private:
    mutable std::mutex callsLock_;
};
