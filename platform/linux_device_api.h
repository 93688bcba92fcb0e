#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_api.h"
#include "platform/drive_directory.h"
#include "platform/drive_medium.h"
#include "platform/drive_problems.h"
#include "platform/pluggable_drives.h"

// The device API over Linux block devices and disk image files. Drive n
// ("\\.\PhysicalDriveN") is backingPaths[n]; a drive without a backing path
// does not exist. Everything is opened read-only: an open that asks for any
// access but reading fails, and there is no call that writes.
//
// Each drive is opened once, at its first open, and held until the backend
// goes: later opens of the drive are answered from it, so the page cache
// survives between reads and a file renamed over the path never lends its
// sectors. Every byte read comes from the file or device opened; once its
// path names another one, or nothing, the drive reads nothing more. That is
// checked at an open when the last check is pathCheckInterval old or older,
// so a scan, which opens the drive for every track, looks at the path a few
// times a second rather than once a track. Closing a handle keeps the drive
// open.
//
// Geometry is what a firmware reports (firmware_geometry.h) for the drive's
// size and logical sector size (512 for an image file, or what an image
// container records); both the geometry and the media-types request answer
// with it, and the length request with the size in bytes.
//
// Share modes have no Linux counterpart and are accepted as given.
struct LinuxDeviceOptions {
    // Gets one line per drive that cannot be opened, or that changed after it
    // was opened, the first time it happens.
    std::ostream* diagnostics = nullptr;
    // The program named at the start of those lines.
    std::string program = "sectorview";
    // Asked when a disk's node may not be opened (EACCES, EPERM).
    PrivilegedOpen privilegedOpen;
    // How long a check that a drive's path still names what was opened
    // holds; zero checks at every open.
    std::chrono::milliseconds pathCheckInterval{100};
    // A GNU ddrescue mapfile per drive ("" for none): only the areas it marks
    // read are the image's data; the drive is refused when the map does not
    // parse or does not cover the image.
    std::vector<std::string> mapFiles{};
};

class LinuxDeviceApi : public DeviceApi, public DriveDirectory, public PluggableDrives {
public:
    using Options = LinuxDeviceOptions;

    explicit LinuxDeviceApi(std::vector<std::string> backingPaths, Options options = {});
    ~LinuxDeviceApi() override;
    LinuxDeviceApi(const LinuxDeviceApi&) = delete;
    LinuxDeviceApi& operator=(const LinuxDeviceApi&) = delete;

    const std::vector<std::string>& backingPaths() const override { return backingPaths_; }
    std::string formatOf(const char* devicePath) const override;
    // Disks plugged in and pulled out while the program runs: drive n reads
    // path from now on, or is gone (pluggable_drives.h).
    void plugDrive(std::size_t drive, const std::string& path) override;
    void markGone(std::size_t drive) override;

    // Why the drive cannot be read now (it cannot be opened, or changed or
    // went after it was opened), as the diagnostics said; a success when it can.
    Result<void> problemOf(const char* devicePath) const override;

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
    // A mebibyte: what a disk reads at full speed, and what a container's
    // chunks divide.
    std::uint32_t preferredReadBytes() const override { return 1024 * 1024; }

private:
    struct OpenHandle {
        std::size_t drive = 0;
        std::uint64_t position = 0;
    };

    // The drive's medium, opened now if it was not, or null when it cannot
    // be opened or its path names something else now.
    Medium* mediumOf(std::size_t drive, const char* devicePath);
    // Records why the drive cannot be read, and tells it once.
    void fail(std::size_t drive, const std::string& line, const std::string& why);
    Medium* mediumOf(DeviceHandle handle);

    std::vector<std::string> backingPaths_;
    Options options_;
    std::map<std::size_t, DriveMedium> drives_;
    // When each held drive's path was last found to name what was opened.
    std::map<std::size_t, std::chrono::steady_clock::time_point> pathChecked_;
    DriveProblems problems_;
    std::set<std::size_t> gone_;
    std::string lastError_;
    std::vector<UnreadableRun> lastUnreadable_;
    std::map<DeviceHandle, OpenHandle> handles_;
    DeviceHandle nextHandle_ = 1;
};
