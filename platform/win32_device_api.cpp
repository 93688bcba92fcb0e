/*
 * Serves disk-style calls over real disks and image files, keeping one system handle per opened
 * drive. CreateFile finds or opens the drive through heldDrive and gives out a number of its own;
 * later calls turn that number back into a drive and a position through driveOf. Reads go to a
 * Medium when the drive has one, and otherwise straight to the system handle, where a disk's
 * failed read is repeated sector by sector. Control requests are answered from a known size or
 * passed to the disk. Handles on one drive share its system handle, so filePosition records where
 * that stands and decides whether a read must seek first.
 */
#include "platform/win32_device_api.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/device_path.h"
#include "platform/empty_drive.h"
#include "platform/firmware_geometry.h"
#include "platform/image_control_replies.h"
#include "platform/media/image_format.h"
#include "platform/media/mapped_medium.h"
#include "platform/media/salvaging_read.h"
#include "platform/read_only_open.h"
#include "platform/win32_container.h"
#include "platform/win32_disk_queries.h"
#include "platform/win32_file_medium.h"
#include "platform/win32_map_text.h"
#include "platform/win32_text.h"

// <windows.h> makes CreateFile a macro for CreateFileA; DeviceApi's own
// CreateFile is meant here.
#undef CreateFile

namespace {

// The mapfile named for drive, or none.
const std::string* mapFileOf(const Win32DeviceOptions& options, std::size_t drive) {
    // The list may be shorter than the list of drives, so an index past its end means the same as
    // an empty entry.
    if (drive >= options.mapFiles.size() || options.mapFiles[drive].empty()) return nullptr;
    return &options.mapFiles[drive];
}

// Requests for a disk are passed to Windows with the caller's code unchanged, so these constants
// must equal the system's; a difference stops the build.
static_assert(kIoctlDiskGetDriveGeometry == IOCTL_DISK_GET_DRIVE_GEOMETRY);
static_assert(kIoctlStorageGetMediaTypesEx == IOCTL_STORAGE_GET_MEDIA_TYPES_EX);
static_assert(kIoctlDiskGetLengthInfo == IOCTL_DISK_GET_LENGTH_INFO);
static_assert(kGenericRead == GENERIC_READ && kOpenExisting == OPEN_EXISTING);
static_assert(kFileShareRead == FILE_SHARE_READ && kFileShareWrite == FILE_SHARE_WRITE);

constexpr std::uint32_t kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// "\\.\PhysicalDrive0", "\\.\C:", "\\?\..." name devices; anything else is a file.
bool namesDevice(const std::string& path) {
    // rfind with position 0 tests the start of the path alone, so a prefix further along does not
    // count.
    return path.rfind("\\\\.\\", 0) == 0 || path.rfind("\\\\?\\", 0) == 0;
}

// One sector's room at an address a multiple of alignment, as an unbuffered
// read needs.
class AlignedSector {
public:
    // The extra alignment bytes leave space to move the start up. For 512 bytes aligned to 4096,
    // 4608 are allocated; at worst 4095 are skipped and 513 remain, so std::align finds its place.
    // std::align needs a power of two.
    AlignedSector(std::uint32_t bytes, std::uint32_t alignment)
        : storage_(std::make_unique<std::uint8_t[]>(bytes + alignment)) {
        void* at = storage_.get();
        std::size_t room = bytes + alignment;
        data_ = static_cast<std::uint8_t*>(std::align(alignment, bytes, at, room));
    }
    std::uint8_t* data() const { return data_; }

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    // Points into storage_, which owns the memory, and is valid only as long as this object.
    std::uint8_t* data_ = nullptr;
};

}  // namespace

// calls_ is chosen from options_, not from the parameter, which has been moved from by then;
// options_ must therefore stay declared before calls_. A Win32Calls given by the caller must
// outlive this object, whose destructor still closes handles through it. No drive is opened here.
Win32DeviceApi::Win32DeviceApi(std::vector<std::string> backingPaths, Options options)
    : backingPaths_(std::move(backingPaths)),
      options_(std::move(options)),
      calls_(options_.calls ? *options_.calls : systemWin32Calls()) {}

// Only the handles in drives_ belong to the system; the numbers in handles_ are this class's own
// and need no closing.
Win32DeviceApi::~Win32DeviceApi() {
    for (const auto& [drive, held] : drives_) calls_.closeHandle(held.file);
}

