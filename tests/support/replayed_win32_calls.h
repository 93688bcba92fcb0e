/*
 * Stands in for the Win32 file and device calls with disks held in memory. A test fills disks, the
 * code under test opens a path, and the handle it gets leads later calls to that disk, a read
 * position and a buffering mode. A failed open, seek, read, control request or size query leaves
 * its code for lastError(), while a success keeps the old code. Open handles point into disks, so
 * an entry must not be erased while one is in use.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/disk_control_replies.h"
#include "platform/win32_calls.h"

// A disk or file as the Win32 calls see it: its bytes, the replies it gives
// to the device-control requests (none: the request fails, as under wine),
// the error its open gets, and the sectors no read over them gets through.
struct ReplayedDisk {
    std::vector<std::uint8_t> bytes;
    std::uint32_t openError = 0;  // 0: it opens
    std::optional<std::vector<std::uint8_t>> geometryReply;
    std::optional<std::vector<std::uint8_t>> lengthReply;
    std::optional<std::vector<std::uint8_t>> descriptorReply;
    std::optional<std::vector<std::uint8_t>> alignmentReply;
    // Also the alignment unit of unbuffered reads, where it must not be 0, since the checks divide
    // by it.
    std::uint32_t sectorBytes = 512;            // what the bad sectors count in
    std::set<std::uint64_t> unreadableSectors;  // fail every read that covers them
    std::uint32_t bufferedReadLimit = 0;        // a longer buffered read fails; 0: none does
    // What GetFileSizeEx answers; none: the bytes' count. A block device
    // under wine answers 0.
    std::optional<std::uint64_t> fileSizeReply;
    // Positioning past the end fails, as under wine over a Linux block device.
    bool seekPastEndFails = false;
};

// The Win32 calls answered from ReplayedDisks by path, each open and read
// recorded. An unbuffered read is refused, as Windows refuses it, unless its
// buffer's address, its length and its offset are multiples of the sector.
class ReplayedWin32Calls : public Win32Calls {
public:
    static constexpr std::uint32_t kFileNotFound = 2;
    static constexpr std::uint32_t kCrcError = 23;
    static constexpr std::uint32_t kNotSupported = 50;
    static constexpr std::uint32_t kInvalidParameter = 87;

    struct Open {
        std::wstring path;
        ReadAccess access;
        std::uint32_t shareMode;
        std::uint32_t flags;
    };
    // The address is kept as a number, for alignment checks after the buffer itself may be gone.
    struct Read {
        bool unbuffered;
        std::uintptr_t address;
        std::uint32_t length;
        std::uint64_t offset;
    };

    // Paths match exactly, including case.
    std::map<std::wstring, ReplayedDisk> disks;
    std::vector<Open> opens;
    std::vector<Read> reads;

    DeviceHandle openExisting(const std::wstring& path, ReadAccess access, std::uint32_t shareMode,
                              std::uint32_t flags) override {
        // Recorded before the lookup, so failed opens are listed too.
        opens.push_back({path, access, shareMode, flags});
        const auto disk = disks.find(path);
        // The comma runs failWith for its stored code, then returns the invalid handle.
        if (disk == disks.end()) return failWith(kFileNotFound), kInvalidHandle;
        if (disk->second.openError != 0) return failWith(disk->second.openError), kInvalidHandle;
        const DeviceHandle handle = nextHandle_++;
        // Map nodes stay put when others are added, so the pointer holds, and changes a test makes
        // to the disk after opening reach later calls.
        handles_[handle] = {&disk->second, (flags & kFileFlagNoBuffering) != 0, 0};
        return handle;
    }

    bool deviceIoControl(DeviceHandle handle, std::uint32_t controlCode, const void* inBuffer,
                         std::uint32_t inSize, void* outBuffer, std::uint32_t outSize,
                         std::uint32_t& bytesReturned) override {
        const auto open = handles_.find(handle);
        if (open == handles_.end()) return failWith(kInvalidParameter);
        const ReplayedDisk& disk = *open->second.disk;
        // Null means the request was not recognised, an empty optional that the disk has no reply;
        // both end in kNotSupported.
        const std::optional<std::vector<std::uint8_t>>* reply = nullptr;
        if (controlCode == kIoctlDiskGetDriveGeometry) reply = &disk.geometryReply;
        if (controlCode == kIoctlDiskGetLengthInfo) reply = &disk.lengthReply;
        // The size is checked before the copy, so a query too short to hold the struct is never
        // read.
        if (controlCode == kIoctlStorageQueryProperty && inSize >= sizeof(StoragePropertyQuery)) {
            StoragePropertyQuery query;
            std::memcpy(&query, inBuffer, sizeof query);
            if (query.PropertyId == kStorageDeviceProperty) reply = &disk.descriptorReply;
            if (query.PropertyId == kStorageAccessAlignmentProperty) reply = &disk.alignmentReply;
        }
        if (reply == nullptr || !reply->has_value()) return failWith(kNotSupported);
        const auto& bytes = **reply;
        // A longer reply is cut and still succeeds: 32 bytes for a buffer of 8 return 8 and true.
        bytesReturned = static_cast<std::uint32_t>(std::min<std::size_t>(bytes.size(), outSize));
        std::memcpy(outBuffer, bytes.data(), bytesReturned);
        return true;
    }

    bool seek(DeviceHandle handle, std::uint64_t offset) override {
        const auto open = handles_.find(handle);
        if (open == handles_.end()) return failWith(kInvalidParameter);
        const ReplayedDisk& disk = *open->second.disk;
        // An offset equal to the size is still accepted, and a refused seek leaves the position
        // alone.
        if (disk.seekPastEndFails && offset > disk.bytes.size()) return failWith(kInvalidParameter);
        open->second.position = offset;
        return true;
    }

    bool readFile(DeviceHandle handle, void* buffer, std::uint32_t length,
                  std::uint32_t& bytesRead) override {
        bytesRead = 0;
        const auto open = handles_.find(handle);
        if (open == handles_.end()) return failWith(kInvalidParameter);
        OpenFile& file = open->second;
        const ReplayedDisk& disk = *file.disk;
        // Recorded before the checks below, so refused reads count, with the position they would
        // have started at.
        reads.push_back(
            {file.unbuffered, reinterpret_cast<std::uintptr_t>(buffer), length, file.position});
        const std::uint32_t sector = disk.sectorBytes;
        if (file.unbuffered && (reinterpret_cast<std::uintptr_t>(buffer) % sector != 0 ||
                                length % sector != 0 || file.position % sector != 0)) {
            return failWith(kInvalidParameter);
        }
        if (!file.unbuffered && disk.bufferedReadLimit != 0 && length > disk.bufferedReadLimit) {
            return failWith(kCrcError);
        }
        const std::uint64_t end = file.position + length;
        for (const std::uint64_t bad : disk.unreadableSectors) {
            // Half-open overlap: with 512-byte sectors, bad sector 2 spans 1024 to 1535, so 512
            // bytes from 512 pass and 513 fail. Nothing is copied and the position stays.
            if (bad * sector < end && (bad + 1) * sector > file.position)
                return failWith(kCrcError);
        }
        const std::uint64_t size = disk.bytes.size();
        // Clamping gives short reads at the end: 512 bytes from 800 of 1000 return 200, and a
        // start past the end succeeds with 0.
        const std::uint64_t from = std::min(file.position, size);
        const auto got = static_cast<std::uint32_t>(std::min(end, size) - from);
        std::memcpy(buffer, disk.bytes.data() + from, got);
        file.position += got;
        bytesRead = got;
        return true;
    }

    std::optional<std::uint64_t> fileSize(DeviceHandle handle) override {
        const auto open = handles_.find(handle);
        if (open == handles_.end()) return failWith(kInvalidParameter), std::nullopt;
        const ReplayedDisk& disk = *open->second.disk;
        // A set reply of 0 is returned as 0; only an unset one falls back to the bytes.
        return disk.fileSizeReply.value_or(disk.bytes.size());
    }

    std::uint32_t fileType(DeviceHandle) override { return 1; }  // FILE_TYPE_DISK

    // A second close of the same handle returns false, without touching lastError_.
    bool closeHandle(DeviceHandle handle) override { return handles_.erase(handle) == 1; }

    std::uint32_t lastError() override { return lastError_; }

    // Lets a test check that every handle was closed.
    std::size_t openHandles() const { return handles_.size(); }

private:
    // Each open has its own position, so two handles on one path read independently.
    struct OpenFile {
        const ReplayedDisk* disk;
        bool unbuffered;
        std::uint64_t position;
    };

    // Returns false so a failing call can store its code and return in one statement.
    bool failWith(std::uint32_t error) {
        lastError_ = error;
        return false;
    }

    std::map<DeviceHandle, OpenFile> handles_;
    // Only counts up, so a closed handle is not taken for a later one.
    DeviceHandle nextHandle_ = 100;
    std::uint32_t lastError_ = 0;
};
