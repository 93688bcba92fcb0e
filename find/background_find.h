#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "disk/drive_find.h"
#include "disk/drive_state.h"
#include "disk/find_pattern.h"
#include "platform/device_api.h"

// A place a find found: the sector the hit starts in and the byte of it.
struct FoundPlace {
    std::uint64_t lba = 0;
    std::uint32_t offset = 0;
};

// What a find told since the caller last looked, in the order it was told.
struct FindNews {
    std::vector<FoundPlace> hits;
    std::vector<UnreadableSectors> unreadable;
    std::uint64_t reads = 0;  // reads ended since the last look
    std::uint64_t bytesDone = 0;
    std::uint64_t bytesTotal = 0;
    std::optional<FindOutcome> outcome;  // once the find has ended
    bool listFull = false;               // with the outcome: it ended at mostHits
};

// The core's FindOnDrive on a thread of its own, so that a read the disk
// holds for seconds never holds up the window. It reads a copy of the drive
// through the device (which must live as long as the program: a read the
// kernel holds outlives this object) and touches nothing of the caller's.
// What it finds waits under a lock until the caller takes it, on its own
// thread; a stop is read by the find after every hit and every read.
class BackgroundFind {
public:
    enum class Pace {
        // The find reads on as fast as the disk gives.
        Free,
        // After each read the find waits until the caller has taken it, as
        // if it ran on the caller's thread: a stop asked for after taking a
        // read ends the find before the next one.
        InStep,
    };

    // Starts the find; it stops by itself after mostHits hits (listFull).
    BackgroundFind(DeviceApi& device, const DriveState& drive, const FindPattern& pattern,
                   const FindRequest& request, std::uint64_t mostHits, Pace pace);
    // Stops the find. Waits for its thread only in step, where it is never
    // in the middle of a read; a read the kernel holds is left to end by
    // itself, and nothing it finds is told (ReadingThreads counts the thread
    // until then).
    ~BackgroundFind();
    BackgroundFind(const BackgroundFind&) = delete;
    BackgroundFind& operator=(const BackgroundFind&) = delete;

    // Waits at most wait for news (in step: the next read, or the end), then
    // hands out everything told since the last call.
    FindNews take(std::chrono::milliseconds wait);
    // Asks the find to end; it sees it after the read it is in.
    void stop();

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