// Does nothing for a drive that is not held. The entries in handles_ stay, and driveOf gives nulls
// for them while the drive is missing from drives_.
void Win32DeviceApi::letGo(std::size_t drive) {
    const auto held = drives_.find(drive);
    if (held == drives_.end()) return;
    calls_.closeHandle(held->second.file);
    drives_.erase(held);
}

// Gives "" for a path that names no drive and for a drive with no format recorded. The format is
// kept apart from drives_, so letGo does not lose it.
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

// Ask this directly after the call that failed: the system keeps one last error per thread, and a
// later call can replace it.
std::string Win32DeviceApi::lastSystemError() const {
    return systemErrorText(calls_.lastError());
}

// lastError_ is set at each failure, but the line is printed only when record returns true, so
// repeated opens of a bad drive need not repeat it.
void Win32DeviceApi::fail(std::size_t drive, const char* devicePath, const std::string& why) {
    lastError_ = why;
    if (problems_.record(drive, why) && options_.diagnostics) {
        *options_.diagnostics << options_.program << ": cannot open " << backingPaths_[drive]
                              << " (" << devicePath << "): " << why << '\n';
    }
}

// Sharing mode and flags are ignored, since the drive is opened in one fixed way. Each success
// gives a new number and a position of 0, so two handles on one drive read independently though
// they share a HeldDrive.
DeviceHandle Win32DeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                        std::uint32_t /*shareMode*/,
                                        std::uint32_t creationDisposition,
                                        std::uint32_t /*flagsAndAttributes*/) {
    const auto number =
        readableDriveOf(path, desiredAccess, creationDisposition, backingPaths_.size());
    if (!number || !heldDrive(*number, path)) return kInvalidHandle;
    const DeviceHandle handle = nextHandle_++;
    handles_[handle] = OpenHandle{*number, 0};
    return handle;
}

// Works in a fixed order: refuse a gone drive, return a held one, else open, size and map it. The
// drive enters drives_ only when all of that succeeded, so whatever is found there is ready to
// read. A failed open leaves no entry, and the next CreateFile tries again.
Win32DeviceApi::HeldDrive* Win32DeviceApi::heldDrive(std::size_t drive, const char* devicePath) {
    if (gone_.count(drive) != 0) {
        fail(drive, devicePath, kDriveGoneReason);
        return nullptr;
    }
    if (const auto held = drives_.find(drive); held != drives_.end()) return &held->second;
    const std::string& path = backingPaths_[drive];
    // Sharing writing too, whatever the caller shares: see the header.
    const DeviceHandle file =
        calls_.openExisting(widenUtf8(path), ReadAccess::Read, kShareReadWrite, 0);
    if (file == kInvalidHandle) {
        // The code is saved before the text is built, as making the text may itself change the
        // last error.
        const std::uint32_t code = calls_.lastError();
        std::string why = systemErrorText(code);
        if (code == kErrorAccessDenied) {
            why += " \u2014 run " + options_.program + " as administrator to read a disk";
        }
        fail(drive, devicePath, why);
        return nullptr;
    }
    HeldDrive held;
    held.file = file;
    held.image = !namesDevice(path);
    held.answeredFromSize = held.image;
    std::string why;
    if (held.image) {
        why = openImage(file, path, held);
    } else if (mapFileOf(options_, drive)) {
        why = "a mapfile is read over an image file only";
    } else {
        why = describeDisk(held);
    }
    // The mapfile comes last because it needs the size and the medium that openImage has set. A
    // drive without one passes through unchanged.
    if (why.empty()) why = readThroughMapFile(drive, held);
    if (!why.empty()) {
        // HeldDrive does not close its handle by itself, so a drive that never reaches drives_ is
        // closed here.
        calls_.closeHandle(file);
        fail(drive, devicePath, why);
        return nullptr;
    }
    problems_.clear(drive);
    // Asked once the mapfile is in place, so a raw image with a mapfile is named by its mapped
    // medium.
    formats_[drive] = held.medium ? std::string(held.medium->formatName()) : "raw";
    // A std::map does not move its elements, so this pointer holds while other drives come and go,
    // until letGo erases this one.
    return &drives_.emplace(drive, std::move(held)).first->second;
}

std::pair<Win32DeviceApi::HeldDrive*, Win32DeviceApi::OpenHandle*> Win32DeviceApi::driveOf(
    DeviceHandle handle) {
    const auto open = handles_.find(handle);
    if (open == handles_.end()) return {nullptr, nullptr};
    const auto held = drives_.find(open->second.drive);
    if (held == drives_.end()) return {nullptr, nullptr};
    return {&held->second, &open->second};
}

