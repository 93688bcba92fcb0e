#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/device_api.h"
#include "platform/disk_control_replies.h"
#include "platform/drive_directory.h"
#include "platform/drive_problems.h"
#include "platform/media/medium.h"
#include "platform/win32_calls.h"
#include "platform/pluggable_drives.h"

// The device API over Windows: every request goes to the Win32 call it is
// named after. Drive n ("\\.\PhysicalDriveN") is backingPaths[n], either a
// disk ("\\.\PhysicalDrive2", any "\\.\" device) or a disk image file.
//
// Everything is opened with GENERIC_READ alone, sharing reading and writing:
// Windows refuses a disk it holds open for writing (a mounted volume's) to
// anyone who will not share writing with it, even a reader. A disk answers
// the geometry, media-types and length requests itself; an image file gets
// what a firmware reports for its size in 512-byte sectors
// (firmware_geometry.h), as it does on Linux. An image container (EWF,
// QCOW2, VMDK, VHD, VHDX) reads through its Medium (win32_container.h) when
// the build has the image libraries, and is refused in one line otherwise.
// A read of a disk that fails is read again sector by sector, unbuffered
// (FILE_FLAG_NO_BUFFERING, into a buffer aligned to the physical sector), so
// no cache stands between the disk and the sectors named unreadable.
struct Win32DeviceOptions {
    // Gets one line per drive that cannot be opened, the first time.
    std::ostream* diagnostics = nullptr;
    // The program named at the start of those lines, and in the advice to run
    // it as administrator.
    std::string program = "sectorview";
    // The system calls made; systemWin32Calls() when none.
    Win32Calls* calls = nullptr;
};

class Win32DeviceApi : public DeviceApi, public DriveDirectory, public PluggableDrives {
public:
    using Options = Win32DeviceOptions;

    explicit Win32DeviceApi(std::vector<std::string> backingPaths, Options options = {});
    ~Win32DeviceApi() override;
    Win32DeviceApi(const Win32DeviceApi&) = delete;
    Win32DeviceApi& operator=(const Win32DeviceApi&) = delete;

    const std::vector<std::string>& backingPaths() const override { return backingPaths_; }
    std::string formatOf(const char* devicePath) const override;
    Result<void> problemOf(const char* devicePath) const override;
    // Disks plugged in and pulled out (win32_pluggable_drives.cpp).
    void plugDrive(std::size_t drive, const std::string& path) override;
    void markGone(std::size_t drive) override;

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
    std::string lastErrorMessage() const override { return lastError_; }
    std::vector<UnreadableRun> lastUnreadableRuns() const override { return lastUnreadable_; }
    std::uint32_t preferredReadBytes() const override { return 1024 * 1024; }

private:
    struct OpenDrive {
        std::size_t drive = 0;
        bool image = false;
        std::uint64_t imageBytes = 0;  // an image file's size, or its container's disk's
        std::uint32_t sectorBytes = 512;
        std::uint64_t position = 0;
        std::shared_ptr<Medium> container;  // reads a container's disk; none for a raw file
    };

    // Opens drive's backing path, or says why not; an image file is sized
    // and looked at for a container's signature.
    DeviceHandle openDrive(std::size_t drive, const char* devicePath);
    // Sizes the open image file at path, and opens the disk inside it when it
    // is a container; why not, or "" when open can be read.
    std::string openImage(DeviceHandle file, const std::string& path, OpenDrive& open) const;
    bool readExactly(DeviceHandle file, std::uint8_t* bytes, std::uint32_t length) const;
    std::string lastSystemError() const;
    void fail(std::size_t drive, const char* devicePath, const std::string& why);
    // A read of a container's disk at open's position, as ReadFile answers it.
    int readContainer(OpenDrive& open, std::uint8_t* bytes, std::uint32_t reachable,
                      std::uint32_t bytesToRead, std::uint32_t& got);
    int answerForImage(const OpenDrive& open, std::uint32_t controlCode, void* outBuffer,
                       std::uint32_t outSize, std::uint32_t* bytesReturned);
    // After a disk's read failed: the same bytes again, sector by sector, so
    // the runs that failed are named (counted from offset) and the rest is
    // kept; none when every sector read this time.
    std::vector<UnreadableRun> salvageSectors(DeviceHandle handle, std::uint64_t offset,
                                              std::uint8_t* bytes, std::uint32_t length);
    // The same, read through disk (unbuffered, or the drive's own handle
    // when no unbuffered one opens) in whole sectors.
    std::vector<UnreadableRun> readSectorExact(DeviceHandle disk, SectorSizes sizes,
                                               std::uint64_t offset, std::uint8_t* bytes,
                                               std::uint32_t length);

    std::vector<std::string> backingPaths_;
    Options options_;
    Win32Calls& calls_;
    std::map<DeviceHandle, OpenDrive> handles_;
    std::map<std::size_t, std::string> formats_;  // of each drive opened once
    DriveProblems problems_;
    std::set<std::size_t> gone_;
    std::string lastError_;
    std::vector<UnreadableRun> lastUnreadable_;
};
