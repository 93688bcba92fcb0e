#include "platform/win32_device_api.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <utility>

#include "platform/device_path.h"
#include "platform/empty_drive.h"
#include "platform/firmware_geometry.h"
#include "platform/image_control_replies.h"
#include "platform/media/image_format.h"
#include "platform/media/salvaging_read.h"
#include "platform/read_only_open.h"
#include "platform/win32_container.h"
#include "platform/win32_text.h"

// <windows.h> makes CreateFile a macro for CreateFileA; DeviceApi's own
// CreateFile is meant here, and the system's is called as CreateFileW.
#undef CreateFile

namespace {

static_assert(kIoctlDiskGetDriveGeometry == IOCTL_DISK_GET_DRIVE_GEOMETRY);
static_assert(kIoctlStorageGetMediaTypesEx == IOCTL_STORAGE_GET_MEDIA_TYPES_EX);
static_assert(kIoctlDiskGetLengthInfo == IOCTL_DISK_GET_LENGTH_INFO);
static_assert(kGenericRead == GENERIC_READ && kOpenExisting == OPEN_EXISTING);
static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);

HANDLE osHandle(DeviceHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// "\\.\PhysicalDrive0", "\\.\C:", "\\?\..." name devices; anything else is a file.
bool namesDevice(const std::string& path) {
    return path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0;
}

bool seek(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) != 0;
}

bool readExactly(HANDLE file, std::uint8_t* bytes, std::uint32_t length) {
    DWORD got = 0;
    return ::ReadFile(file, bytes, length, &got, nullptr) != 0 && got == length;
}

std::uint32_t sectorBytesOfDisk(HANDLE disk) {
    DISK_GEOMETRY geometry{};
    DWORD returned = 0;
    if (::DeviceIoControl(disk, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry,
                          sizeof geometry, &returned, nullptr) == 0 ||
        geometry.BytesPerSector == 0) {
        return 512;
    }
    return geometry.BytesPerSector;
}

}  // namespace

Win32DeviceApi::Win32DeviceApi(std::vector<std::string> backingPaths, Options options)
    : backingPaths_(std::move(backingPaths)), options_(std::move(options)) {}

Win32DeviceApi::~Win32DeviceApi() {
    for (const auto& [handle, open] : handles_) ::CloseHandle(osHandle(handle));
}

std::string Win32DeviceApi::formatOf(const char* devicePath) const {
    const std::scoped_lock calls(callsLock());
    const auto number = driveNumberOf(devicePath);
    if (!number) return "";
    const auto format = formats_.find(*number);
    return format == formats_.end() ? "" : format->second;
}

Result<void> Win32DeviceApi::problemOf(const char* devicePath) const {
    const std::scoped_lock calls(callsLock());
    return problems_.problemOf(devicePath);
}

void Win32DeviceApi::fail(std::size_t drive, const char* devicePath, const std::string& why) {
    lastError_ = why;
    if (problems_.record(drive, why) && options_.diagnostics) {
        *options_.diagnostics << options_.program << ": cannot open " << backingPaths_[drive]
                              << " (" << devicePath << "): " << why << '\n';
    }
}

DeviceHandle Win32DeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                        std::uint32_t /*shareMode*/,
                                        std::uint32_t creationDisposition,
                                        std::uint32_t /*flagsAndAttributes*/) {
    const auto number =
        readableDriveOf(path, desiredAccess, creationDisposition, backingPaths_.size());
    if (!number) return kInvalidHandle;
    return openDrive(*number, path);
}

DeviceHandle Win32DeviceApi::openDrive(std::size_t drive, const char* devicePath) {
    if (gone_.count(drive) != 0) {
        fail(drive, devicePath, kDriveGoneReason);
        return kInvalidHandle;
    }
    const std::string& path = backingPaths_[drive];
    // Sharing writing too, whatever the caller shares: see the header.
    HANDLE file =
        ::CreateFileW(widenUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        std::string why = systemErrorText(code);
        if (code == ERROR_ACCESS_DENIED) {
            why += " \u2014 run " + options_.program + " as administrator to read a disk";
        }
        fail(drive, devicePath, why);
        return kInvalidHandle;
    }
    OpenDrive open;
    open.drive = drive;
    open.image = !namesDevice(path);
    if (open.image) {
        const std::string why = openImage(file, path, open);
        if (!why.empty()) {
            ::CloseHandle(file);
            fail(drive, devicePath, why);
            return kInvalidHandle;
        }
    }
    problems_.clear(drive);
    formats_[drive] = open.container ? std::string(open.container->formatName()) : "raw";
    const auto handle = reinterpret_cast<DeviceHandle>(file);
    handles_[handle] = open;
    return handle;
}

std::string Win32DeviceApi::openImage(void* file, const std::string& path, OpenDrive& open) const {
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) == 0) return systemErrorText(GetLastError());
    open.imageBytes = static_cast<std::uint64_t>(size.QuadPart);
    const auto headBytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(open.imageBytes, kImageHeadBytes));
    const auto tailBytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(open.imageBytes, kImageTailBytes));
    std::vector<std::uint8_t> head(headBytes);
    std::vector<std::uint8_t> tail(tailBytes);
    if (!seek(file, 0) || !readExactly(file, head.data(), headBytes) ||
        !seek(file, open.imageBytes - tailBytes) || !readExactly(file, tail.data(), tailBytes) ||
        !seek(file, 0)) {
        return systemErrorText(GetLastError());
    }
    const ImageFormat format = detectImageFormat(head, tail);
    if (format != ImageFormat::Raw) {
        OpenedMedium medium = openWin32Container(format, path);
        if (!medium) return medium.reason();
        open.container = std::move(medium).value();
        open.imageBytes = open.container->sizeBytes();
        open.sectorBytes = open.container->bytesPerSector();
    }
    return whyNoTrack(open.imageBytes, open.sectorBytes);
}

