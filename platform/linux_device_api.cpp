#include "platform/linux_device_api.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/access_hint.h"
#include "platform/device_path.h"

namespace {

struct DeviceSize {
    std::uint64_t totalBytes = 0;
    std::uint32_t bytesPerSector = 0;
};

// Size of a block device or an image file; nothing for other file types.
std::optional<DeviceSize> sizeOf(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) {
        return DeviceSize{static_cast<std::uint64_t>(st.st_size), 512};
    }
    if (S_ISBLK(st.st_mode)) {
        int sectorSize = 0;
        std::uint64_t totalBytes = 0;
        if (ioctl(fd, BLKSSZGET, &sectorSize) != 0 || sectorSize <= 0) return std::nullopt;
        if (ioctl(fd, BLKGETSIZE64, &totalBytes) != 0) return std::nullopt;
        return DeviceSize{totalBytes, static_cast<std::uint32_t>(sectorSize)};
    }
    return std::nullopt;
}

DiskGeometry geometryOf(const DeviceSize& size) {
    DiskGeometry geometry;
    geometry.MediaType = kFixedMedia;
    geometry.TracksPerCylinder = LinuxDeviceApi::kHeads;
    geometry.SectorsPerTrack = LinuxDeviceApi::kSectorsPerTrack;
    geometry.BytesPerSector = size.bytesPerSector;
    const std::uint64_t cylinderBytes = std::uint64_t{LinuxDeviceApi::kHeads} *
                                        LinuxDeviceApi::kSectorsPerTrack * size.bytesPerSector;
    geometry.Cylinders = static_cast<std::int64_t>(size.totalBytes / cylinderBytes);
    return geometry;
}

}  // namespace

LinuxDeviceApi::LinuxDeviceApi(std::vector<std::string> backingPaths, std::ostream* diagnostics)
    : backingPaths_(std::move(backingPaths)), diagnostics_(diagnostics) {}

LinuxDeviceApi::~LinuxDeviceApi() {
    for (const auto& entry : open_) ::close(static_cast<int>(entry.first));
}

std::string LinuxDeviceApi::backingPathOf(const std::string& devicePath) const {
    const auto number = driveNumberOf(devicePath.c_str());
    if (!number || *number >= backingPaths_.size()) return {};
    return backingPaths_[*number];
}

DeviceHandle LinuxDeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                        std::uint32_t /*shareMode*/,
                                        std::uint32_t creationDisposition,
                                        std::uint32_t /*flagsAndAttributes*/) {
    if (path == nullptr) return kInvalidHandle;
    if (desiredAccess != kGenericRead || creationDisposition != kOpenExisting) {
        return kInvalidHandle;
    }
    const std::string backing = backingPathOf(path);
    if (backing.empty()) return kInvalidHandle;

    const int fd = ::open(backing.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // The path was named on the command line or discovered, so the user
        // should learn why its drive is missing; once is enough.
        if (diagnostics_ && reported_.insert(backing).second) {
            *diagnostics_ << "sectorview: cannot open " << backing << " (" << path
                          << "): " << std::generic_category().message(error);
            if (error == EACCES || error == EPERM) {
                *diagnostics_ << " \u2014 " << accessHintFor(backing);
            }
            *diagnostics_ << '\n';
        }
        return kInvalidHandle;
    }
    open_[fd] = OpenDevice{};
    return fd;
}

int LinuxDeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                    const void* /*inBuffer*/, std::uint32_t /*inSize*/,
                                    void* outBuffer, std::uint32_t outSize,
                                    std::uint32_t* bytesReturned) {
    if (!open_.contains(handle) || outBuffer == nullptr) return 0;

    std::uint32_t replySize = 0;
    if (controlCode == kIoctlDiskGetDriveGeometry) {
        replySize = sizeof(DiskGeometry);
    } else if (controlCode == kIoctlStorageGetMediaTypesEx) {
        replySize = kMediaTypesEntryOffset + sizeof(DiskMediaInfo);
    } else {
        return 0;
    }
    if (outSize < replySize) return 0;

    const auto size = sizeOf(static_cast<int>(handle));
    if (!size) return 0;
    const DiskGeometry geometry = geometryOf(*size);

    auto* out = static_cast<std::uint8_t*>(outBuffer);
    if (controlCode == kIoctlDiskGetDriveGeometry) {
        std::memcpy(out, &geometry, sizeof geometry);
    } else {
        const MediaTypesHeader header{kFileDeviceDisk, 1};
        DiskMediaInfo entry;
        entry.Cylinders = geometry.Cylinders;
        entry.MediaType = geometry.MediaType;
        entry.TracksPerCylinder = geometry.TracksPerCylinder;
        entry.SectorsPerTrack = geometry.SectorsPerTrack;
        entry.BytesPerSector = geometry.BytesPerSector;
        entry.NumberMediaSides = 1;
        std::memcpy(out, &header, sizeof header);
        std::memcpy(out + kMediaTypesEntryOffset, &entry, sizeof entry);
    }
    if (bytesReturned) *bytesReturned = replySize;
    return 1;
}

std::uint32_t LinuxDeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                             std::int32_t* distanceHigh, std::uint32_t moveMethod) {
    const auto open = open_.find(handle);
    if (open == open_.end() || moveMethod != kFileBegin) return 0xFFFFFFFFu;
    open->second.position = joinOffset(distanceLow, distanceHigh);
    if (distanceHigh) *distanceHigh = splitOffset(open->second.position).high;
    return static_cast<std::uint32_t>(open->second.position);
}

int LinuxDeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                             std::uint32_t* bytesRead) {
    std::uint32_t unused = 0;
    std::uint32_t& got = bytesRead ? *bytesRead : unused;
    got = 0;
    const auto open = open_.find(handle);
    if (open == open_.end()) return 0;
    if (bytesToRead == 0) return 1;
    if (buffer == nullptr) return 0;

    const std::uint64_t start = open->second.position;
    if (start > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - bytesToRead) {
        return 0;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    bool complete = true;
    while (got < bytesToRead) {
        const ssize_t n = ::pread(static_cast<int>(handle), out + got, bytesToRead - got,
                                  static_cast<off_t>(start + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // an error, or the end of the device inside the range
            complete = false;
            break;
        }
        got += static_cast<std::uint32_t>(n);
    }
    open->second.position = start + got;
    return complete ? 1 : 0;
}

int LinuxDeviceApi::CloseHandle(DeviceHandle handle) {
    const auto open = open_.find(handle);
    if (open == open_.end()) return 0;
    open_.erase(open);
    return ::close(static_cast<int>(handle)) == 0 ? 1 : 0;
}
