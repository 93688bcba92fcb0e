/*
 * Answers device calls from drives held in memory and logs each call with its arguments. A handle
 * leads to an open entry with a path and a position, and the path leads to the drive, so a drive
 * can be replaced or removed while handles to it stay open. SetFilePointer stores the position
 * that the next ReadFile starts from and then moves on. The format and problem lookups at the end
 * use maps of their own and need no handle.
 */
#include "tests/support/fake_device_api.h"

#include <algorithm>
#include <cstring>

FakeDrive FakeDrive::withGeometry(std::int64_t cylinders, std::uint32_t heads,
                                  std::uint32_t sectorsPerTrack, std::uint32_t bytesPerSector) {
    FakeDrive drive;
    drive.geometry = DiskGeometry{cylinders, kFixedMedia, heads, sectorsPerTrack, bytesPerSector};
    // The cast makes the whole product 64-bit. For 2 cylinders, 255 heads, 63 sectors and 512
    // bytes it gives 16450560.
    drive.sizeBytes =
        static_cast<std::uint64_t>(cylinders) * heads * sectorsPerTrack * bytesPerSector;
    return drive;
}

// A second put at the same offset replaces the first patch whole, even if it is shorter. Patches
// at different offsets may overlap; ReadFile settles which one shows.
void FakeDrive::put(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    patches[offset] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void FakeDrive::put(std::uint64_t offset, std::initializer_list<std::uint8_t> bytes) {
    put(offset, std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

std::vector<std::uint8_t> FakeDrive::mediaTypesReplyFor(const DiskMediaInfo& entry) {
    // Zero-filled, so bytes between the header and the entry's fixed offset are defined.
    std::vector<std::uint8_t> reply(kMediaTypesEntryOffset + sizeof entry, 0);
    const MediaTypesHeader header{kFileDeviceDisk, 1};
    std::memcpy(reply.data(), &header, sizeof header);
    std::memcpy(reply.data() + kMediaTypesEntryOffset, &entry, sizeof entry);
    return reply;
}

// Open handles keep only the path, so replacing a drive takes effect on their next call.
void FakeDeviceApi::addDrive(const std::string& path, FakeDrive drive) {
    drives_[path] = std::move(drive);
}

std::vector<DeviceCall> FakeDeviceApi::callsOf(DeviceCall::Kind kind) const {
    std::vector<DeviceCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching),
                 [kind](const DeviceCall& call) { return call.kind == kind; });
    return matching;
}

// Null means either an unknown or closed handle, or a path whose drive is gone. The pointer goes
// into the map, so it must not be kept past the drive's removal.
FakeDrive* FakeDeviceApi::driveOf(DeviceHandle handle) {
    const auto open = open_.find(handle);
    if (open == open_.end()) return nullptr;
    const auto drive = drives_.find(open->second.path);
    return drive == drives_.end() ? nullptr : &drive->second;  // removed: the drive vanished
}

DeviceHandle FakeDeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                       std::uint32_t shareMode, std::uint32_t creationDisposition,
                                       std::uint32_t flagsAndAttributes) {
    DeviceCall call{DeviceCall::Kind::CreateFile};
    call.path = path;
    call.access = desiredAccess;
    call.shareMode = shareMode;
    call.disposition = creationDisposition;
    call.flags = flagsAndAttributes;

    const auto drive = drives_.find(path);
    // Access must be exactly read: adding write access makes the open fail. Share mode and flags
    // are logged but do not affect the outcome.
    const bool opens = drive != drives_.end() && !drive->second.openFails &&
                       desiredAccess == kGenericRead && creationDisposition == kOpenExisting;
    if (opens) {
        // Numbers only count up, so a closed handle is not handed out again and later calls on it
        // fail.
        call.handle = nextHandle_++;
        open_[call.handle] = OpenDevice{path, 0};
    }
    // Logged last, unlike the other calls, so that the record carries the handle given out, or
    // kInvalidHandle when the open failed.
    calls_.push_back(call);
    return call.handle;
}

int FakeDeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                   const void* inBuffer, std::uint32_t inSize, void* outBuffer,
                                   std::uint32_t outSize, std::uint32_t* bytesReturned) {
    DeviceCall call{DeviceCall::Kind::DeviceIoControl};
    call.handle = handle;
    call.controlCode = controlCode;
    call.inSize = inSize;
    call.outSize = outSize;
    call.inBufferNull = inBuffer == nullptr;
    // Logged before any check, so refused requests appear in the log too.
    calls_.push_back(call);

    const FakeDrive* drive = driveOf(handle);
    if (!drive) return 0;
    // A buffer too small for the whole structure falls through to the final return 0, with nothing
    // copied.
    if (controlCode == kIoctlDiskGetDriveGeometry && drive->geometry &&
        outSize >= sizeof(DiskGeometry)) {
        std::memcpy(outBuffer, &*drive->geometry, sizeof(DiskGeometry));
        *bytesReturned = sizeof(DiskGeometry);
        return 1;
    }
    if (controlCode == kIoctlStorageGetMediaTypesEx && drive->mediaTypesReply &&
        outSize >= drive->mediaTypesReply->size()) {
        // An empty reply has no bytes, and maybe no storage, to copy.
        if (!drive->mediaTypesReply->empty()) {
            std::memcpy(outBuffer, drive->mediaTypesReply->data(), drive->mediaTypesReply->size());
        }
        *bytesReturned = static_cast<std::uint32_t>(drive->mediaTypesReply->size());
        return 1;
    }
    // Answered for any drive that is present, even one with no geometry set.
    if (controlCode == kIoctlDiskGetLengthInfo && outSize >= sizeof(LengthInformation)) {
        const LengthInformation length{static_cast<std::int64_t>(drive->sizeBytes)};
        std::memcpy(outBuffer, &length, sizeof length);
        *bytesReturned = sizeof length;
        return 1;
    }
    return 0;
}

std::uint32_t FakeDeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                            std::int32_t* distanceHigh, std::uint32_t moveMethod) {
    DeviceCall call{DeviceCall::Kind::SetFilePointer};
    call.handle = handle;
    call.distanceLow = distanceLow;
    call.distanceHigh = distanceHigh ? *distanceHigh : 0;
    call.moveMethod = moveMethod;
    calls_.push_back(call);

    const auto open = open_.find(handle);
    // The drive itself is not looked up, so seeking still works after its removal. A position past
    // the end is accepted here and refused by ReadFile.
    if (open == open_.end() || moveMethod != kFileBegin) return 0xFFFFFFFFu;
    open->second.position = joinOffset(distanceLow, distanceHigh);
    // Only the low 32 bits come back: position 0x100000200 returns 0x200.
    return static_cast<std::uint32_t>(open->second.position);
}

int FakeDeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                            std::uint32_t* bytesRead) {
    DeviceCall call{DeviceCall::Kind::ReadFile};
    call.handle = handle;
    call.bytesToRead = bytesToRead;
    const auto open = open_.find(handle);
    call.position = open == open_.end() ? 0 : open->second.position;
    calls_.push_back(call);

    *bytesRead = 0;
    const FakeDrive* drive = driveOf(handle);
    if (!drive) return 0;
    // The iterator is valid here, because driveOf returns a drive only for a handle found in
    // open_.
    const std::uint64_t start = open->second.position;
    const std::uint64_t end = start + bytesToRead;
    // A read is all or nothing. On a 1024-byte drive, 512 bytes at 512 succeed, but 1024 bytes at
    // 512 fail, leaving the position unmoved and the byte count 0.
    if (end > drive->sizeBytes) return 0;

    const std::uint32_t delivered = bytesToRead;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // An empty read may come with no buffer at all (an empty vector's data()).
    if (delivered > 0) std::memset(out, 0, delivered);
    // The map runs in ascending offset order, so where patches overlap, the one that starts later
    // wins.
    for (const auto& [offset, bytes] : drive->patches) {
        // Clips the patch to the read. With 4 bytes placed at 510 and a read of 512 from 512, from
        // is 512 and to is 514, so the patch's last two bytes land at the start of the buffer.
        const std::uint64_t from = std::max(offset, start);
        const std::uint64_t to = std::min(offset + bytes.size(), start + delivered);
        if (from < to) std::memcpy(out + (from - start), bytes.data() + (from - offset), to - from);
    }
    open->second.position += delivered;
    *bytesRead = delivered;
    return 1;
}

int FakeDeviceApi::CloseHandle(DeviceHandle handle) {
    DeviceCall call{DeviceCall::Kind::CloseHandle};
    call.handle = handle;
    calls_.push_back(call);
    // Erasing tells whether the handle was open, so a second close of the same handle returns 0.
    return open_.erase(handle) > 0 ? 1 : 0;
}

namespace {

std::string entryOf(const std::map<std::string, std::string>& entries, const char* devicePath) {
    const auto entry = entries.find(devicePath);
    return entry == entries.end() ? std::string() : entry->second;
}

}  // namespace

std::string FakeDeviceApi::formatOf(const char* devicePath) const {
    return entryOf(formats, devicePath);
}

Result<void> FakeDeviceApi::problemOf(const char* devicePath) const {
    std::string problem = entryOf(problems, devicePath);
    // An empty text counts as no problem, whether the path is unlisted or was set to "".
    if (problem.empty()) return {};
    return Failure{std::move(problem)};
}