// A read that succeeds with fewer bytes than asked, as at the end of a file, counts as a failure.
bool Win32DeviceApi::readExactly(DeviceHandle file, std::uint8_t* bytes,
                                 std::uint32_t length) const {
    std::uint32_t got = 0;
    return calls_.readFile(file, bytes, length, got) && got == length;
}

// Head and tail both go to the detection, since a format can carry its mark at the end, as a fixed
// VHD does. For a container the size and sector of the disk inside replace those of the file, and
// whyNoTrack then judges the disk. The library is given the path, not this handle.
std::string Win32DeviceApi::openImage(DeviceHandle file, const std::string& path,
                                      HeldDrive& open) const {
    const auto size = calls_.fileSize(file);
    if (!size) return lastSystemError();
    open.imageBytes = *size;
    // The limits keep the tail's offset from going below zero. In a file shorter than both, head
    // and tail are the same bytes.
    const auto headBytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(open.imageBytes, kImageHeadBytes));
    const auto tailBytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(open.imageBytes, kImageTailBytes));
    std::vector<std::uint8_t> head(headBytes);
    std::vector<std::uint8_t> tail(tailBytes);
    // The last seek matters: HeldDrive starts with filePosition 0, so a raw image's first read at
    // 0 is made without seeking.
    if (!calls_.seek(file, 0) || !readExactly(file, head.data(), headBytes) ||
        !calls_.seek(file, open.imageBytes - tailBytes) ||
        !readExactly(file, tail.data(), tailBytes) || !calls_.seek(file, 0)) {
        return lastSystemError();
    }
    const ImageFormat format = detectImageFormat(head, tail);
    if (format != ImageFormat::Raw) {
        OpenedMedium medium = openWin32Container(format, path);
        if (!medium) return medium.reason();
        open.medium = std::move(medium).value();
        open.imageBytes = open.medium->sizeBytes();
        open.sectorBytes = open.medium->bytesPerSector();
    }
    return whyNoTrack(open.imageBytes, open.sectorBytes);
}

// The sector size is stored before anything can return, because DeviceIoControl writes it into the
// disk's own geometry reply and the measuring below depends on it. A geometry with 0 bytes per
// sector counts as no answer.
std::string Win32DeviceApi::describeDisk(HeldDrive& held) const {
    const SectorSizes sizes = askSectorSizes(calls_, held.file);
    held.sectorBytes = sizes.logical;
    const auto geometry = askDriveGeometry(calls_, held.file);
    if (geometry && geometry->BytesPerSector != 0) return "";
    auto length = askDriveLength(calls_, held.file);
    if (!length) {
        length = measureReadableBytes(calls_, held.file, held.sectorBytes);
        // Measuring reads through this same handle and leaves it somewhere else, so the next read
        // must seek.
        held.filePosition = kUnknownPosition;
    }
    // Without a length either, the requests go to the disk and fail there.
    if (!length) return "";
    // From here control requests are answered as for an image, but held.image stays false, so a
    // failed read is still tried sector by sector.
    held.answeredFromSize = true;
    held.imageBytes = *length;
    return whyNoTrack(held.imageBytes, held.sectorBytes);
}

// Wraps the container's medium if there is one, else a new medium over the raw file's handle. Once
// the medium is moved out, a failure leaves held without it, so the caller must discard held, as
// heldDrive does.
std::string Win32DeviceApi::readThroughMapFile(std::size_t drive, HeldDrive& held) {
    const std::string* mapFile = mapFileOf(options_, drive);
    if (!mapFile) return "";
    const Result<std::string> text = readWin32MapText(calls_, *mapFile);
    if (!text) return "the mapfile " + *mapFile + " " + text.reason();
    std::unique_ptr<Medium> inner =
        held.medium ? std::move(held.medium)
                    : std::make_unique<Win32FileMedium>(calls_, held.file, held.imageBytes);
    Result<std::unique_ptr<Medium>> mapped = readThroughMap(std::move(inner), *text, *mapFile);
    if (!mapped) return mapped.reason();
    held.medium = std::move(mapped).value();
    return "";
}

