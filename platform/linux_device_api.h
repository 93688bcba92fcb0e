#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/device_api.h"

// The device API over Linux block devices and disk image files. Drive n
// ("\\.\PhysicalDriveN") is backingPaths[n]; a drive without a backing path
// does not exist. Everything is opened O_RDONLY: an open that asks for any
// access but reading fails, and there is no call that writes.
//
// Geometry is what a firmware reports for a modern disk: 255 heads, 63
// sectors per track, the logical sector size (BLKSSZGET; 512 for image
// files), and cylinders = total bytes / (255 × 63 × sector size), the total
// from BLKGETSIZE64 or the file size. Both the geometry and the media-types
// request answer with it.
//
// Share modes have no Linux counterpart and are accepted as given.
class LinuxDeviceApi : public DeviceApi {
public:
    // diagnostics gets one line per backing path that cannot be opened (it
    // is missing, or access is refused), the first time it fails.
    explicit LinuxDeviceApi(std::vector<std::string> backingPaths,
                            std::ostream* diagnostics = nullptr);
    ~LinuxDeviceApi() override;
    LinuxDeviceApi(const LinuxDeviceApi&) = delete;
    LinuxDeviceApi& operator=(const LinuxDeviceApi&) = delete;

    // The backing path of a device path, or "" when it has none.
    std::string backingPathOf(const std::string& devicePath) const;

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

    static constexpr std::uint32_t kHeads = 255;
    static constexpr std::uint32_t kSectorsPerTrack = 63;

private:
    struct OpenDevice {
        std::uint64_t position = 0;
    };

    std::vector<std::string> backingPaths_;
    std::ostream* diagnostics_;
    std::set<std::string> reported_;
    std::map<DeviceHandle, OpenDevice> open_;  // keyed by file descriptor
};
