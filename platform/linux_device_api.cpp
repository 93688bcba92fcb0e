/*
 * Serves Windows-style disk calls from Linux devices and image files. CreateFile turns a path into
 * a drive number and has the drive's medium opened once and kept in drives_; a handle holds just
 * that number and a position, so handles on one drive share its medium. Reads and control requests
 * go from handle to drive to medium, and fail once plugDrive or markGone has dropped the medium.
 * Those two and the query methods take callsLock() themselves, while the device calls here take no
 * lock.
 */
#include "platform/linux_device_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "platform/access_hint.h"
#include "platform/device_path.h"
#include "platform/drive_map.h"
#include "platform/empty_drive.h"
#include "platform/firmware_geometry.h"
#include "platform/image_control_replies.h"
#include "platform/media/companion_file.h"
#include "platform/media/mapped_medium.h"
#include "platform/media/rescue_map.h"
#include "platform/media/salvaging_read.h"
#include "platform/read_only_open.h"

namespace {

// The text of a mapfile; refused, saying why ("is a folder, ...") when it
// cannot be read or is no regular file of text. It is opened without blocking
// and checked before a byte is read, so a FIFO cannot hang the program nor a
// device fill memory.
Result<std::string> readMapText(const std::string& mapFile) {
    const int fd = ::open(mapFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Failure{"cannot be opened: " + std::generic_category().message(errno)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{"is " + kindOfNonRegularMode(st.st_mode) + ", not a regular file"};
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A signal that interrupts the read before a byte arrives is no failure; the same read is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Failure{"cannot be read: " + std::generic_category().message(error)};
        }
        if (got == 0) break;
        // Each chunk is judged, together with the length kept so far, before it is appended, so a
        // refusal ends the loading there and not at the end of the file.
        if (std::string why =
                whyNoMapText(std::string_view(chunk, static_cast<std::size_t>(got)), text.size());
            !why.empty()) {
            ::close(fd);
            return Failure{std::move(why)};
        }
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return text;
}

// Puts the mapfile in front of an opened drive; refused, saying why, when the
// map cannot be read, does not parse or does not cover the drive.
Result<void> readThroughMap(DriveMedium& opened, const std::string& mapFile) {
    const Result<std::string> text = readMapText(mapFile);
    if (!text) return Failure{"the mapfile " + mapFile + " " + text.reason()};
    // Three arguments pick the other overload, which builds the mapped medium. The medium is
    // handed over here, so after a refusal opened must not be used; mediumOf then returns without
    // storing it.
    Result<std::unique_ptr<Medium>> mapped =
        readThroughMap(std::move(opened.medium), *text, mapFile);
    if (!mapped) return Failure{mapped.reason()};
    opened.medium = std::move(mapped).value();
    return {};
}

}  // namespace

LinuxDeviceApi::LinuxDeviceApi(std::vector<std::string> backingPaths, Options options)
    : backingPaths_(std::move(backingPaths)), options_(std::move(options)) {}

LinuxDeviceApi::~LinuxDeviceApi() = default;

std::string LinuxDeviceApi::formatOf(const char* devicePath) const {
    // The mutex is not recursive: a caller that already holds callsLock() must not call this.
    const std::scoped_lock calls(callsLock());
    const auto number = driveNumberOf(devicePath);
    if (!number) return {};
    // Opens nothing, so the answer is empty until CreateFile has opened the drive.
    const auto drive = drives_.find(*number);
    return drive == drives_.end() ? std::string() : std::string(drive->second.medium->formatName());
}

Result<void> LinuxDeviceApi::problemOf(const char* devicePath) const {
    const std::scoped_lock calls(callsLock());
    return problems_.problemOf(devicePath);
}

void LinuxDeviceApi::plugDrive(std::size_t drive, const std::string& path) {
    const std::scoped_lock calls(callsLock());
    // Plugging drive 3 into a list of two paths grows it to four and leaves drive 2 with an empty
    // path.
    if (drive >= backingPaths_.size()) backingPaths_.resize(drive + 1);
    backingPaths_[drive] = path;
    gone_.erase(drive);
    // Handles name the drive by number and are kept, so one opened earlier has no medium until a
    // CreateFile opens the new path.
    drives_.erase(drive);
    problems_.forget(drive);
}

void LinuxDeviceApi::markGone(std::size_t drive) {
    const std::scoped_lock calls(callsLock());
    if (drive >= backingPaths_.size()) return;
    // The mark makes mediumOf refuse the drive before it looks at the path, even if the path
    // exists again, until plugDrive lifts it.
    gone_.insert(drive);
    drives_.erase(drive);
}

// line is the full message for the diagnostics stream, why the bare reason kept for callers.
// record stands first in the condition below so that the reason is stored even without a stream.
void LinuxDeviceApi::fail(std::size_t drive, const std::string& line, const std::string& why) {
    lastError_ = why;
    // The path was named on the command line or discovered, so the user
    // should learn why its drive is missing; once is enough.
    if (problems_.record(drive, why) && options_.diagnostics) {
        *options_.diagnostics << options_.program << ": " << line << '\n';
    }
}

// Gives the drive's medium, opening it on first use. The gone mark is tested first, then a medium
// already held, and last comes a fresh open, which enters drives_ only after every check has
// passed. drive must be below backingPaths_.size(), as it indexes the list unchecked; CreateFile
// hands that size to readableDriveOf.
Medium* LinuxDeviceApi::mediumOf(std::size_t drive, const char* devicePath) {
    const std::string& path = backingPaths_[drive];
    if (gone_.count(drive) != 0) {
        const std::string why = kDriveGoneReason;
        fail(drive, path + " (" + devicePath + "): " + why, why);
        return nullptr;
    }
    const auto held = drives_.find(drive);
    const auto now = std::chrono::steady_clock::now();
    if (held != drives_.end()) {
        auto& checked = pathChecked_[drive];
        // Spares a stat of the path when the last check is recent. With an interval of 100 ms, a
        // drive opened at 0 ms is not checked again at 40 ms, but is at 120 ms.
        if (now - checked < options_.pathCheckInterval) return held->second.medium.get();
        const auto named = identityOf(path);
        if (named && *named == held->second.identity) {
            checked = now;
            return held->second.medium.get();
        }
        const std::string why =
            named ? "the drive changed: its path names another file or device than the one "
                    "opened, and nothing more is read from it"
                  : "the drive is gone (" + named.reason() + "), and nothing more is read from it";
        // The time of the check is left as it was, so the next CreateFile looks at the path again
        // without waiting out the interval.
        fail(drive, path + " (" + devicePath + "): " + why, why);
        return nullptr;
    }

    Result<DriveMedium, SystemError> opened = openDriveMedium(path, options_.privilegedOpen);
    if (!opened) {
        std::string why = opened.reason();
        // A refusal that did not come from the system, such as an unreadable container, carries an
        // empty SystemError and so gets no access hint.
        if (opened.kind().code == EACCES || opened.kind().code == EPERM) {
            why += " \u2014 " + accessHintFor(path);
        }
        fail(drive, "cannot open " + path + " (" + devicePath + "): " + why, why);
        return nullptr;
    }
    // This is the medium as opened; once a mapfile is put in front, opened holds a different
    // object.
    const Medium& medium = *opened.value().medium;
    if (const std::string why = whyNoTrack(medium.sizeBytes(), medium.bytesPerSector());
        !why.empty()) {
        fail(drive, "cannot open " + path + " (" + devicePath + "): " + why, why);
        return nullptr;
    }
    // mapFiles may be shorter than the drive list: a drive past its end has no map, like one with
    // an empty name.
    if (drive < options_.mapFiles.size() && !options_.mapFiles[drive].empty()) {
        const std::string& mapFile = options_.mapFiles[drive];
        if (const Result<void> mapped = readThroughMap(opened.value(), mapFile); !mapped) {
            fail(drive,
                 "cannot use the mapfile " + mapFile + " for " + path + " (" + devicePath +
                     "): " + mapped.reason(),
                 mapped.reason());
            return nullptr;
        }
    }
    problems_.clear(drive);
    // The open has just taken the identity, so the interval starts now, replacing any time left
    // from a disk that had this number before.
    pathChecked_[drive] = now;
    // No entry for the drive can exist here, since a held medium returned above, so emplace does
    // insert.
    return drives_.emplace(drive, std::move(opened).value()).first->second.medium.get();
}

// A lookup that opens nothing: an unknown handle and one whose drive was dropped both give null.
Medium* LinuxDeviceApi::mediumOf(DeviceHandle handle) {
    const auto open = handles_.find(handle);
    if (open == handles_.end()) return nullptr;
    const auto drive = drives_.find(open->second.drive);
    return drive == drives_.end() ? nullptr : drive->second.medium.get();
}

DeviceHandle LinuxDeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                        std::uint32_t /*shareMode*/,
                                        std::uint32_t creationDisposition,
                                        std::uint32_t /*flagsAndAttributes*/) {
    const auto number =
        readableDriveOf(path, desiredAccess, creationDisposition, backingPaths_.size());
    if (!number) return kInvalidHandle;
    // The medium comes before the handle, so a drive that cannot be opened leaves no entry in
    // handles_.
    if (!mediumOf(*number, path)) return kInvalidHandle;
    // Numbers count up, so a closed handle is not mistaken for the next one opened.
    const DeviceHandle handle = nextHandle_++;
    handles_[handle] = OpenHandle{*number, 0};
    return handle;
}

int LinuxDeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                    const void* /*inBuffer*/, std::uint32_t /*inSize*/,
                                    void* outBuffer, std::uint32_t outSize,
                                    std::uint32_t* bytesReturned) {
    const Medium* medium = mediumOf(handle);
    if (!medium || outBuffer == nullptr) return 0;

    const auto replied = writeImageControlReply(
        controlCode, firmwareGeometry(medium->sizeBytes(), medium->bytesPerSector()),
        medium->sizeBytes(), outBuffer, outSize);
    if (!replied) return 0;
    // Set on success alone; a refused request leaves the caller's count as it was.
    if (bytesReturned) *bytesReturned = *replied;
    return 1;
}

std::uint32_t LinuxDeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                             std::int32_t* distanceHigh, std::uint32_t moveMethod) {
    const auto open = handles_.find(handle);
    if (open == handles_.end() || moveMethod != kFileBegin) return 0xFFFFFFFFu;
    // The position is not held against the medium's size here; ReadFile deals with one past the
    // end.
    open->second.position = joinOffset(distanceLow, distanceHigh);
    if (distanceHigh) *distanceHigh = splitOffset(open->second.position).high;
    // Only the low 32 bits fit the result: for 5 GiB, 0x140000000, it is 0x40000000, with 1 in
    // distanceHigh.
    return static_cast<std::uint32_t>(open->second.position);
}

int LinuxDeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                             std::uint32_t* bytesRead) {
    std::uint32_t unused = 0;
    std::uint32_t& got = bytesRead ? *bytesRead : unused;
    // Zeroed before the first return, so a failure reports no bytes unless the read got as far as
    // the end of the drive.
    got = 0;
    // Cleared before the early returns too, so that runs of an earlier read are not taken for this
    // one's.
    lastUnreadable_.clear();
    Medium* medium = mediumOf(handle);
    if (!medium) return 0;
    if (bytesToRead == 0) return 1;
    if (buffer == nullptr) return 0;

    // What lies before the end is read and counted; the rest fails the read.
    OpenHandle& open = handles_.at(handle);
    const std::uint64_t size = medium->sizeBytes();
    // The comparison keeps a position past the end from wrapping the unsigned subtraction. On a
    // medium of 1000 bytes, a read of 512 at 768 has 232 available: it delivers 232, moves the
    // position to 1000 and returns 0.
    const std::uint64_t available = open.position < size ? size - open.position : 0;
    const auto reachable =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(bytesToRead, available));
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    if (const Result<void> read =
            readSalvaging(*medium, open.position, bytes, reachable, lastUnreadable_);
        !read) {
        // The count stays 0 and the position does not move, so the same read can be made again
        // without a seek.
        lastError_ = read.reason();
        return 0;
    }
    got = reachable;
    open.position += reachable;
    if (reachable < bytesToRead) lastError_ = "the read reaches past the end of the drive";
    return reachable == bytesToRead ? 1 : 0;
}

int LinuxDeviceApi::CloseHandle(DeviceHandle handle) {
    // Only the handle goes; the medium stays in drives_ for the next CreateFile.
    return handles_.erase(handle) > 0 ? 1 : 0;
}
