/*
 * Wraps another DeviceApi and makes its calls fail as a broken disk would, following a FaultPlan
 * parsed from text. Each device call first asks whether its path or handle falls under the plan;
 * one that does is counted and may fail as vanished. Positions are kept per open handle, since bad
 * sectors are matched by byte offset when reading. While lastFault_ is set, the wrapper explains
 * the failure; once it is cleared, the inner backend does.
 */
#include "platform/faulty_device_api.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "platform/device_path.h"

namespace {

constexpr char kBadSectorText[] = "a bad sector (simulated by SECTORVIEW_FAULTS)";

// Strips spaces only; a tab stays and makes a number or key fail to match.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The whole text must be one decimal number: "12x" stops short of the end, "-1" has a sign that
// unsigned parsing refuses, and a value past 64 bits sets error. The entry serves only the
// message.
std::uint64_t numberOf(std::string_view text, std::string_view entry, std::uint64_t max) {
    text = trimmed(text);
    std::uint64_t value = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, 10);
    if (text.empty() || error != std::errc{} || end != last || value > max) {
        throw FaultListError("'" + std::string(entry) + "': '" + std::string(text) +
                             "' is not a number from 0 to " + std::to_string(max));
    }
    return value;
}

// Reads "5, 10-12" as the ranges 5 to 5 and 10 to 12, both ends included. An empty item, such as
// the one after a trailing comma, is refused by numberOf.
std::vector<FaultPlan::SectorRange> sectorRangesOf(std::string_view list, std::string_view entry) {
    constexpr auto kMax = UINT64_MAX;
    std::vector<FaultPlan::SectorRange> ranges;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma the count is npos, and substr then takes all that is left.
        const std::string_view item = list.substr(0, comma);
        const std::size_t dash = item.find('-');
        FaultPlan::SectorRange range;
        range.first = numberOf(item.substr(0, dash), entry, kMax);
        range.last = dash == std::string_view::npos ? range.first
                                                    : numberOf(item.substr(dash + 1), entry, kMax);
        if (range.last < range.first) {
            throw FaultListError("'" + std::string(entry) + "': the range '" + std::string(item) +
                                 "' ends before it starts");
        }
        ranges.push_back(range);
        if (comma == std::string_view::npos) return ranges;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

// Entries are applied from left to right: a repeated key replaces the earlier value, except "bad",
// whose ranges add up. Empty entries, as in "short=512;;drive=1", are skipped, and the first
// mistake throws.
FaultPlan parseFaultList(std::string_view faults) {
    FaultPlan plan;
    while (!faults.empty()) {
        const std::size_t semicolon = faults.find(';');
        const std::string_view entry = trimmed(faults.substr(0, semicolon));
        faults =
            semicolon == std::string_view::npos ? std::string_view{} : faults.substr(semicolon + 1);
        if (entry.empty()) continue;

        const std::size_t equals = entry.find('=');
        if (equals == std::string_view::npos) {
            throw FaultListError("'" + std::string(entry) + "': expected key=value");
        }
        const std::string_view key = trimmed(entry.substr(0, equals));
        const std::string_view value = entry.substr(equals + 1);
        if (key == "bad") {
            const auto ranges = sectorRangesOf(value, entry);
            plan.badSectors.insert(plan.badSectors.end(), ranges.begin(), ranges.end());
        } else if (key == "sector-size") {
            plan.sectorSize = static_cast<std::uint32_t>(numberOf(value, entry, UINT32_MAX));
            // touchesBadSector divides by this size, so zero must not get into a plan.
            if (plan.sectorSize == 0) throw FaultListError("'" + std::string(entry) + "': size 0");
        } else if (key == "vanish-after") {
            plan.vanishAfter = numberOf(value, entry, UINT64_MAX);
        } else if (key == "short") {
            plan.shortReadLimit = static_cast<std::uint32_t>(numberOf(value, entry, UINT32_MAX));
        } else if (key == "slow-ms") {
            plan.readDelay = std::chrono::milliseconds(numberOf(value, entry, 60'000));
        } else if (key == "drive") {
            plan.drive = static_cast<unsigned>(numberOf(value, entry, 3));
        } else {
            throw FaultListError("'" + std::string(entry) + "': unknown fault '" +
                                 std::string(key) +
                                 "' (bad, sector-size, vanish-after, short, slow-ms, drive)");
        }
    }
    return plan;
}

FaultyDeviceApi::FaultyDeviceApi(DeviceApi& inner, FaultPlan plan)
    : inner_(inner),
      plan_(std::move(plan)),
      sleeper_([](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); }) {}

bool FaultyDeviceApi::pathIsFaulty(const char* path) const {
    if (!plan_.drive) return true;
    // A path that names no drive gives an empty optional, which equals no number, so a plan for
    // one drive leaves it alone.
    return driveNumberOf(path) == *plan_.drive;
}

bool FaultyDeviceApi::handleIsFaulty(DeviceHandle handle) const {
    const auto open = open_.find(handle);
    // A handle this wrapper never gave out belongs to no drive; a plan for
    // every drive treats it as faulty all the same.
    return open == open_.end() ? !plan_.drive : open->second.faulty;
}

// Each device method runs this once, at its start. Calls on healthy drives are not counted, and
// all faulty handles share one count.
bool FaultyDeviceApi::callFails(bool faulty) {
    if (!faulty) return false;
    ++calls_;
    if (vanished()) lastFault_ = "the device is gone (simulated by SECTORVIEW_FAULTS)";
    return vanished();
}

// Follows the same switch as lastErrorMessage, so the runs and the message come from the same
// source.
std::vector<UnreadableRun> FaultyDeviceApi::lastUnreadableRuns() const {
    return lastFault_.empty() ? inner_.lastUnreadableRuns() : lastUnreadable_;
}

std::string FaultyDeviceApi::lastErrorMessage() const {
    return lastFault_.empty() ? inner_.lastErrorMessage() : lastFault_;
}

bool FaultyDeviceApi::touchesBadSector(std::uint64_t start, std::uint32_t length) const {
    // An empty read touches nothing, and length - 1 below needs at least one byte.
    if (length == 0 || plan_.badSectors.empty()) return false;
    // With 512-byte sectors, 1024 bytes from offset 1024 cover sectors 2 to 3, so a bad range 3-5
    // overlaps and 4-5 does not.
    const std::uint64_t first = start / plan_.sectorSize;
    const std::uint64_t last = (start + length - 1) / plan_.sectorSize;
    return std::any_of(
        plan_.badSectors.begin(), plan_.badSectors.end(),
        [&](const FaultPlan::SectorRange& bad) { return bad.first <= last && first <= bad.last; });
}

DeviceHandle FaultyDeviceApi::CreateFile(const char* path, std::uint32_t desiredAccess,
                                         std::uint32_t shareMode, std::uint32_t creationDisposition,
                                         std::uint32_t flagsAndAttributes) {
    const bool faulty = pathIsFaulty(path);
    if (callFails(faulty)) return kInvalidHandle;
    const DeviceHandle handle =
        inner_.CreateFile(path, desiredAccess, shareMode, creationDisposition, flagsAndAttributes);
    // Healthy drives are recorded too: the flag is settled here, while the path is known, and
    // later calls have only the handle.
    if (handle != kInvalidHandle) open_[handle] = OpenDevice{faulty, 0};
    if (handle == kInvalidHandle) lastFault_.clear();  // the inner backend tells why
    return handle;
}

int FaultyDeviceApi::DeviceIoControl(DeviceHandle handle, std::uint32_t controlCode,
                                     const void* inBuffer, std::uint32_t inSize, void* outBuffer,
                                     std::uint32_t outSize, std::uint32_t* bytesReturned) {
    if (callFails(handleIsFaulty(handle))) return 0;
    const int ok = inner_.DeviceIoControl(handle, controlCode, inBuffer, inSize, outBuffer, outSize,
                                          bytesReturned);
    if (!ok) lastFault_.clear();
    return ok;
}

std::uint32_t FaultyDeviceApi::SetFilePointer(DeviceHandle handle, std::int32_t distanceLow,
                                              std::int32_t* distanceHigh,
                                              std::uint32_t moveMethod) {
    // All bits set is how the Win32 call of this name reports failure.
    if (callFails(handleIsFaulty(handle))) return 0xFFFFFFFFu;
    const auto open = open_.find(handle);
    if (open != open_.end() && moveMethod == kFileBegin) {
        open->second.position = joinOffset(distanceLow, distanceHigh);
    }
    return inner_.SetFilePointer(handle, distanceLow, distanceHigh, moveMethod);
}

int FaultyDeviceApi::ReadFile(DeviceHandle handle, void* buffer, std::uint32_t bytesToRead,
                              std::uint32_t* bytesRead) {
    std::uint32_t unused = 0;
    // got stands for the caller's count or a local one, so a null bytesRead needs no further
    // checks, and the count is 0 on each early failure.
    std::uint32_t& got = bytesRead ? *bytesRead : unused;
    got = 0;
    // Cleared before the first return, so runs from an earlier read cannot be taken for this
    // one's.
    lastUnreadable_.clear();
    const bool faulty = handleIsFaulty(handle);
    if (callFails(faulty)) return 0;
    if (!faulty) {
        const int ok = inner_.ReadFile(handle, buffer, bytesToRead, &got);
        if (!ok) lastFault_.clear();
        return ok;
    }

    if (plan_.readDelay.count() > 0) sleeper_(plan_.readDelay);
    const auto open = open_.find(handle);
    const std::uint64_t start = open == open_.end() ? 0 : open->second.position;
    // The full requested length is tested, not the shortened one: a bad sector beyond the
    // short-read limit still fails the read.
    if (touchesBadSector(start, bytesToRead))
        return failBadSectors(handle, buffer, start, bytesToRead);

    const std::uint32_t asked = std::min(bytesToRead, plan_.shortReadLimit.value_or(bytesToRead));
    const int ok = inner_.ReadFile(handle, buffer, asked, &got);
    if (!ok) lastFault_.clear();
    // A short read still succeeds. With a limit of 512 and 4096 bytes asked, an inner read of 512
    // leaves bytes 512 to 4095 to be filled with kUndeliveredByte, so stale buffer content cannot
    // pass for disk data.
    if (ok && got < bytesToRead) {
        lastFault_ = "a short read of " + std::to_string(got) + " bytes of " +
                     std::to_string(bytesToRead) + " (simulated by SECTORVIEW_FAULTS)";
        if (buffer != nullptr) {
            std::memset(static_cast<std::uint8_t*>(buffer) + got, kUndeliveredByte,
                        bytesToRead - got);
        }
    }
    // Moves on by what was delivered, so a following read without a seek is checked from there.
    if (open != open_.end()) open->second.position = start + got;
    return ok;
}

// Returns 0 on each path, and the byte count goes to a local variable, so the caller's count stays
// 0 even though the buffer may hold good sectors.
int FaultyDeviceApi::failBadSectors(DeviceHandle handle, void* buffer, std::uint64_t start,
                                    std::uint32_t length) {
    lastFault_ = kBadSectorText;
    // The good sectors around the bad ones read as the disk holds them, as
    // a backend that reads sector by sector after a failure delivers them.
    // A disk that reads short cannot tell which sectors failed.
    const std::uint32_t asked = std::min(length, plan_.shortReadLimit.value_or(length));
    std::uint32_t got = 0;
    // Leaving here keeps lastUnreadable_ empty: the read failed, but no sectors are named.
    if (!inner_.ReadFile(handle, buffer, asked, &got) || got != length || buffer == nullptr) {
        return 0;
    }
    const std::uint64_t end = start + length;
    for (const auto& bad : plan_.badSectors) {
        // Clips the bad range to the read. For 4096 bytes from offset 0 with 512-byte sectors, bad
        // sectors 2-3 give 1024 to 2048, a run at offset 1024 of 1024 bytes; a range outside the
        // read gives from >= to.
        const std::uint64_t from = std::max(start, bad.first * plan_.sectorSize);
        const std::uint64_t to = std::min(end, (bad.last + 1) * plan_.sectorSize);
        if (from >= to) continue;
        std::memset(static_cast<std::uint8_t*>(buffer) + (from - start), kUndeliveredByte,
                    to - from);
        lastUnreadable_.push_back({from - start, to - from, kBadSectorText});
    }
    // The plan keeps ranges in the order they were written, so "bad=9,2" needs sorting by offset.
    // Overlapping ranges stay separate runs.
    std::sort(lastUnreadable_.begin(), lastUnreadable_.end(),
              [](const UnreadableRun& a, const UnreadableRun& b) { return a.offset < b.offset; });
    return 0;
}

int FaultyDeviceApi::CloseHandle(DeviceHandle handle) {
    // Must come before the erase, which drops the entry that tells whether this handle is faulty.
    const bool gone = callFails(handleIsFaulty(handle));
    open_.erase(handle);
    // The inner handle is released even when the device is gone, so nothing
    // leaks; the call still reports the failure.
    const int closed = inner_.CloseHandle(handle);
    return gone ? 0 : closed;
}

// Returns a wrapper in every case; with the variable unset, empty or malformed it carries a
// default plan. The wrapper forwards to inner without owning it, so inner must outlive it.
std::unique_ptr<DeviceApi> wrapWithFaultsFromEnvironment(DeviceApi& inner,
                                                         std::ostream& diagnostics,
                                                         std::string_view program) {
    const char* faults = std::getenv(kFaultsVariable);
    FaultPlan plan;
    if (faults != nullptr && *faults != '\0') {
        try {
            // The plan is assigned only once the whole list has parsed, so a mistake late in the
            // text leaves no half-applied faults.
            plan = parseFaultList(faults);
            diagnostics << program << ": " << kFaultsVariable
                        << ": simulating disk faults: " << faults << '\n';
        } catch (const FaultListError& error) {
            diagnostics << program << ": " << kFaultsVariable << " ignored: " << error.what()
                        << '\n';
        }
    }
    return std::make_unique<FaultyDeviceApi>(inner, std::move(plan));
}