int Win32DeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                    const void* inBuffer, std::uint32_t inSize, void* outBuffer,
                                    std::uint32_t outSize, std::uint32_t* bytesReturned) {
    const auto [held, open] = driveOf(handle);
    if (!held || outBuffer == nullptr) return 0;
    if (held->answeredFromSize) {
        return answerForImage(*held, controlCode, outBuffer, outSize, bytesReturned);
    }
    std::uint32_t returned = 0;
    if (!calls_.deviceIoControl(held->file, controlCode, inBuffer, inSize, outBuffer, outSize,
                                returned)) {
        lastError_ = lastSystemError();
        return 0;
    }
    // Only a reply long enough to hold the whole structure is changed, and only this field of it.
    // If the disk says 512 and its alignment reply says 4096, the caller sees 4096.
    if (controlCode == kIoctlDiskGetDriveGeometry && returned >= sizeof(DiskGeometry)) {
        std::memcpy(static_cast<std::uint8_t*>(outBuffer) + offsetof(DiskGeometry, BytesPerSector),
                    &held->sectorBytes, sizeof held->sectorBytes);
    }
    if (bytesReturned) *bytesReturned = returned;
    return 1;
}

int Win32DeviceApi::answerForImage(const HeldDrive& open, std::uint32_t controlCode,
                                   void* outBuffer, std::uint32_t outSize,
                                   std::uint32_t* bytesReturned) {
    const auto replied =
        writeImageControlReply(controlCode, firmwareGeometry(open.imageBytes, open.sectorBytes),
                               open.imageBytes, outBuffer, outSize);
    if (!replied) return 0;
    if (bytesReturned) *bytesReturned = *replied;
    return 1;
}

// Stores the position without touching the system or checking it against the drive's size; a
// position past the end shows up at the next read. Moves from anywhere but the start are refused
// and leave the position as it was.
std::uint32_t Win32DeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                             std::int32_t* distanceHigh, std::uint32_t moveMethod) {
    const auto [held, open] = driveOf(handle);
    if (!held || moveMethod != kFileBegin) return INVALID_SET_FILE_POINTER;
    // The system's handle moves when a read needs it to, not here.
    open->position = joinOffset(distanceLow, distanceHigh);
    const OffsetHalves halves = splitOffset(open->position);
    if (distanceHigh) *distanceHigh = halves.high;
    return static_cast<std::uint32_t>(halves.low);
}

int Win32DeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                             std::uint32_t* bytesRead) {
    std::uint32_t unused = 0;
    // Callers may pass no counter, so the count then goes to a local. It is zeroed, and the old
    // unreadable runs cleared, before any return, so neither carries over from an earlier read.
    std::uint32_t& got = bytesRead ? *bytesRead : unused;
    got = 0;
    lastUnreadable_.clear();
    const auto [held, open] = driveOf(handle);
    if (!held) return 0;
    if (bytesToRead == 0) return 1;
    if (buffer == nullptr) return 0;

    // An image file's end is known: what lies before it is read and counted,
    // the rest fails the read, as a disk's end does.
    std::uint32_t reachable = bytesToRead;
    if (held->answeredFromSize) {
        // Comparing first keeps the unsigned subtraction from wrapping when the position is past
        // the end. In a drive of 1474560 bytes, 1024 asked at 1474048 leaves 512 reachable. A disk
        // answering its own geometry has no known end here, so reachable stays the full request.
        const std::uint64_t available =
            open->position < held->imageBytes ? held->imageBytes - open->position : 0;
        reachable = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytesToRead, available));
    }
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (held->medium) return readMedium(*held, *open, bytes, reachable, bytesToRead, got);
    return readRaw(*held, *open, bytes, reachable, bytesToRead, got);
}

