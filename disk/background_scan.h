#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "disk/boot_signature_scan.h"
#include "disk/drive_state.h"
#include "disk/sector_reader.h"
#include "platform/result/result.h"

// A boot-signature scan run on a thread of its own, so that a read the disk
// takes seconds over never holds up the caller's thread. What the scan
// reports waits, in its order, until the caller hands it on to its own touch
// points on its own thread; the caller's stop flag, read after each track it
// hands on, stops the scan.
class BackgroundScan {
public:
    enum class Pace {
        // The scan reads ahead of what was handed on (a bounded backlog).
        Free,
        // After each track the scan waits until the caller has handed it on
        // and read the stop flag, as if the scan ran on the caller's thread.
        InStep,
    };

    // Scans the drive that reader reads, as state describes it now (the
    // geometry and the path are copied), from (startCylinder, startHead).
    BackgroundScan(const SectorReader& reader, const DriveState& state, std::uint32_t startCylinder,
                   std::uint32_t startHead, Pace pace);
    // Stops the scan. Waits for its thread only when the thread is not in
    // the middle of a read; a read the kernel holds is left to end by
    // itself, and nothing it reads is reported (ReadingThreads counts it
    // until then).
    ~BackgroundScan();
    BackgroundScan(const BackgroundScan&) = delete;
    BackgroundScan& operator=(const BackgroundScan&) = delete;

    // Waits at most wait for news (in step, for the next track), then hands
    // every report since the last call to touch, in order: positions, hits
    // and unreadable runs as they were reported, and touch.PumpEvents()
    // where the scan pumped (ahead of the caller, once after the last track
    // handed on), each followed by a look at touch.StopRequested(). Once
    // that is set the rest is dropped and the scan told to stop. False when
    // the scan is over: it ended and everything was handed on, or it was
    // stopped.
    bool handOn(ScanTouchPoints& touch, std::chrono::milliseconds wait);

    // After the scan is over: a failure when it ended early on a drive it
    // could no longer read, its reason what the device said ("" when the
    // device could not tell).
    [[nodiscard]] Result<void> outcome() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};
