#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_api.h"

// A failing disk in front of any other backend: over LinuxDeviceApi for trying
// the tool by hand on a healthy image, over FakeDeviceApi in tests. It never
// writes either: it only refuses, shortens or delays what the inner backend
// answers.

struct FaultPlan {
    struct SectorRange {
        std::uint64_t first = 0;
        std::uint64_t last = 0;  // inclusive
        friend bool operator==(const SectorRange&, const SectorRange&) = default;
    };

    std::vector<SectorRange> badSectors;          // a read touching one of them fails
    std::uint32_t sectorSize = 512;               // the unit of badSectors, in bytes
    std::optional<std::uint64_t> vanishAfter;     // calls answered before the device is gone
    std::optional<std::uint32_t> shortReadLimit;  // reads deliver at most this many bytes
    std::chrono::milliseconds readDelay{0};       // slept before every read
    std::optional<unsigned> drive;                // only this drive number; every drive if unset

    // True when no fault is simulated: every call passes through unchanged.
    [[nodiscard]] bool simulatesNothing() const {
        return badSectors.empty() && !vanishAfter && !shortReadLimit && readDelay.count() == 0;
    }
};

class FaultListError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The environment variable that wrapWithFaultsFromEnvironment reads.
inline constexpr char kFaultsVariable[] = "SECTORVIEW_FAULTS";

// Bytes of a short read that the device did not deliver are set to this, so
// a caller that shows them anyway gives itself away.
inline constexpr std::uint8_t kUndeliveredByte = 0xFD;

// Parses "bad=100-120,500;vanish-after=40;short=256;slow-ms=5": entries
// separated by ';', each key=value with decimal numbers:
//   bad=LIST          sectors (N or N-M, comma-separated) whose reads fail
//   sector-size=N     bytes per sector of the bad list (default 512)
//   vanish-after=N    the device answers N calls, then every call fails
//   short=N           every read delivers at most N bytes and reports success
//   slow-ms=N         every read waits N milliseconds first
//   drive=N           the faults hit only drive N (0 to 3)
// Raises FaultListError naming the entry that does not parse.
[[nodiscard]] FaultPlan parseFaultList(std::string_view faults);

class FaultyDeviceApi : public DeviceApi {
public:
    using Sleeper = std::function<void(std::chrono::milliseconds)>;

    FaultyDeviceApi(DeviceApi& inner, FaultPlan plan);

    const FaultPlan& plan() const { return plan_; }
    // Replaces the real sleep of slow reads (tests).
    void setSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }
    // Calls made on the faulty drives so far, answered or not.
    bool vanished() const { return plan_.vanishAfter && calls_ > *plan_.vanishAfter; }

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
    // A simulated fault's own reason, or the inner backend's.
    std::string lastErrorMessage() const override;
    // Exactly the bad sectors of a read that touched them; the rest of its
    // buffer is read from the inner backend.
    std::vector<UnreadableRun> lastUnreadableRuns() const override;
    // One lock with the inner backend, which its own callers take too.
    std::mutex& callsLock() const override { return inner_.callsLock(); }
    // The inner backend's when nothing is simulated; otherwise one track per
    // read, so each fault lands on the track it names.
    std::uint32_t preferredReadBytes() const override {
        return plan_.simulatesNothing() ? inner_.preferredReadBytes() : 0;
    }

private:
    struct OpenDevice {
        bool faulty = false;
        std::uint64_t position = 0;
    };

    bool pathIsFaulty(const char* path) const;
    bool handleIsFaulty(DeviceHandle handle) const;
    // Counts one call on a faulty drive; true when the device has gone.
    bool callFails(bool faulty);
    bool touchesBadSector(std::uint64_t start, std::uint32_t length) const;
    int failBadSectors(DeviceHandle handle, void* buffer, std::uint64_t start,
                       std::uint32_t length);

    DeviceApi& inner_;
    FaultPlan plan_;
    Sleeper sleeper_;
    std::uint64_t calls_ = 0;
    std::map<DeviceHandle, OpenDevice> open_;
    std::string lastFault_;  // why the last call this wrapper failed did; "" when it passed
    std::vector<UnreadableRun> lastUnreadable_;  // the bad sectors of the last read, when it failed
};

// The inner backend behind the faults that SECTORVIEW_FAULTS names. Never
// null: without the variable, or when it does not parse, the wrapper passes
// everything through unchanged. Says on diagnostics which faults are
// simulated, or why the variable was ignored.
[[nodiscard]] std::unique_ptr<DeviceApi> wrapWithFaultsFromEnvironment(DeviceApi& inner,
                                                                       std::ostream& diagnostics,
                                                                       std::string_view program);