int Win32DeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                    const void* inBuffer, std::uint32_t inSize, void* outBuffer,
                                    std::uint32_t outSize, std::uint32_t* bytesReturned) {
    const auto open = handles_.find(handle);
    if (open == handles_.end() || outBuffer == nullptr) return 0;
    if (open->second.image) {
        return answerForImage(open->second, controlCode, outBuffer, outSize, bytesReturned);
    }
    DWORD returned = 0;
    const BOOL done = ::DeviceIoControl(osHandle(handle), controlCode, const_cast<void*>(inBuffer),
                                        inSize, outBuffer, outSize, &returned, nullptr);
    if (done == 0) {
        lastError_ = systemErrorText(GetLastError());
        return 0;
    }
    if (bytesReturned) *bytesReturned = returned;
    return 1;
}

int Win32DeviceApi::answerForImage(const OpenDrive& open, std::uint32_t controlCode,
                                   void* outBuffer, std::uint32_t outSize,
                                   std::uint32_t* bytesReturned) {
    const auto replied =
        writeImageControlReply(controlCode, firmwareGeometry(open.imageBytes, open.sectorBytes),
                               open.imageBytes, outBuffer, outSize);
    if (!replied) return 0;
    if (bytesReturned) *bytesReturned = *replied;
    return 1;
}

std::uint32_t Win32DeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                             std::int32_t* distanceHigh, std::uint32_t moveMethod) {
    const auto open = handles_.find(handle);
    if (open == handles_.end() || moveMethod != kFileBegin) return INVALID_SET_FILE_POINTER;
    LONG high = distanceHigh ? *distanceHigh : 0;
    const DWORD low = ::SetFilePointer(osHandle(handle), distanceLow, &high, FILE_BEGIN);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) {
        lastError_ = systemErrorText(GetLastError());
        return INVALID_SET_FILE_POINTER;
    }
    const auto highHalf = static_cast<std::int32_t>(high);
    open->second.position = joinOffset(static_cast<std::int32_t>(low), &highHalf);
    if (distanceHigh) *distanceHigh = high;
    return low;
}

int Win32DeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                             std::uint32_t* bytesRead) {
    std::uint32_t unused = 0;
    std::uint32_t& got = bytesRead ? *bytesRead : unused;
    got = 0;
    lastUnreadable_.clear();
    const auto found = handles_.find(handle);
    if (found == handles_.end()) return 0;
    OpenDrive& open = found->second;
    if (bytesToRead == 0) return 1;
    if (buffer == nullptr) return 0;

    // An image file's end is known: what lies before it is read and counted,
    // the rest fails the read, as a disk's end does.
    std::uint32_t reachable = bytesToRead;
    if (open.image) {
        const std::uint64_t available =
            open.position < open.imageBytes ? open.imageBytes - open.position : 0;
        reachable = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytesToRead, available));
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (open.container) return readContainer(open, bytes, reachable, bytesToRead, got);
    DWORD read = 0;
    if (reachable > 0 && ::ReadFile(osHandle(handle), bytes, reachable, &read, nullptr) == 0) {
        lastError_ = systemErrorText(GetLastError());
        if (open.image) return 0;
        // Read again sector by sector: a failure in one sector must not fail
        // its neighbours, and may have been a passing one.
        auto runs = salvageSectors(handle, open.position, bytes, reachable);
        if (!runs.empty()) {
            lastError_ = runs.front().reason;
            lastUnreadable_ = std::move(runs);
            seek(osHandle(handle), open.position);
            return 0;
        }
        read = reachable;
    }
    got = read;
    open.position += read;
    if (read < bytesToRead) {
        lastError_ = "the read reaches past the end of the drive";
        return 0;
    }
    return 1;
}

std::vector<UnreadableRun> Win32DeviceApi::salvageSectors(DeviceHandle handle, std::uint64_t offset,
                                                          std::uint8_t* bytes,
                                                          std::uint32_t length) {
    HANDLE disk = osHandle(handle);
    const std::uint32_t sector = sectorBytesOfDisk(disk);
    std::vector<UnreadableRun> runs;
    for (std::uint32_t at = 0; at < length; at += sector) {
        const std::uint32_t piece = std::min(sector, length - at);
        if (seek(disk, offset + at) && readExactly(disk, bytes + at, piece)) continue;
        appendRun(runs, {at, piece, systemErrorText(GetLastError())});
    }
    return runs;
}

int Win32DeviceApi::CloseHandle(DeviceHandle handle) {
    const auto open = handles_.find(handle);
    if (open == handles_.end()) return 0;
    handles_.erase(open);
    return ::CloseHandle(osHandle(handle)) != 0 ? 1 : 0;
}

int Win32DeviceApi::readContainer(OpenDrive& open, std::uint8_t* bytes, std::uint32_t reachable,
                                  std::uint32_t bytesToRead, std::uint32_t& got) {
    if (const Result<void> read =
            readSalvaging(*open.container, open.position, bytes, reachable, lastUnreadable_);
        !read) {
        lastError_ = read.reason();
        return 0;
    }
    got = reachable;
    open.position += reachable;
    if (reachable < bytesToRead) {
        lastError_ = "the read reaches past the end of the drive";
        return 0;
    }
    return 1;
}
