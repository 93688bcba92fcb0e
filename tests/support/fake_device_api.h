#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/drive_directory.h"

// In-memory drives with scripted answers, for tests. Contents are sparse: a
// drive of any size reads as zeros except where put placed bytes. Every call
// is recorded with its arguments, so tests can check flags, share modes,
// offsets and byte counts, and that every handle was closed. A healthy disk:
// bad sectors, short reads and vanishing drives come from FaultyDeviceApi
// wrapped around it.

struct FakeDrive {
    std::uint64_t sizeBytes = 0;
    bool openFails = false;
    std::optional<DiskGeometry> geometry;                        // nullopt: the request fails
    std::optional<std::vector<std::uint8_t>> mediaTypesReply;    // raw reply; nullopt: fails
    std::map<std::uint64_t, std::vector<std::uint8_t>> patches;  // offset -> bytes

    // A drive of cylinders × heads × sectors × bytesPerSector zero bytes that
    // answers the geometry request with that geometry.
    static FakeDrive withGeometry(std::int64_t cylinders, std::uint32_t heads,
                                  std::uint32_t sectorsPerTrack, std::uint32_t bytesPerSector);

    // Places bytes at offset (test set-up; the device API itself cannot write).
    void put(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    void put(std::uint64_t offset, std::initializer_list<std::uint8_t> bytes);

    // A media-types reply holding one entry with this geometry.
    static std::vector<std::uint8_t> mediaTypesReplyFor(const DiskMediaInfo& entry);
};

struct DeviceCall {
    enum class Kind { CreateFile, DeviceIoControl, SetFilePointer, ReadFile, CloseHandle };
    explicit DeviceCall(Kind callKind) : kind(callKind) {}
    Kind kind;
    DeviceHandle handle = kInvalidHandle;  // the handle used, or returned by CreateFile
    std::string path;                      // CreateFile
    std::uint32_t access = 0, shareMode = 0, disposition = 0, flags = 0;  // CreateFile
    std::uint32_t controlCode = 0, inSize = 0, outSize = 0;               // DeviceIoControl
    bool inBufferNull = false;                                            // DeviceIoControl
    std::int32_t distanceLow = 0, distanceHigh = 0;                       // SetFilePointer
    std::uint32_t moveMethod = 0;                                         // SetFilePointer
    std::uint32_t bytesToRead = 0;                                        // ReadFile
    std::uint64_t position = 0;                                           // ReadFile
};

class FakeDeviceApi : public DeviceApi, public DriveDirectory {
public:
    // The directory: the drive map, and what a backend would say of each
    // drive's format and trouble (by device path; "" when not set).
    std::vector<std::string> driveMap;
    std::map<std::string, std::string> formats;
    std::map<std::string, std::string> problems;
    const std::vector<std::string>& backingPaths() const override { return driveMap; }
    std::string formatOf(const char* devicePath) const override;
    Result<void> problemOf(const char* devicePath) const override;

    void addDrive(const std::string& path, FakeDrive drive);
    FakeDrive& drive(const std::string& path) { return drives_.at(path); }
    void removeDrive(const std::string& path) { drives_.erase(path); }

    const std::vector<DeviceCall>& calls() const { return calls_; }
    std::vector<DeviceCall> callsOf(DeviceCall::Kind kind) const;
    void clearCalls() { calls_.clear(); }
    int openHandleCount() const { return static_cast<int>(open_.size()); }

    DeviceHandle CreateFile(const char* path, std::uint32_t desiredAccess, std::uint32_t shareMode,
                            std::uint32_t creationDisposition,
                            std::uint32_t flagsAndAttributes) override;
    int DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode, const void* inBuffer,
                        std::uint32_t inSize, void* outBuffer, std::uint32_t outSize,
                        std::uint32_t* bytesReturned) override;
    std::uint32_t SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                 std::int32_t* distanceHigh, std::uint32_t moveMethod) override;
    int ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                 std::uint32_t* bytesRead) override;
    int CloseHandle(DeviceHandle handle) override;
    std::uint32_t preferredReadBytes() const override { return preferredReadBytes_; }
    void setPreferredReadBytes(std::uint32_t bytes) { preferredReadBytes_ = bytes; }

private:
    struct OpenDevice {
        std::string path;
        std::uint64_t position = 0;
    };
    FakeDrive* driveOf(DeviceHandle handle);

    std::map<std::string, FakeDrive> drives_;
    std::map<DeviceHandle, OpenDevice> open_;
    DeviceHandle nextHandle_ = 100;
    std::vector<DeviceCall> calls_;
    std::uint32_t preferredReadBytes_ = 0;
};