int Win32DeviceApi::readRaw(HeldDrive& held, OpenHandle& open, std::uint8_t* bytes,
                            std::uint32_t reachable, std::uint32_t bytesToRead,
                            std::uint32_t& got) {
    std::uint32_t read = 0;
    if (reachable > 0) {
        // A read that starts where the last one ended needs no seek. The position is marked
        // unknown before reading, so a failure on any path below forces a seek next time.
        const bool placed =
            held.filePosition == open.position || calls_.seek(held.file, open.position);
        held.filePosition = kUnknownPosition;
        if (!placed || !calls_.readFile(held.file, bytes, reachable, read)) {
            lastError_ = lastSystemError();
            // A failed seek or an image's failed read is final: the count stays 0 and the handle's
            // position does not move.
            if (!placed || held.image) return 0;
            // Read again sector by sector: a failure in one sector must not
            // fail its neighbours, and may have been a passing one.
            auto runs = salvageSectors(open.drive, held.file, open.position, bytes, reachable);
            if (!runs.empty()) {
                // The sectors that could be read are already in bytes, though the count stays 0;
                // lastUnreadable_ tells which parts are missing.
                lastError_ = runs.front().reason;
                lastUnreadable_ = std::move(runs);
                return 0;
            }
            // Every sector was read the second time, so this counts as a full read. filePosition
            // stays unknown, since the retry may have moved the drive's own handle.
            read = reachable;
        } else {
            held.filePosition = open.position + read;
        }
    }
    // A short read still reports its bytes and moves the position past them, then returns 0: with
    // 512 of 1024 bytes before the end, the count is 512.
    got = read;
    open.position += read;
    if (read < bytesToRead) {
        lastError_ = "the read reaches past the end of the drive";
        return 0;
    }
    return 1;
}

// Asks the sector sizes again because HeldDrive keeps only the logical one, and the buffer's
// alignment needs the physical one too. The unbuffered handle lives for this one retry.
std::vector<UnreadableRun> Win32DeviceApi::salvageSectors(std::size_t drive, DeviceHandle file,
                                                          std::uint64_t offset, std::uint8_t* bytes,
                                                          std::uint32_t length) {
    const SectorSizes sizes = askSectorSizes(calls_, file);
    const std::string& path = backingPaths_[drive];
    const DeviceHandle unbuffered = calls_.openExisting(widenUtf8(path), ReadAccess::Read,
                                                        kShareReadWrite, kFileFlagNoBuffering);
    if (unbuffered == kInvalidHandle) return readSectorExact(file, sizes, offset, bytes, length);
    auto runs = readSectorExact(unbuffered, sizes, offset, bytes, length);
    calls_.closeHandle(unbuffered);
    return runs;
}

std::vector<UnreadableRun> Win32DeviceApi::readSectorExact(DeviceHandle disk, SectorSizes sizes,
                                                           std::uint64_t offset,
                                                           std::uint8_t* bytes,
                                                           std::uint32_t length) {
    const std::uint32_t sector = sizes.logical;
    // The physical sector is a multiple of the logical one on every disk;
    // one that says otherwise is aligned to its logical sector alone.
    const std::uint32_t alignment =
        sizes.physical % sector == 0 && (sizes.physical & (sizes.physical - 1)) == 0
            ? sizes.physical
            : sector;
    // With sectors of 512 logical and 4096 physical, the room holds 512 bytes at a multiple of
    // 4096.
    const AlignedSector room(sector, alignment);
    const std::uint64_t end = offset + length;
    std::vector<UnreadableRun> runs;
    // Starts at the sector holding offset. For 1000 bytes at 700 with 512-byte sectors, reads
    // start at 512, 1024 and 1536 and give pieces of 324, 512 and 164 bytes, placed at 0, 324 and
    // 836 in bytes.
    for (std::uint64_t at = offset / sector * sector; at < end; at += sector) {
        // The part of this sector the caller asked for.
        const std::uint64_t from = std::max(at, offset);
        const auto piece = static_cast<std::uint32_t>(std::min(at + sector, end) - from);
        const auto into = static_cast<std::uint32_t>(from - offset);
        // Each sector gets its own seek, as a failed read leaves the handle's position in doubt
        // for the next.
        if (calls_.seek(disk, at) && readExactly(disk, room.data(), sector)) {
            std::copy_n(room.data() + (from - at), piece, bytes + into);
            continue;
        }
        appendRun(runs, {into, piece, lastSystemError()});
    }
    return runs;
}

// Forgets the number only. An unknown number, or one closed before, gives 0.
int Win32DeviceApi::CloseHandle(DeviceHandle handle) {
    return handles_.erase(handle) > 0 ? 1 : 0;
}

// The medium is given the offset with each read, so filePosition plays no part; a drive with a
// medium never reaches readRaw. If any part fails, the count stays 0 and the position does not
// move, while lastUnreadable_ receives the runs.
int Win32DeviceApi::readMedium(HeldDrive& held, OpenHandle& open, std::uint8_t* bytes,
                               std::uint32_t reachable, std::uint32_t bytesToRead,
                               std::uint32_t& got) {
    if (const Result<void> read =
            readSalvaging(*held.medium, open.position, bytes, reachable, lastUnreadable_);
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
