#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_api.h"
#include "platform/disk_control_replies.h"
#include "platform/drive_directory.h"
#include "platform/drive_problems.h"
#include "platform/media/medium.h"
#include "platform/pluggable_drives.h"
#include "platform/win32_calls.h"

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
//
// A device that answers no geometry (a drive letter over a block device
// under wine) is described as Linux describes a device without firmware
// geometry: its length, from the length request or else from where its reads
// end, in 512-byte sectors (or the alignment reply's), and the firmware's
// geometry for that. A disk's geometry reply carries its logical sector as
// the alignment reply gives it.
//
// Each drive is opened once, at its first open, and held until the backend
// goes: a scan opens the drive for every run of tracks, and an open is a
// round trip to the system (and to wineserver under wine) costing as much as
// reading a mebibyte. Closing a handle keeps the drive open. The file or
// disk cannot be renamed or deleted meanwhile, since the open does not share
// deleting. A handle's position is its own; the system's is moved only when
// a read starts elsewhere than the last one ended.
//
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
    // A GNU ddrescue mapfile per drive ("" for none): only the areas it marks
    // read are the image's data; the drive is refused when the map cannot be
    // read, does not parse or does not cover the image, or the drive is no
    // image file.
    std::vector<std::string> mapFiles{};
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
    // A drive as it is held from its first open on.
    struct HeldDrive {
        DeviceHandle file = kInvalidHandle;  // the system's handle
        bool image = false;
        // The geometry, length and media-types requests are answered from
        // imageBytes and sectorBytes: an image's, or a device's that answers
        // no geometry of its own.
        bool answeredFromSize = false;
        // An image file's size, or its container's disk's, or such a device's.
        std::uint64_t imageBytes = 0;
        // The logical sector: the alignment reply's, for a disk that gives one.
        std::uint32_t sectorBytes = 512;
        // Where the system's handle stands; kUnknownPosition after a read
        // that failed or went elsewhere.
        std::uint64_t filePosition = 0;
        // Reads a container's disk, or an image through its mapfile; none
        // for a raw file or disk read through file.
        std::unique_ptr<Medium> medium;
    };
    // One CreateFile's handle: the drive it opened and its own position.
    struct OpenHandle {
        std::size_t drive = 0;
        std::uint64_t position = 0;
    };
    static constexpr std::uint64_t kUnknownPosition = ~std::uint64_t{0};

    // The drive held, opened now if it was not; null, having said why, when
    // it cannot be opened.
    HeldDrive* heldDrive(std::size_t drive, const char* devicePath);
    // Closes drive's system handle: it went, or another disk takes its number.
    // Handles still naming it read nothing more.
    void letGo(std::size_t drive);
    // The drive a handle opened, and the handle; nulls for an unknown handle.
    std::pair<HeldDrive*, OpenHandle*> driveOf(DeviceHandle handle);
    // Sizes the open image file at path, and opens the disk inside it when it
    // is a container; why not, or "" when held can be read.
    std::string openImage(DeviceHandle file, const std::string& path, HeldDrive& held) const;
    // Asks the disk held its sector sizes, and its size when it answers no
    // geometry; why it cannot be read, or "".
    std::string describeDisk(HeldDrive& held) const;
    // Puts drive's mapfile, if it has one, in front of held; why not, or ""
    // when held can be read.
    std::string readThroughMapFile(std::size_t drive, HeldDrive& held);
    bool readExactly(DeviceHandle file, std::uint8_t* bytes, std::uint32_t length) const;
    std::string lastSystemError() const;
    void fail(std::size_t drive, const char* devicePath, const std::string& why);
    // A read of held's medium at open's position, as ReadFile answers it.
    int readMedium(HeldDrive& held, OpenHandle& open, std::uint8_t* bytes, std::uint32_t reachable,
                   std::uint32_t bytesToRead, std::uint32_t& got);
    // A read of a raw file or disk at open's position, as ReadFile answers it.
    int readRaw(HeldDrive& held, OpenHandle& open, std::uint8_t* bytes, std::uint32_t reachable,
                std::uint32_t bytesToRead, std::uint32_t& got);
    int answerForImage(const HeldDrive& held, std::uint32_t controlCode, void* outBuffer,
                       std::uint32_t outSize, std::uint32_t* bytesReturned);
    // After a disk's read failed: the same bytes again, sector by sector, so
    // the runs that failed are named (counted from offset) and the rest is
    // kept; none when every sector read this time.
    std::vector<UnreadableRun> salvageSectors(std::size_t drive, DeviceHandle file,
                                              std::uint64_t offset, std::uint8_t* bytes,
                                              std::uint32_t length);
    // The same, read through disk (unbuffered, or the drive's own handle
    // when no unbuffered one opens) in whole sectors.
    std::vector<UnreadableRun> readSectorExact(DeviceHandle disk, SectorSizes sizes,
                                               std::uint64_t offset, std::uint8_t* bytes,
                                               std::uint32_t length);

    std::vector<std::string> backingPaths_;
    Options options_;
    Win32Calls& calls_;
    std::map<std::size_t, HeldDrive> drives_;
    std::map<DeviceHandle, OpenHandle> handles_;
    DeviceHandle nextHandle_ = 1;
    std::map<std::size_t, std::string> formats_;  // of each drive opened once
    DriveProblems problems_;
    std::set<std::size_t> gone_;
    std::string lastError_;
    std::vector<UnreadableRun> lastUnreadable_;
};
